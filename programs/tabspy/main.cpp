// TABSPY: the record-file browser.
//
//   TABSPY                 colours for the display; the terminal is cleared at the end
//   TABSPY HANDOFF-FILE    colours, rep code and number of users from a session hand-off file
//   TABSPY A B ...         as without a hand-off file, but only rows 4 to 20 are cleared at the end
//
// Ends with status 0, also when the hand-off file is not one ("comm file is not right size").
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/os/process.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/termination.h"
#include "programs/tabspy/browser_loop.h"
#include "programs/tabspy/session_start.h"
#include "screen/output/screen_context.h"
#include "screen/output/store_output.h"
#include "store/record_file.h"

namespace {

std::unique_ptr<terminal::NcursesDisplay> display;

// The keyboard as the screen routines read it. Input that is gone for good ends the program, since
// every later read would answer at once and the prompts would spin.
class KeyboardInput final : public screen::KeyInput {
 public:
  explicit KeyboardInput(terminal::Keyboard& keyboard) : keyboard_(keyboard) {}
  bool key_ready() override { return keyboard_.key_ready(); }
  terminal::Key read_key() override { return gone_unless(keyboard_.read_key()); }
  terminal::Key read_key_until(TimePoint deadline) override { return gone_unless(keyboard_.read_key_until(deadline)); }
  void bell() override { display->bell(); }

 private:
  terminal::Key gone_unless(terminal::Key key) {
    if (key == terminal::kNoKey && keyboard_.closed()) {
      store::close_all_files().ignore();
      display.reset();
      std::exit(0);
    }
    return key;
  }
  terminal::Keyboard& keyboard_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "TABSPY: %s\n", error.c_str());
    return 0;
  }
  terminal::set_termination_handler([](terminal::TerminationCause cause) {
    store::close_all_files().ignore();
    display.reset();
    std::exit(terminal::termination_exit_status(cause));
  });
  terminal::Screen cells;
  terminal::Keyboard keyboard(*display, &cells);
  KeyboardInput input(keyboard);
  terminal::SystemClock clock;
  screen::Context context;
  context.cells = &cells;
  context.keys = &input;
  context.clock = &clock;
  screen::install(context);
  screen::install_store_output();

  const bool from_handoff = argc == 2;
  tabspy::StartSettings settings = tabspy::display_settings(display->colour_depth() != terminal::ColourDepth::kMono);
  if (from_handoff && tabspy::read_handoff(argv[1], settings) != tabspy::HandoffRead::kRead) {
    cells.write_text(tabspy::kNoticeRow, 0, tabspy::kWrongSize, tabspy::kPlainWhite);
    display->present(cells);
    display.reset();
    // The terminal's own screen is back: the reason is said there as well.
    std::fprintf(stderr, "%s\n", std::string(tabspy::kWrongSize).c_str());
    return 0;
  }

  tabspy::Browser browser;
  tabspy::begin(browser, settings, from_handoff);
  tabspy::run_browser(browser);
  const bool clear_terminal = argc == 1;
  tabspy::finish(browser, clear_terminal);
  display->present(cells);
  display.reset();
  if (clear_terminal) (void)os::run_program("clear", {"clear"});
  return 0;
}
