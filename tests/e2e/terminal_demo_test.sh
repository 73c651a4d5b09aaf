#!/usr/bin/env bash
# terminal_demo in a real terminal, as tmux-256color, screen-256color and linux (eight colours,
# bright as bold): the code page 437 characters arrive as the right UTF-8, attributes as the right
# colours, keys as the right PC key codes (Ctrl-C among them, as a key and not a signal); a too-small window gets its message,
# keys typed meanwhile are dropped, and a resize redraws from the cells; a command run from the demo gets the terminal in its ordinary
# state and the screen comes back afterwards; Esc twice ends the demo with status 0.
#
#   terminal_demo_test.sh PATH-TO-terminal_demo
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_require_tmux

demo=${1:?usage: terminal_demo_test.sh PATH-TO-terminal_demo}
[ -x "$demo" ] || e2e_fail "no program at $demo"

# PC colour number -> terminal colour number: blue and red, cyan and brown change places.
pc_to_terminal=(0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15)

# The cell at ROW, COLUMN shows CHAR in the PC attribute ATTR, as a terminal of $colours colours
# shows it: with 16 the bright foregrounds are colours 8 to 15, with 8 the base colour in bold.
expect_cell() {  # row column char attr
  local attr=$(($4)) fg bg flags="" got want
  fg=$((attr & 15))
  bg=$(((attr >> 4) & 7))
  if [ "$colours" = 8 ]; then
    [ $((fg & 8)) = 0 ] || flags+=b
    fg=$((fg & 7))
  fi
  [ $((attr & 0x80)) = 0 ] || flags+=k
  got=$(e2e_cell "$1" "$2")
  want=$(printf '%s\t%s\t%s\t%s' "$3" "${pc_to_terminal[fg]}" "${pc_to_terminal[bg]}" "${flags:--}")
  [ "$got" = "$want" ] || e2e_fail "cell $1,$2 is \"$got\", not \"$want\" ($E2E_TERM)"
}

# Types keys and waits until the codes row shows exactly those codes as its newest ones.
expect_codes() {  # "CODE CODE ..." then tmux key names
  local codes=$1
  shift
  e2e_keys "$@"
  e2e_wait_line 19 "$codes"
  local row
  row=$(e2e_line 19)
  row=${row:13:64}                    # the value
  row=${row%"${row##*[![:space:]]}"}  # without its trailing blanks
  [[ $row == *"$codes" ]] || e2e_fail "codes row ends \"${row: -40}\", not \"$codes\" ($E2E_TERM)"
}

check_demo() {
  e2e_start "$demo" "printf '\\nIn the shell\\n'; read -r answer; exit 3"
  e2e_wait_for "Vendalo terminal check"

  # Double and single frames, the marker, half blocks and accented letters.
  e2e_expect_line 0 "╔══════"
  e2e_expect_line 0 " Vendalo terminal check ═"
  e2e_expect_line 0 "═╗"
  e2e_expect_line 24 "╚═══════"
  e2e_expect_line 24 "═╝"
  e2e_expect_line 3 "║  ► Marker character"
  e2e_expect_line 5 "┌────"
  e2e_expect_line 6 "│ Single lines ├─┼─┤ and corners"
  e2e_expect_line 7 "└────"
  e2e_expect_line 7 "─┘"
  e2e_expect_line 9 "Half blocks: ▄▄▀▀▌▐ █░▒▓"
  e2e_expect_line 10 "Accents: Çüé äöü ñ ß £"

  # Colours: the frame light cyan on blue, the marker yellow, blinking light red; the sixteen
  # foregrounds on black (black on black included) and the eight backgrounds behind white.
  expect_cell 0 0 "╔" 0x1B
  expect_cell 3 3 "►" 0x1E
  expect_cell 3 30 "B" 0x9C
  local colour
  for colour in $(seq 0 15); do
    expect_cell 12 $((13 + 3 * colour)) "█" "$colour"
  done
  for colour in $(seq 0 7); do
    expect_cell 13 $((13 + 3 * colour)) "a" $((colour << 4 | 0x0F))
  done

  # Typed text, UTF-8 included, and the cursor after it.
  e2e_type "héllo wörld"
  e2e_wait_line 16 "héllo wörld"
  expect_codes "0068 0082 006C 006C 006F 0020 0077 0094 0072 006C 0064"
  [ "$(e2e_cursor)" = "16 24 1" ] || e2e_fail "cursor at \"$(e2e_cursor)\", not \"16 24 1\""

  # Function keys alone and with Shift, Ctrl and Alt.
  expect_codes "3B00 3C00 3D00 3E00 3F00 4000 4100 4200 4300 4400 8500 8600" \
    F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12
  expect_codes "5400 5500 5600 5700 5800 5C00 5D00 8700 8800" S-F1 S-F2 S-F3 S-F4 S-F5 S-F9 S-F10 S-F11 S-F12
  expect_codes "5E00 6200 6700 8A00 6800 6C00 7100 8C00" C-F1 C-F5 C-F10 C-F12 M-F1 M-F5 M-F10 M-F12
  # Alt with letters (the scan codes follow the keyboard rows), digits, minus and equals.
  expect_codes "1E00 3000 2D00 1000 2C00 3200 7800 8100 8200 8300" M-a M-b M-x M-q M-Z M-m M-1 M-0 M-- M-=
  # Cursor and editing keys, with Ctrl, and Shift-Tab.
  expect_codes "4800 5000 4B00 4D00 4700 4F00 4900 5100 5200 5300 0F00" \
    Up Down Left Right Home End PPage NPage IC DC BTab
  expect_codes "7700 7500 8400 7600 7300 7400" C-Home C-End C-PPage C-NPage C-Left C-Right
  # Ctrl with letters; Ctrl-C is a key, and the demo is still running after it.
  expect_codes "0001 001A 0003" C-a C-z C-c
  e2e_alive || e2e_fail "Ctrl-C ended the program ($E2E_TERM)"
  expect_codes "001B 0008 0009 000D" Escape BSpace Tab Enter
  e2e_wait_line 16 "héllo wörl"
  e2e_expect_line 17 "Enter = 000D"

  # Too small: the message, no cursor; large enough again: everything back from the cells.
  e2e_resize 60 20
  e2e_wait_for "The terminal is 60 x 20; Vendalo needs at least 80 x 25."
  [ "$(e2e_cursor | cut -d' ' -f3)" = 0 ] || e2e_fail "the cursor shows over the message"
  # A key typed while the message shows is dropped: only F7, typed afterwards, comes after Enter.
  e2e_keys F6
  sleep 0.3
  e2e_resize 80 25
  e2e_wait_for "Vendalo terminal check"
  e2e_wait_gone "Vendalo needs"
  e2e_expect_line 16 "héllo wörl"
  e2e_expect_line 3 "► Marker character"
  expect_cell 12 13 "█" 0x00
  expect_codes "000D 4100" F7

  # A command run from the demo: the screen is the shell's (Enter ends a line again, so cooked
  # mode is back), then the demo's screen returns as it was.
  e2e_keys C-r
  e2e_wait_for "In the shell"
  e2e_wait_gone "Vendalo terminal check"
  e2e_type "yes"
  e2e_keys Enter
  e2e_wait_for "The command ended with status 3."
  e2e_expect_line 0 " Vendalo terminal check ═"
  e2e_expect_line 16 "héllo wörl"
  e2e_expect_line 19 "0012"
  expect_cell 3 3 "►" 0x1E
  # Keys are raw again after the command.
  expect_codes "5400 0003" S-F1 C-c

  e2e_keys Escape
  e2e_keys Escape
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "terminal_demo ended with \"$status\", not 0 ($E2E_TERM)"
  e2e_stop
}

for E2E_TERM in tmux-256color screen-256color linux; do
  colours=16
  [ "$E2E_TERM" != linux ] || colours=8
  check_demo
done
echo "terminal_demo: passed as tmux-256color, screen-256color and linux"
