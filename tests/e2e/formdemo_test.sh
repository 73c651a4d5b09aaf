#!/usr/bin/env bash
# formdemo in a real terminal (the harness of lib.sh: a private tmux server, an 80 x 25 pane).
#
# It checks what only a real terminal shows: the box-drawing characters and the marker character
# of code page 437 arrive as their Unicode forms, the colours as the terminal's colour numbers,
# typed text lands in its field (lower case raised where the field wants upper case, letters
# refused by a digits field), F-keys, Shift-F keys and Alt-letters reach the program as the keys
# they are, and Esc ends it with status 0. Before that, form files that are not usable forms are
# refused with their reason, without a terminal.
#
# Usage: formdemo_test.sh PATH-TO-FORMDEMO. Exit status 77 (skipped) when tmux is missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

demo=${1:?usage: formdemo_test.sh PATH-TO-FORMDEMO}

scratch=$(mktemp -d)
trap 'e2e_stop; rm -rf "$scratch"' EXIT
printf 'short' >"$scratch/short.frm"
{ printf '\x2c\x01'; head -c 298 /dev/zero | tr '\0' 'x'; } >"$scratch/unterminated.frm"
for case in "short.frm:shorter than its header" "unterminated.frm:the form text has no terminator"; do
  file=${case%%:*}
  reason=${case#*:}
  status=0
  out=$("$demo" --check "$scratch/$file" 2>&1) || status=$?
  [ "$status" -eq 2 ] || e2e_fail "$file: status $status, not 2"
  [[ $out == *"$reason"* ]] || e2e_fail "$file: \"$out\" does not say \"$reason\""
done
"$demo" --check /dev/null >/dev/null 2>&1 && e2e_fail "an empty file was taken as a form"

e2e_require_tmux
# A small shell around the program keeps its exit status in a file: the pane's own exit status
# is not always known to tmux by the time the pane is dead.
e2e_start bash -c '"$1"; echo "$?" >"$2"' formdemo "$demo" "$scratch/status"
e2e_wait_for "Vendalo form demo: DEMOFM"
e2e_wait_line 23 "F10 Show record"

# Code page 437: the frame's lines and corners, and the marker character 16 before the heading
# and after the scrolling Name field.
screen=$(e2e_screen)
for glyph in "┌" "┐" "└" "┘" "─" "│"; do
  [[ $screen == *"$glyph"* ]] || e2e_fail "the character $glyph is not shown"
done
e2e_expect_line 5 "► Contact card"
[[ $(e2e_line 6) =~ Name\ +_+►  ]] || e2e_fail "the Name field is not shown empty with its marker"

# Colours (PC blue is the terminal's 4): the frame in light grey on blue, an empty value's
# underscores in the highlight colour (bright white, 15), the key labels in bright cyan (14).
[ "$(e2e_cell 4 1)" = $'┌\t7\t4\t-' ] || e2e_fail "frame corner: $(e2e_cell 4 1)"
[ "$(e2e_cell 6 22 | cut -f2)" = 15 ] || e2e_fail "Name field: $(e2e_cell 6 22)"
[ "$(e2e_cell 22 2)" = $'F\t14\t4\t-' ] || e2e_fail "key label: $(e2e_cell 22 2)"
[[ $(e2e_screen_escapes) == *$'\e['*'44'* ]] || e2e_fail "no blue background in the escape sequences"

# Typed text: the Name field takes it as typed, the Company field raises it to upper case.
e2e_type "Ada Lovelace"
e2e_keys Enter
e2e_wait_line 6 "Ada Lovelace"
e2e_type "acme ltd"
e2e_keys Enter
e2e_wait_line 7 "ACME LTD"

# Keys that end the form are named on row 21; editing then goes on in the same field.
for key in "F5:F5" "S-F5:Shift-F5" "M-a:Alt-A" "F11:F11" "C-F3:Ctrl-F3"; do
  e2e_keys "${key%%:*}"
  e2e_wait_line 21 "Last key: ${key#*:}"
done

# F10 shows the record as stored; the postal code (a digits field) refuses the letter.
e2e_keys F10
e2e_wait_line 21 "Record: Ada Lovelace|ACME LTD|"
e2e_type "9x021"
e2e_keys Enter F10
e2e_wait_line 21 "Record: Ada Lovelace|ACME LTD|9021|"

e2e_keys Escape
for _ in $(seq 100); do
  [ -s "$scratch/status" ] && break
  sleep 0.1
done
[ -s "$scratch/status" ] || e2e_fail "formdemo did not end on Esc"
[ "$(cat "$scratch/status")" = 0 ] || e2e_fail "formdemo ended with status $(cat "$scratch/status")"
echo "formdemo terminal test passed"
