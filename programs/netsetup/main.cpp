// netsetup: installs the database descriptions of a VOLUME.SAV into the VOLUME.SYS and MENU.SYS of
// the installation in the current directory.
//
//   netsetup [SUBDIRECTORY]
//
// Ends with status 0. A record error ends it through the store's I/O check, after the files are
// closed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal/keyboard.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/termination.h"
#include "programs/netsetup/setup_terminal.h"
#include "programs/netsetup/volume_setup.h"
#include "store/check_io.h"
#include "store/record_file.h"
#include "store/store_screen.h"

namespace {

std::unique_ptr<terminal::NcursesDisplay> display;

[[noreturn]] void end_program(int status) {
  display.reset();
  std::exit(status);
}

class KeyboardKeys final : public netsetup::KeySource {
 public:
  explicit KeyboardKeys(terminal::Keyboard& keyboard) : keyboard_(keyboard) {}
  terminal::Key read_key() override { return keyboard_.read_key(); }

 private:
  terminal::Keyboard& keyboard_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: netsetup [SUBDIRECTORY]\n", stderr);
    return 0;
  }
  std::string error;
  display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "netsetup: %s\n", error.c_str());
    return 0;
  }
  terminal::set_termination_handler([](terminal::TerminationCause cause) {
    store::close_all_files().ignore();
    end_program(terminal::termination_exit_status(cause));
  });
  terminal::Screen cells;
  terminal::Keyboard keyboard(*display, &cells);
  KeyboardKeys keys(keyboard);
  netsetup::SetupTerminal io{cells, keys};
  netsetup::SetupStoreScreen store_screen(io);
  store::set_store_screen(&store_screen);
  store::set_exit_function(end_program);

  std::optional<std::string> argument;
  if (argc == 2) argument = argv[1];
  const netsetup::SetupOutcome outcome = netsetup::run_setup(io, argument);
  display->present(cells);
  store::set_store_screen(nullptr);
  display.reset();
  // The terminal's own screen is back: the result is said there once more.
  for (const std::string& line : outcome.closing_lines) std::printf("%s\n", line.c_str());
  return 0;
}
