// Running other programs (see process.h).
#include "platform/os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace os {
namespace {

// Directories usually carry execute permission too, so X_OK alone would accept them; hence the
// regular-file test. stat follows symbolic links, so a link to a program counts.
bool executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The pointers borrow the characters of name and arguments, so both must outlive the result and
// stay unchanged while it is used. The closing null pointer marks the end for execv and
// posix_spawn.
std::vector<char*> argv_of(const std::string& name, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

std::string find_program(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return executable_file(name) ? name : std::string();
  // A bare name is looked for in the current directory first, ahead of PATH.
  if (executable_file("./" + name)) return "./" + name;
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH entry means the current directory: "/bin::/usr/bin" is searched as "/bin", "."
    // and "/usr/bin".
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + name;
    if (executable_file(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

// Returns only on failure, since a successful execv does not come back. The program sees name as
// its argv[0], not the path that was found.
int replace_process(const std::string& name, const std::vector<std::string>& arguments) {
  const std::string path = find_program(name);
  if (path.empty()) return ENOENT;
  std::vector<char*> argv = argv_of(name, arguments);
  ::execv(path.c_str(), argv.data());
  return errno;
}

RunResult run_program(const std::string& name, const std::vector<std::string>& arguments) {
  RunResult result;
  const std::string path = find_program(name);
  if (path.empty()) return result;
  std::vector<char*> argv = argv_of(name, arguments);
  // As a shell does while a command runs: Ctrl-C and Ctrl-\ typed at the terminal are for the
  // program, which gets the default handling of both, not for the one waiting for it.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  // Ignored signals stay ignored across exec, so without this the program would inherit SIG_IGN
  // for both and Ctrl-C could not stop it.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  if (spawned == 0) {
    result.started = true;
    while (::waitpid(pid, &status, 0) < 0) {
      // A signal handled here only interrupts the wait, which is resumed. Any other error leaves
      // status without meaning, and -1 marks that for the test below.
      if (errno != EINTR) {
        result.signal = -1;
        break;
      }
    }
  }
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  if (!result.started || result.signal == -1) return result;
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

long process_id() { return static_cast<long>(::getpid()); }

}  // namespace os
