// A private CUPS scheduler for tests: its own configuration, spool and state in a temporary
// directory, listening on a local socket only, with raw queues whose device appends each job to a
// file of the directory.
//
// cupsd runs in the foreground as a child of the test and is ended by the destructor. Its
// configuration points ServerBin at a directory of the test's own, which links the installed
// programs and adds one backend, "capture", a two-line shell script: a raw queue hands the job to
// it unchanged and it appends the job to the file its device URI names. (A raw queue with a file:
// URI prints nothing in the scheduler versions this runs on, so the queue gets a backend instead.)
// libcups in this process is pointed at the socket through CUPS_SERVER.
//
// Starting fails loudly: a test that asks for the server asserts started(), and why() says what
// went wrong, so a machine without cupsd fails the test instead of passing it quietly.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace cups_test {

namespace fs = std::filesystem;

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
inline constexpr const char* kCupsDisable = "/usr/sbin/cupsdisable";
inline constexpr const char* kCupsEnable = "/usr/sbin/cupsenable";
inline constexpr const char* kCupsReject = "/usr/sbin/cupsreject";
inline constexpr const char* kCupsAccept = "/usr/sbin/cupsaccept";

// Runs a program to its end (no shell); answers its exit status, or -1.
inline int run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CupsServer {
 public:
  CupsServer() {
    std::string pattern = (fs::temp_directory_path() / "vendalo-cups-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = "no temporary directory";
      return;
    }
    dir_ = pattern;
    // The scheduler's backends and filters run as its user "lp", which must reach the queue files.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* d : {"spool", "cache", "state", "log", "tmp", "bin", "bin/backend"}) fs::create_directories(dir_ / d);
    for (const auto& entry : fs::directory_iterator("/usr/lib/cups"))
      if (entry.path().filename() != "backend") fs::create_symlink(entry.path(), dir_ / "bin" / entry.path().filename());
    {
      std::ofstream backend(dir_ / "bin/backend/capture");
      backend << "#!/bin/sh\n"
                 "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; }\n"
                 "out=\"${DEVICE_URI#capture:}\"; if [ -n \"$6\" ]; then cat \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n";
    }
    // Owner-only: the scheduler runs such a backend as root, which may write the test's files.
    fs::permissions(dir_ / "bin/backend/capture", fs::perms::owner_all);
    socket_ = (dir_ / "cups.sock").string();
    {
      std::ofstream conf(dir_ / "cupsd.conf");
      conf << "Listen " << socket_ << "\nLogLevel warn\nWebInterface No\nBrowsing No\n"
           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
      std::ofstream files(dir_ / "cups-files.conf");
      files << "ServerRoot " << dir_.string() << "\nServerBin " << (dir_ / "bin").string() << "\nRequestRoot "
            << (dir_ / "spool").string() << "\nCacheDir " << (dir_ / "cache").string() << "\nStateDir "
            << (dir_ / "state").string() << "\nTempDir " << (dir_ / "tmp").string() << "\nErrorLog "
            << (dir_ / "log/error_log").string() << "\nAccessLog " << (dir_ / "log/access_log").string()
            << "\nPageLog " << (dir_ / "log/page_log").string() << "\nPrintcap " << (dir_ / "printcap").string()
            << "\nFileDevice Yes\n";
    }
    if (::access(kCupsd, X_OK) != 0) {
      why_ = std::string(kCupsd) + " is not installed (the cups-daemon package)";
      return;
    }
    const std::string c = (dir_ / "cupsd.conf").string(), s = (dir_ / "cups-files.conf").string();
    std::vector<char*> args{const_cast<char*>(kCupsd), const_cast<char*>("-f"), const_cast<char*>("-c"),
                            const_cast<char*>(c.c_str()), const_cast<char*>("-s"), const_cast<char*>(s.c_str()), nullptr};
    if (posix_spawn(&pid_, kCupsd, nullptr, nullptr, args.data(), environ) != 0) {
      pid_ = 0;
      why_ = "cupsd could not be started";
      return;
    }
    for (int i = 0; i < 100 && !fs::exists(socket_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket_)) {
      why_ = "cupsd did not open its socket; " + log();
      return;
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    started_ = true;
  }

  ~CupsServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    ::unsetenv("CUPS_SERVER");
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  bool started() const { return started_; }
  const std::string& why() const { return why_; }
  const std::string& socket() const { return socket_; }
  const fs::path& dir() const { return dir_; }

  // A raw queue whose jobs are appended to the file answered (the file does not exist until a
  // job arrives).
  fs::path add_queue(const std::string& name) {
    const fs::path out = dir_ / (name + ".out");
    const int rc = run({kLpadmin, "-h", socket_, "-p", name, "-E", "-v", "capture:" + out.string()});
    if (rc != 0) why_ = "lpadmin " + name + " answered " + std::to_string(rc);
    return out;
  }
  bool tool(const char* program, const std::string& queue) { return run({program, "-h", socket_, queue}) == 0; }

  std::string log() const {
    std::ifstream in(dir_ / "log/error_log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  fs::path dir_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = 0;
  bool started_ = false;
};

// The file's bytes once a job has put something there and nothing more came for a moment; empty
// when nothing arrives within the seconds given.
inline std::string wait_for_output(const fs::path& file, int seconds = 10) {
  std::string last;
  for (int i = 0; i < seconds * 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(file, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!now.empty() && now == last) return now;
    last = now;
  }
  return last;
}

}  // namespace cups_test
