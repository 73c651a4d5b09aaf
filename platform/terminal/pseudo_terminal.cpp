// Pseudo-terminal pairs.
#include "platform/terminal/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace terminal {

// Opens both ends of a kernel pseudo-terminal and works the master end. The master descriptor
// doubles as the state flag: a failed step in the constructor, or hang_up, leaves it at -1, after
// which valid() is false, set_size fails and read_output returns an empty string. The slave
// descriptor stays open across hang_up and is closed in the destructor.
PseudoTerminal::PseudoTerminal(TerminalSize size) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) return;
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    hang_up();
    return;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    hang_up();
    return;
  }
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0 || !set_size(size)) hang_up();
}

PseudoTerminal::~PseudoTerminal() {
  hang_up();
  if (slave_ >= 0) close(slave_);
}

bool PseudoTerminal::set_size(TerminalSize size) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(size.rows);
  ws.ws_col = static_cast<unsigned short>(size.columns);
  return master_ >= 0 && ioctl(master_, TIOCSWINSZ, &ws) == 0;
}

bool PseudoTerminal::type(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the bytes, so the accepted prefix is dropped and the loop
    // sends the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

std::string PseudoTerminal::read_output(int first_ms, int quiet_ms) {
  std::string out;
  int wait = first_ms;
  while (master_ >= 0) {
    pollfd p{master_, POLLIN, 0};
    const int ready = poll(&p, 1, wait);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(p.revents & POLLIN)) break;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    // Each chunk restarts the shorter wait: with the defaults, chunks at 0, 40 and 80 ms come back
    // as one string at about 130 ms.
    wait = quiet_ms;
  }
  return out;
}

void PseudoTerminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

}  // namespace terminal
