// The terminfo check: setupterm loads the description, which is dropped again at once so that
// newterm starts from nothing.
#include "platform/terminal/terminal_type.h"

#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#include <ncursesw/term.h>
#else
#include <curses.h>
#include <term.h>
#endif

namespace terminal {

bool terminal_type_known(const char* term, int fd) {
  TERMINAL* const before = cur_term;
  int status = 0;
  // With a status pointer setupterm reports instead of printing and exiting.
  if (setupterm(term, fd, &status) != OK) {
    set_curterm(before);
    return false;
  }
  del_curterm(cur_term);
  set_curterm(before);
  return true;
}

}  // namespace terminal
