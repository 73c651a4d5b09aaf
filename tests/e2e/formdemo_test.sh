#!/usr/bin/env bash
# formdemo in a real terminal: a private tmux server runs it in an 80 x 25 window, the test sends
# keys and reads the window back with capture-pane.
#
# It checks what only a real terminal shows: the box-drawing characters and the marker character
# of code page 437 arrive as their Unicode forms, the colours as escape sequences (capture-pane -e),
# typed text lands in its field (lower case raised where the field wants upper case), F-keys,
# Shift-F keys and Alt-letters reach the program as the keys they are, and Esc ends it.
#
# Usage: formdemo_test.sh PATH-TO-FORMDEMO. Exit status 77 (skipped) when tmux is missing.
set -u

demo=${1:?usage: formdemo_test.sh PATH-TO-FORMDEMO}

# A form file that is not a usable form is refused with its reason, before any terminal is opened.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'short' >"$scratch/short.frm"
{ printf '\x2c\x01'; head -c 298 /dev/zero | tr '\0' 'x'; } >"$scratch/unterminated.frm"
for case in "short.frm:shorter than its header" "unterminated.frm:the form text has no terminator"; do
  file=${case%%:*}
  reason=${case#*:}
  out=$("$demo" --check "$scratch/$file" 2>&1)
  status=$?
  [ "$status" -eq 2 ] || { echo "FAIL: $file: status $status, not 2"; exit 1; }
  grep -qF -- "$reason" <<<"$out" || { echo "FAIL: $file: \"$out\" does not say \"$reason\""; exit 1; }
done
"$demo" --check /dev/null >/dev/null 2>&1 && { echo "FAIL: an empty file was taken as a form"; exit 1; }

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }

socket="vendalo-formdemo-$$"
tmux_cmd() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_cmd kill-server >/dev/null 2>&1; rm -rf "$scratch"' EXIT

screen_text() { tmux_cmd capture-pane -p -t demo; }
screen_escapes() { tmux_cmd capture-pane -e -p -t demo; }

fail() {
  echo "FAIL: $*"
  echo "---- the window:"
  screen_text
  exit 1
}

# Waits up to 5 seconds for a fixed text to appear in the window.
wait_for() {
  local text=$1
  for _ in $(seq 50); do
    screen_text | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" did not appear"
}

# Sends keys (tmux key names) one at a time, then waits for the text they should bring.
press() {
  local expect=$1
  shift
  tmux_cmd send-keys -t demo "$@"
  wait_for "$expect"
}

tmux_cmd new-session -d -s demo -x 80 -y 25 \
  "TERM=tmux-256color '$demo'; echo \"formdemo ended with status \$?\"; sleep 30" ||
  fail "tmux could not start"

wait_for "Vendalo form demo: DEMOFM"
wait_for "F10 Show record"

# Code page 437 on the terminal: the frame's single lines and corners, and the marker character 16
# after the scrolling Name field and before the card's heading.
screen=$(screen_text)
for glyph in "┌" "┐" "└" "┘" "─" "│" "►"; do
  grep -qF -- "$glyph" <<<"$screen" || fail "the character $glyph is not shown"
done
grep -qF -- "► Contact card" <<<"$screen" || fail "the marker character is not shown before the heading"
grep -qE -- "Name +_+►" <<<"$screen" || fail "the Name field is not shown empty with its marker"

# Colours: the blue background (44), bright white (97) for values and bright cyan (96) for the
# function-key labels.
escapes=$(screen_escapes)
for code in $'\e[44m' $'\e[97m' $'\e[96m'; do
  grep -qF -- "$code" <<<"$escapes" || fail "no colour sequence ${code#?} in the window"
done

# Typed text: the Name field takes it as typed, the Company field raises it to upper case.
tmux_cmd send-keys -t demo -l "Ada Lovelace"
press "Ada Lovelace" Enter
tmux_cmd send-keys -t demo -l "acme ltd"
press "ACME LTD" Enter

# Keys that end the form are named on row 21; editing then goes on.
press "Last key: F5" F5
press "Last key: Shift-F5" S-F5
press "Last key: Alt-A" M-a
press "Last key: F11" F11

# F10 shows the record as stored.
press "Record: Ada Lovelace|ACME LTD|" F10

# Editing went on in the postal code, a digits field: letters are not taken.
tmux_cmd send-keys -t demo -l "9x021"
press "Record: Ada Lovelace|ACME LTD|9021|" Enter F10

press "formdemo ended with status 0" Escape
echo "formdemo terminal test passed"
