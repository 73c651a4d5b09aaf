# tests/e2e/lib.sh: the terminal harness for end-to-end tests.
#
# A test runs a real program in a real terminal: a pane of a private tmux server (its own -L
# socket, no configuration file, no status line) of 80 x 25 cells. It types keys, waits for text
# to appear, and reads the screen back with or without the escape sequences of colours and
# attributes. The server is killed when the script ends, however it ends.
#
# Use it from a bash test script:
#
#   . "$(dirname "$0")/lib.sh"
#   e2e_require_tmux                  # exit 77 (CTest: skipped) when tmux is missing
#   e2e_start "$program" arguments... # the program in an 80 x 25 pane (TERM: $E2E_TERM)
#   e2e_wait_for "Logon"              # until the text is on the screen, else the test fails
#   e2e_type "ABC"; e2e_keys Enter F10
#   e2e_expect_line 22 "Saved"
#   e2e_wait_exit                     # prints the program's exit status
#
# Functions (rows count from 0, as on the system's screen; every wait fails the test, printing
# the screen, when its time runs out):
#   e2e_require_tmux           exit 77 unless tmux can be run
#   e2e_start [-x COLS] [-y ROWS] PROGRAM [ARG...]
#                              starts the server with the program in its pane; the program is run
#                              directly, never through a shell, so arguments need no quoting. The
#                              pane stays when the program ends, so that its exit status can be read.
#                              One program at a time: e2e_stop, then e2e_start again for the next.
#   e2e_keys KEY...            tmux key names: a Enter Escape Tab BTab BSpace Space F1 S-F1 C-F1
#                              M-F1 M-a C-c Home End PPage NPage IC DC Up C-Left ... Escape and a
#                              letter or digit that arrive together are Alt with it, as from any
#                              terminal: sleep 0.2 between them when Esc is meant.
#   e2e_type TEXT              types TEXT literally (UTF-8 as a terminal sends it)
#   e2e_screen                 the screen as text, one line a row
#   e2e_screen_escapes         the same with the escape sequences (capture-pane -e): "\e[34m" ...
#   e2e_line N                 row N as text
#   e2e_line_escapes N         row N with its escape sequences
#   e2e_cell N C               the cell at row N, column C as "CHAR<tab>FG<tab>BG<tab>FLAGS": FG and BG
#                              terminal colour numbers (0-7, 8-15 the bright ones, 16-255) or
#                              "default"; FLAGS the letters b (bold), k (blink), r (reverse), or "-"
#   e2e_wait_for TEXT [SECS]   waits until the screen holds TEXT (a fixed string)
#   e2e_wait_gone TEXT [SECS]  waits until it does not
#   e2e_wait_line N TEXT [SECS]  waits until row N holds TEXT
#   e2e_expect_line N TEXT     fails unless row N holds TEXT now
#   e2e_cursor                 "ROW COLUMN VISIBLE" of the pane's cursor (VISIBLE 1 or 0)
#   e2e_resize COLS ROWS       resizes the window, as a person dragging its corner
#   e2e_alive                  succeeds while the program runs
#   e2e_wait_exit [SECS]       waits for the program to end and prints its exit status, or
#                              "signal N" when a signal ended it
#   e2e_fail MESSAGE           prints MESSAGE and the screen to stderr and ends the test (status 1)
#   e2e_stop                   kills the server (an EXIT trap does this anyway)
#
# For the scripts that run whole sessions (arguments STARTER TRANSFER CONTACTMGR MKINSTALL):
#   e2e_session_setup TAG ARGS... [-- MKINSTALL OPTION...]
#                              checks the four programs, builds an installation with mkinstall
#                              (with the options after --) in a new work directory that goes at
#                              exit, enters it and links transfer there; sets starter, transfer,
#                              contactmgr, mkinstall and work
#   e2e_handoff_files          how many hand-off files (KW??????) lie in the current directory
#
# Settings: E2E_TERM (default tmux-256color) is the pane's terminal type; E2E_TIMEOUT (default 10)
# the seconds a wait allows when it is given none (sanitizer builds are slow to start).
# A script that needs an EXIT trap of its own must call e2e_stop from it. Scripts run under
# "set -euo pipefail", so that a failure inside $(...) ends the test as well.

E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_SOCKET="vendalo-e2e-$$-$RANDOM"
E2E_SOCKET_PATH=""
E2E_TARGET="e2e:0.0"

# tmux wants a UTF-8 locale and refuses to work without one; C.UTF-8 is everywhere.
export LC_ALL=C.UTF-8
unset TMUX TMUX_PANE

_e2e_tmux() { tmux -L "$E2E_SOCKET" -f /dev/null "$@"; }

e2e_require_tmux() {
  if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: test skipped" >&2
    exit 77
  fi
}

e2e_stop() {
  if [ -n "$E2E_SOCKET_PATH" ]; then
    _e2e_tmux kill-server >/dev/null 2>&1 || true
    rm -f "$E2E_SOCKET_PATH"
    E2E_SOCKET_PATH=""
  fi
}
trap e2e_stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

e2e_session_setup() {
  local tag=$1
  shift
  local usage="usage: $(basename "$0") STARTER TRANSFER CONTACTMGR MKINSTALL"
  starter=${1:?$usage}
  transfer=${2:?$usage}
  contactmgr=${3:?$usage}
  mkinstall=${4:?$usage}
  shift 4
  [ "${1:-}" = "--" ] && shift
  local program
  for program in "$starter" "$transfer" "$contactmgr" "$mkinstall"; do
    [ -x "$program" ] || e2e_fail "no program at $program"
  done
  work=$(mktemp -d "/tmp/vendalo-$tag-XXXXXX")
  trap 'e2e_stop; rm -rf "$work"' EXIT
  "$mkinstall" "$work/inst" "$@" > "$work/mkinstall.log" 2>&1 || e2e_fail "mkinstall: $(cat "$work/mkinstall.log")"
  cd "$work/inst"
  ln -s "$transfer" transfer
}

e2e_handoff_files() { find . -maxdepth 1 -name 'KW??????' -type f | wc -l; }

e2e_fail() {
  {
    echo "FAIL: $*"
    if [ -n "$E2E_SOCKET_PATH" ]; then
      echo "---- screen ----"
      e2e_screen 2>/dev/null || echo "(the screen could not be read)"
      echo "----------------"
    fi
  } >&2
  exit 1
}

e2e_start() {
  local cols=80 rows=25
  while [ $# -gt 0 ]; do
    case $1 in
      -x) cols=$2; shift 2 ;;
      -y) rows=$2; shift 2 ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || e2e_fail "e2e_start: no program"
  [ -z "$E2E_SOCKET_PATH" ] || e2e_fail "e2e_start: a program is already running"
  # The options are set before the pane exists, so that even a program that ends at once keeps its
  # pane and its exit status. "env --" makes the command more than one word: tmux then runs it
  # itself instead of handing it to a shell.
  _e2e_tmux start-server \; \
    set-option -g exit-empty off \; \
    set-option -g remain-on-exit on \; \
    set-option -g status off \; \
    set-option -g default-terminal "$E2E_TERM" \; \
    set-option -g history-limit 0 \; \
    new-session -d -s e2e -x "$cols" -y "$rows" env -- "$@" \
    || e2e_fail "tmux could not start $1"
  E2E_SOCKET_PATH=$(_e2e_tmux display-message -p '#{socket_path}' 2>/dev/null)
  [ -n "$E2E_SOCKET_PATH" ] || E2E_SOCKET_PATH="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
}

e2e_keys() { _e2e_tmux send-keys -t "$E2E_TARGET" "$@" || e2e_fail "send-keys $*"; }

e2e_type() { _e2e_tmux send-keys -t "$E2E_TARGET" -l -- "$1" || e2e_fail "typing $1"; }

e2e_screen() { _e2e_tmux capture-pane -p -t "$E2E_TARGET"; }

e2e_screen_escapes() { _e2e_tmux capture-pane -p -e -t "$E2E_TARGET"; }

e2e_line() { _e2e_tmux capture-pane -p -t "$E2E_TARGET" -S "$1" -E "$1"; }

e2e_line_escapes() { _e2e_tmux capture-pane -p -e -t "$E2E_TARGET" -S "$1" -E "$1"; }

# _e2e_sgr PARAMS: applies one SGR sequence ("1;34", "38;5;200", "" ...) to the caller's fg, bg,
# bold, blink and reverse.
_e2e_sgr() {
  local -a p
  IFS=';' read -ra p <<<"$1"
  [ ${#p[@]} -gt 0 ] || p=(0)
  local k=0 n
  while [ $k -lt ${#p[@]} ]; do
    n=${p[k]:-0}
    case $n in
      0) fg=default bg=default bold=0 blink=0 reverse=0 ;;
      1) bold=1 ;;
      5) blink=1 ;;
      7) reverse=1 ;;
      22) bold=0 ;;
      25) blink=0 ;;
      27) reverse=0 ;;
      3[0-7]) fg=$((n - 30)) ;;
      4[0-7]) bg=$((n - 40)) ;;
      9[0-7]) fg=$((n - 90 + 8)) ;;
      10[0-7]) bg=$((n - 100 + 8)) ;;
      39) fg=default ;;
      49) bg=default ;;
      38 | 48)
        if [ "${p[k + 1]:-}" = 5 ]; then
          if [ "$n" = 38 ]; then fg=${p[k + 2]:-0}; else bg=${p[k + 2]:-0}; fi
          k=$((k + 2))
        elif [ "${p[k + 1]:-}" = 2 ]; then
          if [ "$n" = 38 ]; then fg="rgb:${p[k + 2]:-0},${p[k + 3]:-0},${p[k + 4]:-0}"
          else bg="rgb:${p[k + 2]:-0},${p[k + 3]:-0},${p[k + 4]:-0}"; fi
          k=$((k + 4))
        fi ;;
    esac
    k=$((k + 1))
  done
}

e2e_cell() {
  local line fg=default bg=default bold=0 blink=0 reverse=0 i=0 column=0 ch params flags
  line=$(_e2e_tmux capture-pane -p -e -N -t "$E2E_TARGET" -S "$1" -E "$1")
  while [ $i -lt ${#line} ]; do
    ch=${line:i:1}
    if [ "$ch" = $'\e' ] && [ "${line:i+1:1}" = "[" ]; then
      params=${line:i+2}
      params=${params%%m*}
      i=$((i + 3 + ${#params}))
      _e2e_sgr "$params"
      continue
    fi
    if [ $column -eq "$2" ]; then
      flags=""
      [ $bold = 0 ] || flags+=b
      [ $blink = 0 ] || flags+=k
      [ $reverse = 0 ] || flags+=r
      printf '%s\t%s\t%s\t%s\n' "$ch" "$fg" "$bg" "${flags:--}"
      return 0
    fi
    column=$((column + 1))
    i=$((i + 1))
  done
  e2e_fail "row $1 has no column $2"
}

# _e2e_wait SECS COMMAND...: runs COMMAND every 50 ms until it succeeds; false when time runs out.
_e2e_wait() {
  local deadline=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Captured into a variable first: grep -q leaving a pipe early could fail the pipeline.
_e2e_screen_has() { local s; s=$(e2e_screen) && [[ $s == *"$1"* ]]; }
_e2e_screen_lacks() { local s; s=$(e2e_screen) && [[ $s != *"$1"* ]]; }
_e2e_line_has() { local s; s=$(e2e_line "$1") && [[ $s == *"$2"* ]]; }

e2e_wait_for() {
  _e2e_wait "${2:-$E2E_TIMEOUT}" _e2e_screen_has "$1" || e2e_fail "\"$1\" did not appear"
}

e2e_wait_gone() {
  _e2e_wait "${2:-$E2E_TIMEOUT}" _e2e_screen_lacks "$1" || e2e_fail "\"$1\" did not go away"
}

e2e_wait_line() {
  _e2e_wait "${3:-$E2E_TIMEOUT}" _e2e_line_has "$1" "$2" || e2e_fail "row $1 never held \"$2\""
}

e2e_expect_line() {
  _e2e_line_has "$1" "$2" || e2e_fail "row $1 does not hold \"$2\": \"$(e2e_line "$1")\""
}

e2e_cursor() {
  _e2e_tmux display-message -p -t "$E2E_TARGET" '#{cursor_y} #{cursor_x} #{cursor_flag}'
}

e2e_resize() { _e2e_tmux resize-window -t e2e -x "$1" -y "$2" || e2e_fail "resize to $1 x $2"; }

e2e_alive() { [ "$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_dead}')" = 0 ]; }

# The pane counts as dead when its terminal closes; the status comes when the server has reaped
# the process. A tmux built with utempter can miss that SIGCHLD (utempter's own handler takes it
# while a pane is being set up) and leave the program a zombie: the server is sent another one.
_e2e_exit_known() {
  local s
  s=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_dead}:#{pane_dead_status}#{pane_dead_signal}:#{pid}')
  case $s in
    1::*) kill -CHLD "${s##*:}" 2>/dev/null || true; return 1 ;;
    1:*) return 0 ;;
    *) return 1 ;;
  esac
}

e2e_wait_exit() {
  _e2e_wait "${1:-$E2E_TIMEOUT}" _e2e_exit_known || e2e_fail "the program did not end"
  local status signal
  status=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_dead_status}')
  signal=$(_e2e_tmux display-message -p -t "$E2E_TARGET" '#{pane_dead_signal}')
  if [ -n "$signal" ] && [ "$signal" != 0 ]; then echo "signal $signal"; else echo "$status"; fi
}
