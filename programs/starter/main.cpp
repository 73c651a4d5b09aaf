// starter: begins a session. Makes the hand-off file, shows the logo for two seconds, and becomes
// "transfer" with the file's name. Only when "transfer" cannot be started does it come back: the
// file is deleted again and the status is 0.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/os/process.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "programs/starter/launcher.h"

namespace {

bool file_exists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

void show_logo() {
  std::ifstream logo{std::string(launcher::kLogoFile)};
  if (!logo) return;
  std::string error;
  auto display = terminal::NcursesDisplay::open({}, error);
  if (!display) return;
  terminal::Screen screen;
  launcher::draw_logo(screen, logo, launcher::mono_screen());
  display->present(screen);
  std::this_thread::sleep_for(std::chrono::seconds(launcher::kLogoSeconds));
  // The terminal goes back to its own state before another program takes it over.
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tag = argc > 1 ? argv[1] : "";
  const std::string name = launcher::handoff_name(static_cast<long>(::getpid()), file_exists);
  std::ifstream site{std::string(launcher::kSiteFile)};
  const int users = site ? launcher::site_users(site) : 1;
  if (name.empty() || launcher::create_handoff_file(name, tag, users) != 0) return 0;
  show_logo();
  os::replace_process(std::string(launcher::kTransferProgram), {name});
  ::unlink(name.c_str());
  return 0;
}
