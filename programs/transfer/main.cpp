// transfer: strings a session together. Runs contactmgr with the hand-off file; for each exit status
// from 1 to 6 the companion program transfer.cfg names for it, then contactmgr again with the same
// file; ends when contactmgr ends with 0.
//
// A session ends only through contactmgr, which deletes its hand-off file at every end it sees.
// When it cannot (killed by a signal), or when the terminal went away or SIGTERM came meanwhile
// (transfer stays for the program it runs, and starts no further one), transfer deletes the file
// itself: the file it was given, when the name stored inside it is that name.
//
// A companion that is not installed (none configured, or it cannot be started) gets one clear line
// and the session goes on. Since nothing then answered the request, the hand-off file's selection
// text goes back to "00" for a program request (statuses 1, 2, 3 and 6), so that contactmgr shows
// its menu instead of asking for the same program again; an output run (4, 5) keeps its resume
// code and comes back to its task screen.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "layouts/handoff_layout.h"
#include "platform/os/process.h"
#include "programs/transfer/transfer_config.h"

namespace {

volatile std::sig_atomic_t g_terminated = 0;

extern "C" void on_termination(int) { g_terminated = 1; }

// Restarted, so that the wait for the running program goes on; a program started afterwards gets
// the default action back, as every caught signal has across exec.
void catch_termination() {
  struct sigaction action {};
  action.sa_handler = on_termination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void delete_own_handoff(const std::string& handoff) {
  const int fd = ::open(handoff.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  struct stat st {};
  char own[core::handoff_rec::own_file_name.width + 1] = {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read = ::pread(fd, own, core::handoff_rec::own_file_name.width,
                            static_cast<off_t>(core::handoff_rec::own_file_name.offset)) ==
                    static_cast<ssize_t>(core::handoff_rec::own_file_name.width);
  ::close(fd);
  const std::string base = handoff.substr(handoff.find_last_of('/') + 1);
  if (regular && read && base == own) ::unlink(handoff.c_str());
}

void reset_selection_text(const std::string& handoff) {
  const int fd = ::open(handoff.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  char text[core::handoff_rec::selection_text.width] = {'0', '0'};
  if (::pwrite(fd, text, sizeof text, static_cast<off_t>(core::handoff_rec::selection_text.offset)) ==
      static_cast<ssize_t>(sizeof text)) {
    ::fsync(fd);
  }
  ::close(fd);
}

// One line that says which program is missing and how to install it. A line of transfer.cfg
// names the program for a status ("3 PROGRAM"); a name without a slash is looked for here and
// along PATH.
void report_missing(const transfer::Command& companion, int status) {
  const std::string request(transfer::status_name(status));
  if (companion.program.empty()) {
    std::fprintf(stderr,
                 "transfer: no program for %s (exit status %d) is installed: %s names none; add the line "
                 "\"%d PROGRAM\" to it. The session goes on.\n",
                 request.c_str(), status, std::string(transfer::kConfigFile).c_str(), status);
    return;
  }
  std::fprintf(stderr,
               "transfer: no program for %s (exit status %d) is installed: \"%s\" could not be started; install "
               "it in this directory or on PATH, or name another in %s (\"%d PROGRAM\"). The session goes on.\n",
               request.c_str(), status, companion.program.c_str(), std::string(transfer::kConfigFile).c_str(), status);
}

bool program_request(int status) { return status == 1 || status == 2 || status == 3 || status == 6; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "transfer: usage: transfer hand-off-file\n");
    return 2;
  }
  const std::string handoff = argv[1];
  std::ifstream cfg{std::string(transfer::kConfigFile)};
  const transfer::Config config = transfer::parse_config(cfg);
  catch_termination();

  for (;;) {
    if (g_terminated) {
      delete_own_handoff(handoff);
      return 0;
    }
    std::vector<std::string> args = config.main_program.arguments;
    args.push_back(handoff);
    const os::RunResult main = os::run_program(config.main_program.program, args);
    if (!main.started) {
      std::fprintf(stderr, "transfer: cannot start %s\n", config.main_program.program.c_str());
      return 1;
    }
    if (main.signal != 0) {
      delete_own_handoff(handoff);
      std::fprintf(stderr, "transfer: %s was ended by signal %d\n", config.main_program.program.c_str(), main.signal);
      return 1;
    }
    const int status = main.exit_status;
    // After a hang-up or SIGTERM even a normal end may not have reached the file.
    if (g_terminated) {
      delete_own_handoff(handoff);
      return 0;
    }
    if (status == 0) return 0;
    if (status > 6) {
      std::fprintf(stderr, "transfer: %s ended with status %d\n", config.main_program.program.c_str(), status);
      return status;
    }
    const transfer::Command& companion = config.companions[static_cast<std::size_t>(status)];
    bool ran = false;
    if (!companion.program.empty()) {
      std::vector<std::string> companion_args = companion.arguments;
      companion_args.push_back(handoff);
      ran = os::run_program(companion.program, companion_args).started;
    }
    if (!ran) {
      report_missing(companion, status);
      if (program_request(status)) reset_selection_text(handoff);
      // Long enough to be read before contactmgr takes the screen again.
      std::this_thread::sleep_for(std::chrono::seconds(2));
    }
  }
}
