// starter: begins a session. Makes the hand-off file, shows the logo for two seconds, and becomes
// "transfer" with the file's name. Only when "transfer" cannot be started does it come back: the
// file is deleted again and the status is 0. A directory that is not an installation gets one line
// and status 1, before any file is made; a terminal that goes away (or SIGTERM) while the logo shows
// ends the session there, and the new file goes with it.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "core/session/site_settings.h"
#include "platform/os/process.h"
#include "platform/recmgr/engine_choice.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/termination.h"
#include "programs/starter/launcher.h"
#include "store/record_manager.h"

namespace {

bool file_exists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

bool regular_file(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Answers false when a termination signal came while the logo was shown: the open display takes
// SIGHUP and SIGTERM for the time it is open.
bool show_logo() {
  std::ifstream logo{std::string(launcher::kLogoFile)};
  if (!logo) return true;
  std::string error;
  auto display = terminal::NcursesDisplay::open({}, error);
  if (!display) return true;
  terminal::Screen screen;
  launcher::draw_logo(screen, logo, launcher::mono_screen());
  display->present(screen);
  std::this_thread::sleep_for(std::chrono::seconds(launcher::kLogoSeconds));
  terminal::TerminationCause cause{};
  // The display closes after this: the terminal goes back to its own state before another program
  // takes it over.
  return !terminal::take_termination_signal(cause);
}

// On a database server the system files are records there, not files of the directory: one
// exists when the engine opens it.
bool on_server_file(const std::string& name) {
  recmgr::PositionBlock pos{};
  std::vector<std::uint8_t> key = store::path_key(name);
  std::uint16_t length = 0;
  if (store::record_manager_call(recmgr::kOpen, pos, {}, length, key, recmgr::kOpenReadOnly) != 0) return false;
  store::record_manager_call(recmgr::kClose, pos, {}, length, key, 0).ignore();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  core::use_installation_records();
  if (recmgr::chosen_engine().kind == recmgr::EngineChoice::Kind::kPostgresql) {
    if (const std::string missing = launcher::missing_installation_file(on_server_file); !missing.empty()) {
      std::fprintf(stderr, "starter: the installation's database server does not answer with its %s; see that "
                   "the server runs and that SITE.CFG's records line names its database\n", missing.c_str());
      return 1;
    }
  } else if (const std::string missing = launcher::missing_installation_file(regular_file); !missing.empty()) {
    std::fprintf(stderr, "starter: this directory is not a Vendalo 3 installation (it has no %s); start a session "
                 "in the installation's directory\n", missing.c_str());
    return 1;
  }
  const std::string tag = argc > 1 ? argv[1] : "";
  const std::string name = launcher::handoff_name(static_cast<long>(::getpid()), file_exists);
  const int users = core::installation_users();
  if (name.empty() || launcher::create_handoff_file(name, tag, users)) return 0;
  if (!show_logo()) {
    ::unlink(name.c_str());
    return 0;
  }
  os::replace_process(std::string(launcher::kTransferProgram), {name});
  ::unlink(name.c_str());
  return 0;
}
