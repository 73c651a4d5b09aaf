// Termination signals and the session-end handler (see termination.h).
#include "platform/terminal/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "platform/terminal/display.h"

namespace terminal {
namespace {

// The signal that asked first; 0 while none has. Only the handler writes a non-zero value, and it
// runs with both signals blocked, so the first one stays.
volatile std::sig_atomic_t g_signal = 0;
int g_wake[2] = {-1, -1};
bool g_installed = false;
struct sigaction g_old_term {};
struct sigaction g_old_hup {};

TerminationHandler& handler() {
  static TerminationHandler h;
  return h;
}

extern "C" void on_termination_signal(int signal) {
  const int saved = errno;
  if (g_signal == 0) g_signal = signal;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  errno = saved;
}

}  // namespace

int termination_exit_status(TerminationCause cause) {
  switch (cause) {
    case TerminationCause::kHangUpSignal: return 128 + SIGHUP;
    case TerminationCause::kTerminateSignal: return 128 + SIGTERM;
    case TerminationCause::kTerminalLost: break;
  }
  return 1;
}

void set_termination_handler(TerminationHandler h) { handler() = std::move(h); }

void run_termination_handler(TerminationCause cause, Display& display) {
  if (handler()) {
    handler()(cause);
    return;
  }
  display.suspend();
  std::exit(termination_exit_status(cause));
}

void install_termination_signals() {
  if (g_installed) return;
  // The pipe lives as long as the process: a handler may still write to it after the actions have
  // been put back, and a descriptor closed under it could by then belong to another file.
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = on_termination_signal;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  // Restarted: a file write interrupted by the signal goes on (the poll of a waiting display is
  // never restarted, and the pipe wakes it anyway).
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, &g_old_term);
  sigaction(SIGHUP, &action, &g_old_hup);
  g_installed = true;
}

void restore_termination_signals() {
  if (!g_installed) return;
  sigaction(SIGTERM, &g_old_term, nullptr);
  sigaction(SIGHUP, &g_old_hup, nullptr);
  g_installed = false;
}

bool take_termination_signal(TerminationCause& cause) {
  const int signal = g_signal;
  if (signal == 0) return false;
  g_signal = 0;
  cause = signal == SIGHUP ? TerminationCause::kHangUpSignal : TerminationCause::kTerminateSignal;
  return true;
}

int termination_wake_fd() { return g_wake[0]; }

void drain_termination_wake_fd() {
  if (g_wake[0] < 0) return;
  char drain[64];
  while (read(g_wake[0], drain, sizeof drain) > 0) {
  }
}

}  // namespace terminal
