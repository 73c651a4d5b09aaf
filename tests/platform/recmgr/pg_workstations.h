// Workstations of an office on one PostgreSQL server, played by processes: each one forked, with
// an engine of its own connected afresh over TCP to 127.0.0.1, as a machine of the office would
// connect. Those still running when the set is destroyed are killed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/recmgr/recmgr_fixture.h"

namespace recmgr_test {

inline recmgr::EngineChoice on_postgresql(const std::string& conninfo) {
  recmgr::EngineChoice c;
  c.kind = recmgr::EngineChoice::Kind::kPostgresql;
  c.conninfo = conninfo;
  return c;
}

class Workstations {
 public:
  explicit Workstations(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  Workstations(const Workstations&) = delete;
  Workstations& operator=(const Workstations&) = delete;
  ~Workstations() {
    for (pid_t c : children_) {
      ::kill(c, SIGKILL);
      ::waitpid(c, nullptr, 0);
    }
  }

  // Runs work in a workstation of its own; answers its pid. The process ends with the status
  // work answers (100: it could not choose the engine).
  pid_t start(const std::function<int()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (recmgr::choose_engine(on_postgresql(conninfo_)) != 0) ::_exit(100);
      ::_exit(work());
    }
    children_.push_back(pid);
    return pid;
  }
  // The workstation's exit status, -1 when it did not exit (killed).
  int wait_for(pid_t pid) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    std::erase(children_, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::string conninfo_;
  std::vector<pid_t> children_;
};

}  // namespace recmgr_test
