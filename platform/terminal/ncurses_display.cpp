// The ncursesw display.
//
// Notes:
// 1. Colour pairs as colour_map.h numbers them. With 16 colours pair 0 is left to the terminal's
//    own colours (use_default_colors), which is what ncurses' reset at the end of each update
//    then sends: a plain reset, ten bytes shorter than setting black on black again. With 8 colours
//    pair 0 is made black on black (assume_default_colors), so that a terminal with 64 pairs
//    holds all 8 x 8 of them.
// 2. SIGWINCH is ours, not ncurses': the handler only writes a byte to a pipe that read_input
//    polls beside the input, so a resize is handled in ordinary code, between two reads. Because a
//    handler is installed before newterm, ncurses installs none of its own.
// 3. ncurses' typeahead check is off: it would break off an update whenever a key is waiting, and
//    we update only when about to wait for that very key.
// 4. xterm sends Alt with a letter as the letter with its high bit set (in a UTF-8 locale: a
//    different letter, Alt-a as "\u00e1"), unless told to send an Esc prefix, which is what the key
//    decoder reads and what other terminals send anyway. So an xterm is switched to the Esc prefix
//    (modes 1036 and 1039) while the display has it, and its own settings are saved first and put
//    back when the display lets it go. Other terminal types are left alone.
// 5. While the display is open SIGTERM and SIGHUP note a termination (termination.h) instead of
//    killing the program in raw mode. Their pipe is polled beside the input, and looked at first,
//    so that a wait ends at once (kTimeout) and the keyboard acts on the signal. A read that
//    answers end of file or an error, or a poll that fails, means the terminal is gone: kHungUp.
#include "platform/terminal/ncurses_display.h"

#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
// curses.h alone: term.h would define every capability name (lines, columns, bell ...) as a macro.
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/cp437.h"
#include "platform/terminal/screen_mirror.h"
#include "platform/terminal/termination.h"
#include "platform/terminal/terminal_type.h"

namespace terminal {

namespace {

int g_wake_pipe[2] = {-1, -1};
bool g_open = false;

extern "C" void on_window_change(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = write(g_wake_pipe[1], &byte, 1);
  errno = saved;
}

bool utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// ncursesw writes wide characters in the locale's encoding; the cells need UTF-8. The user's
// locale is taken when it is UTF-8, else C.UTF-8. Only LC_CTYPE changes: numbers and dates are
// formatted by the system's own rules, never by the C locale.
void choose_character_locale() {
  std::setlocale(LC_CTYPE, "");
  if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

struct NcursesDisplay::State {
  int input_fd = 0;
  int output_fd = 1;
  FILE* out = nullptr;
  FILE* in = nullptr;
  SCREEN* screen = nullptr;
  struct sigaction old_winch {};
  ColourDepth depth = ColourDepth::kMono;
  TerminalSize size;
  bool too_small = false;
  bool suspended = false;
  ScreenMirror mirror;
  Cursor cursor;
  int cursor_mode = -1;  // what curs_set was last given
  int cursor_style = -1;  // what Ss was last given
  const char* set_style = nullptr;    // Ss: cursor style (DECSCUSR), when the terminal has it
  const char* reset_style = nullptr;  // Se
  bool xterm_alt_prefix = false;      // note 4

  ~State() {
    if (screen) {
      if (!suspended) leave_terminal();
      delscreen(screen);
    }
    if (out) std::fclose(out);
    if (in) std::fclose(in);
    if (g_wake_pipe[0] >= 0) {
      sigaction(SIGWINCH, &old_winch, nullptr);
      close(g_wake_pipe[0]);
      close(g_wake_pipe[1]);
      g_wake_pipe[0] = g_wake_pipe[1] = -1;
    }
    restore_termination_signals();
    g_open = false;
  }

  void put_cell(int row, int column, Cell cell) {
    const TerminalStyle s = terminal_style(cell.attr, depth);
    attr_t attrs = A_NORMAL;
    if (s.bold) attrs |= A_BOLD;
    if (s.blink) attrs |= A_BLINK;
    if (s.reverse) attrs |= A_REVERSE;
    char32_t cp = cp437_to_unicode(static_cast<unsigned char>(cell.ch));
    if (cp == 0) cp = U' ';  // byte 0 shows as a blank, as on the PC
    const wchar_t text[2] = {static_cast<wchar_t>(cp), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, static_cast<short>(s.pair), nullptr);
    mvwadd_wch(stdscr, row, column, &cc);
  }

  void place_cursor() {
    // Without a cursor-style capability the block is curses' "very visible" cursor, where the
    // terminal has one.
    const int mode = cursor.visible ? (cursor.shape == CursorShape::kBlock && !set_style ? 2 : 1) : 0;
    if (mode != cursor_mode) {
      if (curs_set(mode) == ERR && mode == 2) curs_set(1);
      cursor_mode = mode;
    }
    wmove(stdscr, cursor.row, cursor.column);
  }

  // Writes a control string straight to the terminal, between updates only: ncurses has flushed
  // its own buffer by then, so nothing is interleaved. (ncurses' putp writes to stdout, which
  // need not be this terminal.)
  void write_control(const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
      const ssize_t n = write(output_fd, text, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text += n;
      left -= static_cast<std::size_t>(n);
    }
  }

  // Note 4: the xterm modes saved and set on taking the terminal, put back on leaving it.
  void enter_terminal_modes() {
    if (xterm_alt_prefix) write_control("\x1b[?1036;1039s\x1b[?1036;1039h");
  }

  // Everything the display changed goes back before endwin hands the terminal on.
  void leave_terminal() {
    if (xterm_alt_prefix) write_control("\x1b[?1036;1039r");
    if (reset_style) write_control(reset_style);
    cursor_style = -1;
    endwin();
  }

  // The whole update: the cursor to its place, the changes out, then the cursor's style.
  void update_terminal() {
    place_cursor();
    wrefresh(stdscr);
    if (cursor.visible && set_style) {
      const int style = cursor.shape == CursorShape::kBlock ? 2 : 4;  // steady block, steady underline
      if (style != cursor_style) {
        if (const char* text = tiparm(set_style, style)) write_control(text);
        cursor_style = style;
      }
    }
  }

  void show_too_small() {
    wattr_set(stdscr, A_NORMAL, static_cast<short>(terminal_style(kDefaultAttr, depth).pair), nullptr);
    werase(stdscr);
    // Word-wrapped to the width there is.
    const std::string text = too_small_text(size);
    const std::size_t width = static_cast<std::size_t>(std::max(size.columns, 1));
    std::size_t start = 0;
    int row = 0;
    while (start < text.size() && row < size.rows) {
      std::size_t end = std::min(text.size(), start + width);
      if (end < text.size()) {
        const std::size_t blank = text.rfind(' ', end);
        if (blank != std::string::npos && blank > start) end = blank;
      }
      mvwaddnstr(stdscr, row++, 0, text.c_str() + start, static_cast<int>(end - start));
      start = end;
      while (start < text.size() && text[start] == ' ') ++start;
    }
    curs_set(0);
    cursor_mode = 0;
    wrefresh(stdscr);
  }

  // Everything again from the cells last shown: after a resize or a program run on the terminal.
  void redraw() {
    too_small = size.rows < kScreenRows || size.columns < kScreenColumns;
    clearok(curscr, TRUE);
    if (too_small) {
      show_too_small();
      return;
    }
    wattr_set(stdscr, A_NORMAL, static_cast<short>(terminal_style(0, depth).pair), nullptr);
    werase(stdscr);
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        put_cell(row, column, mirror.cell(row, column));
    cursor_mode = cursor_style = -1;
    update_terminal();
  }

  void read_size() {
    winsize ws{};
    if (ioctl(output_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      if (ws.ws_row != LINES || ws.ws_col != COLS) resizeterm(ws.ws_row, ws.ws_col);
    }
    size = {LINES, COLS};
  }

  void drain_wake_pipe() {
    char drain[64];
    while (read(g_wake_pipe[0], drain, sizeof drain) > 0) {
    }
  }

  void window_changed() {
    drain_wake_pipe();
    read_size();
    redraw();
  }
};

NcursesDisplay::NcursesDisplay(std::unique_ptr<State> state) : state_(std::move(state)) {}

NcursesDisplay::~NcursesDisplay() = default;

std::unique_ptr<NcursesDisplay> NcursesDisplay::open(const NcursesOptions& options,
                                                     std::string& error) {
  if (g_open) {
    error = "a terminal display is already open";
    return nullptr;
  }
  if (!isatty(options.output_fd)) {
    error = "the output is not a terminal";
    return nullptr;
  }
  auto state = std::make_unique<State>();
  g_open = true;  // from here on the State's destructor undoes whatever was done
  state->input_fd = options.input_fd;
  state->output_fd = options.output_fd;

  if (pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  struct sigaction action {};
  action.sa_handler = on_window_change;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &state->old_winch);
  install_termination_signals();  // note 5

  const int out_copy = dup(options.output_fd);
  const int in_copy = dup(options.input_fd);
  state->out = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  state->in = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  if (!state->out || !state->in) {
    if (!state->out && out_copy >= 0) close(out_copy);
    if (!state->in && in_copy >= 0) close(in_copy);
    error = "cannot open the terminal's descriptors";
    return nullptr;
  }

  choose_character_locale();
  use_tioctl(TRUE);
  if (terminal_type_known(options.term, options.output_fd))
    state->screen = newterm(options.term, state->out, state->in);
  if (!state->screen) {
    const char* term = options.term ? options.term : std::getenv("TERM");
    error = std::string("unknown or unusable terminal type \"") + (term ? term : "") + "\"";
    return nullptr;
  }
  set_term(state->screen);
  raw();
  noecho();
  nonl();  // Enter arrives as CR (13), not translated into LF
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);
  scrollok(stdscr, FALSE);

  if (has_colors() && start_color() == OK) {
    state->depth = terminal::colour_depth(COLORS, COLOR_PAIRS);
    if (state->depth == ColourDepth::k16) {
      // Note 1. A terminal without default colours keeps ncurses' pair 0, which no cell uses.
      use_default_colors();
      for (int pair = 1; pair < pair_count(ColourDepth::k16); ++pair)
        init_pair(static_cast<short>(pair), static_cast<short>((pair - 1) % 16),
                  static_cast<short>((pair - 1) / 16));
    } else if (state->depth == ColourDepth::k8) {
      if (assume_default_colors(COLOR_BLACK, COLOR_BLACK) != OK) state->depth = ColourDepth::kMono;
      for (int pair = 1; state->depth == ColourDepth::k8 && pair < pair_count(ColourDepth::k8); ++pair)
        init_pair(static_cast<short>(pair), static_cast<short>(pair % 8), static_cast<short>(pair / 8));
    }
  }

  char ss_name[] = "Ss";
  char se_name[] = "Se";
  const char* ss = tigetstr(ss_name);
  const char* se = tigetstr(se_name);
  if (ss && ss != reinterpret_cast<const char*>(-1)) state->set_style = ss;
  if (se && se != reinterpret_cast<const char*>(-1)) state->reset_style = se;

  const char* name = termname();
  state->xterm_alt_prefix = name && std::strncmp(name, "xterm", 5) == 0;

  state->read_size();
  state->redraw();
  state->enter_terminal_modes();
  return std::unique_ptr<NcursesDisplay>(new NcursesDisplay(std::move(state)));
}

void NcursesDisplay::present(const Screen& screen) {
  State& s = *state_;
  if (s.suspended) return;
  s.cursor = screen.cursor();
  if (s.too_small) {
    // Keep the cells for the redraw once the window is large enough.
    s.mirror.update(screen, [](int, int, Cell) {});
    return;
  }
  s.mirror.update(screen, [&](int row, int column, Cell cell) { s.put_cell(row, column, cell); });
  s.update_terminal();
}

InputStatus NcursesDisplay::read_input(std::string& bytes, int timeout_ms) {
  State& s = *state_;
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  while (true) {
    int wait = -1;
    if (timeout_ms >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
      wait = static_cast<int>(std::max<long long>(left, 0));
    }
    pollfd fds[3] = {{s.input_fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}};
    const int ready = poll(fds, 3, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return InputStatus::kHungUp;
    }
    if (ready == 0) return InputStatus::kTimeout;
    if (fds[2].revents & POLLIN) {  // note 5
      drain_termination_wake_fd();
      return InputStatus::kTimeout;
    }
    if (fds[1].revents & POLLIN) {
      if (s.suspended) s.drain_wake_pipe();  // resume() looks at the size anyway
      else s.window_changed();
      continue;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      char buffer[512];
      const ssize_t n = read(s.input_fd, buffer, sizeof buffer);
      // Keys typed while the notice covers the screen were typed blind: they are dropped, so
      // that nothing is chosen on a screen the user cannot see.
      if (n > 0 && s.too_small) continue;
      if (n > 0) {
        bytes.append(buffer, static_cast<std::size_t>(n));
        return InputStatus::kData;
      }
      // Nothing to read yet is worth another wait, unless the poll said the terminal is gone:
      // waiting again would then answer at once, for ever.
      const bool gone = fds[0].revents & (POLLHUP | POLLERR | POLLNVAL);
      if (n < 0 && (errno == EINTR || (errno == EAGAIN && !gone))) continue;
      return InputStatus::kHungUp;  // end of file, or the terminal hung up (EIO)
    }
  }
}

TerminalSize NcursesDisplay::size() const { return state_->size; }

void NcursesDisplay::suspend() {
  State& s = *state_;
  if (s.suspended) return;
  s.leave_terminal();
  s.suspended = true;
}

void NcursesDisplay::resume() {
  State& s = *state_;
  if (!s.suspended) return;
  s.suspended = false;
  reset_prog_mode();
  // The program may have drawn anything, and the window may have changed size meanwhile.
  s.window_changed();
  s.enter_terminal_modes();
}

void NcursesDisplay::bell() {
  if (!state_->suspended) beep();
}

ColourDepth NcursesDisplay::colour_depth() const { return state_->depth; }

std::string NcursesDisplay::too_small_text(TerminalSize size) {
  return "The terminal is " + std::to_string(size.columns) + " x " + std::to_string(size.rows) +
         "; Vendalo needs at least 80 x 25. Please enlarge the window.";
}

}  // namespace terminal
