#!/usr/bin/env bash
# The notes window and the repeating-field window of formdemo in a real terminal (the harness of
# lib.sh: a private tmux server, an 80 x 25 pane).
#
# A person walks into the Groups field (it repeats three times) and its window opens opposite the
# field with its own key line; they type two codes, insert an empty one before them with F4 and
# delete it again with F2, and F10 takes them back to the form, which shows the first code. Up
# from the window's first line reaches the Notes field above, whose window opens at row 4 with
# F10 "Exit" alone on the key line; a word typed across the window's right edge wraps onto the
# next line, and Esc leaves the window with the notes' first line on the form. F10 on the form
# then shows the record as stored.
#
# Usage: formdemo_windows_test.sh PATH-TO-FORMDEMO. Exit status 77 (skipped) when tmux is missing.
set -u
. "$(dirname "$0")/lib.sh"

demo=${1:?usage: formdemo_windows_test.sh PATH-TO-FORMDEMO}

e2e_require_tmux
e2e_start "$demo"
e2e_wait_for "Vendalo form demo: DEMOFM"
e2e_wait_line 23 "F10 Show record"

# Up from the first field goes to the last one: the Groups window, inside from column 42.
e2e_keys Up
e2e_wait_line 22 "F2 Delete Field"
e2e_expect_line 22 "F4 Insert Field"
e2e_expect_line 23 "F10 Exit"
[[ $(e2e_line 3) == *"┌"*"Groups"*"┐"* ]] || e2e_fail "the Groups window has no titled frame"
[ "$(e2e_cell 3 40 | cut -f1)" = "┌" ] || e2e_fail "the Groups window does not start at column 40"

e2e_type "ab"
e2e_keys Enter
e2e_type "cd"
e2e_keys Enter Home F4
e2e_wait_line 6 "CD"
[[ $(e2e_line 5) == *"AB"* ]] || e2e_fail "F4 did not move the codes down"
e2e_keys F2
e2e_wait_line 5 "CD"
[[ $(e2e_line 4) == *"AB"* ]] || e2e_fail "F2 did not move the codes up"

# F10 leaves the window as Enter: the form and its key line are back, the first code at the field.
e2e_keys F10
e2e_wait_line 23 "F10 Show record"
e2e_wait_gone "Groups ┐"
[[ $(e2e_line 17) =~ Groups\ +AB ]] || e2e_fail "the form does not show the first code"

# Up twice: into the Groups window, and from its first line up to the Notes field.
e2e_keys Up
e2e_wait_line 22 "F2 Delete Field"
e2e_keys Up
e2e_wait_line 23 "F10 Exit"
[[ $(e2e_line 3) == *"┌"*"Notes"*"┐"* ]] || e2e_fail "the Notes window has no titled frame"
[ "$(e2e_cell 3 1 | cut -f1)" = "┌" ] || e2e_fail "the Notes window does not start at column 1"
case $(e2e_line 22) in *"F2 Delete"*) e2e_fail "the Notes window shows the other window's keys" ;; esac

# 36 characters and a blank, then a word across the right edge: it wraps whole.
e2e_type "Call Ada about the order and the fair"
e2e_type " tomorrow"
e2e_wait_line 5 "tomorrow"
[[ $(e2e_line 4) == *"Call Ada about the order and the fair "* ]] || e2e_fail "the first line lost its text"
[[ $(e2e_line 4) == *"tomorrow"* ]] && e2e_fail "the word was not wrapped"

# Esc leaves the notes window as Enter (on to the next field: the Groups window again), F10 there.
e2e_keys Escape
e2e_wait_line 22 "F2 Delete Field"
e2e_keys F10
e2e_wait_line 23 "F10 Show record"
[[ $(e2e_line 16) == *"Call Ada about the order and the fair"* ]] || e2e_fail "the form does not show the notes"

e2e_keys F10
e2e_wait_line 21 "|0.00|||Call Ada about the order and the fair|"

e2e_keys Escape
[ "$(e2e_wait_exit)" = 0 ] || e2e_fail "formdemo did not end with status 0"
echo "formdemo windows terminal test passed"
