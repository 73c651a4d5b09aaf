// menu_terminal: the menu processor on a real terminal, for the end-to-end test of the menus.
//
//   menu_terminal DIR    runs the menus of the installation in DIR with database DEMO
//
// Each chosen function is named on row 12 ("Selection code N, item I") until a key is pressed,
// after which the menus come back where they were; the functions the menus start themselves
// (database choice, DOS commands, help ...) are those of the default menu services. Choosing the
// end item ends the program with status 0; a terminal that cannot be opened ends it with 2.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/menus/menu_processor.h"
#include "core/menus/menu_services.h"
#include "core/session/session_state.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/store_output.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace {

class KeyboardInput final : public screen::KeyInput {
 public:
  explicit KeyboardInput(terminal::Keyboard& keyboard) : keyboard_(keyboard) {}
  bool key_ready() override { return keyboard_.key_ready(); }
  terminal::Key read_key() override { return gone_unless(keyboard_.read_key()); }
  terminal::Key read_key_until(TimePoint deadline) override { return gone_unless(keyboard_.read_key_until(deadline)); }

 private:
  // The terminal hung up: every further wait would spin.
  terminal::Key gone_unless(terminal::Key key) {
    if (key == terminal::kNoKey && keyboard_.closed()) std::exit(0);
    return key;
  }
  terminal::Keyboard& keyboard_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: menu_terminal INSTALLATION-DIRECTORY\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<terminal::NcursesDisplay> display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "menu_terminal: %s\n", error.c_str());
    return 2;
  }
  terminal::Screen cells;
  terminal::Keyboard keyboard(*display, &cells);
  terminal::SystemClock clock;
  KeyboardInput keys(keyboard);
  screen::Context context;
  context.cells = &cells;
  context.keys = &keys;
  context.clock = &clock;
  screen::install(context);
  screen::install_store_output();
  store::init_file_table().ignore();

  core::SessionState session;
  session.database_name = "DEMO      ";
  session.company_name = "Harbourline Supply Company";
  session.menu_positions.fill(0xFF);
  core::MenuServices services;
  bool first = true;
  int highlighted = 0;
  while (core::run_menus(session, services, first, highlighted) == 1) {
    first = false;
    const std::string line = "Selection code " + std::to_string(session.selection_code) + ", item " +
                             std::to_string(highlighted);
    cells.write_text(12, 10, line, context.colours.on_fill(context.colours.highlight));
    screen::wait_key(12, 10);
    store::close_all_files().ignore();
    store::init_file_table().ignore();
  }
  store::close_all_files().ignore();
  display.reset();
  return 0;
}
