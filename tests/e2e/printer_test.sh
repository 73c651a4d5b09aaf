#!/usr/bin/env bash
# The printer test from the Utilities menu in a real terminal, on an installation built by
# mkinstall: the printer set-up offers port 1's printer, the user chooses a file in a directory
# of the installation (a DOS-style name) with the plain text printer, and the test print lands in
# the file byte for byte; the next time the set-up offers that choice again, and the screen as
# destination shows the same lines with the end-of-output message.
#
#   printer_test.sh STARTER TRANSFER CONTACTMGR MKINSTALL
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

e2e_session_setup printer "$@"
printf 'contactmgr %s\n' "$contactmgr" > transfer.cfg
mkdir OUT

open_printer_test() {
  e2e_wait_for "File  Output  Codes  Utilities" 20
  e2e_keys Right Right Right
  e2e_wait_for "Printer Definitions"
  e2e_keys Down Down Down Down Down Down
  e2e_keys Enter
  e2e_wait_for "Printer Set-up"
}

e2e_start "$starter"
open_printer_test
e2e_wait_line 8 "Printer:      DOTMAT"
e2e_wait_line 11 "LPT1 prints to the CUPS default printer"

# A file: the printer name and the file name are asked; >> is explained on row 13.
e2e_type F
e2e_wait_line 13 "Put >> in front of the name"
e2e_type TEXT
e2e_keys Enter
e2e_type 'OUT\LIST.TXT'
e2e_keys F9
e2e_wait_gone "Printer Set-up"
for _ in $(seq 1 50); do [ -s OUT/LIST.TXT ] && break; sleep 0.1; done
expected=$(printf 'Vendalo 3 printer test\r\nIf you can read this line, the output reaches its destination.\r\n\r\n'
           printf 'Characters 128 to 143: ????????????????\r\nCharacters 144 to 159: ????????????????\r\n'
           printf 'Characters 160 to 169: aiounNao?-\r\n\f'; echo .)
actual=$(cat OUT/LIST.TXT; echo .)
[ "$actual" = "$expected" ] || e2e_fail "the file holds $(od -c OUT/LIST.TXT | head -20)"

# Again (the menus are back as they were, on Printer Test): the set-up offers the file, and S
# sends the print to the screen instead.
e2e_wait_for "Printer Definitions"
e2e_keys Enter
e2e_wait_for "Printer Set-up"
e2e_wait_line 7 "Destination:  F"
e2e_expect_line 9 "File name:    OUT\\LIST.TXT"
e2e_type S
e2e_keys F9
e2e_wait_line 22 "End of the output"
e2e_expect_line 4 "Vendalo 3 printer test"
e2e_expect_line 7 "Characters 128 to 143: ÇüéâäàåçêëèïîìÄÅ"
e2e_expect_line 9 "Characters 160 to 169: áíóúñÑªº¿⌐"
e2e_keys Enter
e2e_wait_for "File  Output  Codes  Utilities"

# The session ends as ever: Ctrl-C answered Y.
e2e_keys C-c
e2e_wait_for "leave Vendalo 3 now?"
e2e_type Y
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"
echo "printer test passed"
