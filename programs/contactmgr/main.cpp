// contactmgr: the main program of a session, started with the name of the session hand-off file.
//
// Ends with 0 at a normal end or when it cannot start (no work area, a missing or short hand-off
// file), and with 1 to 6 when it leaves for a companion program (see core/exit_status.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/session/site_settings.h"
#include "core/session/break_handler.h"
#include "core/session/handoff_file.h"
#include "core/menus/menu_frames.h"
#include "core/menus/menu_processor.h"
#include "core/session/session_services.h"
#include "core/macros/key_input.h"
#include "core/macros/macro_player.h"
#include "core/session/main_loop.h"
#include "core/session/startup.h"
#include "core/session/work_area.h"
#include "records/contacts/contact_screen.h"
#include "devices/output_channel.h"
#include "platform/terminal/clock.h"
#include "programs/contactmgr/functions.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/speaker.h"
#include "platform/terminal/termination.h"
#include "screen/output/screen_context.h"
#include "screen/output/store_output.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace {

constexpr std::uint8_t kPlainWhite = 15;

// The hand-off file is looked at before the terminal is taken, so that a start that cannot go on
// ends without anything shown.
bool handoff_readable(const char* name) {
  core::HandoffFile file;
  core::HandoffImage image{};
  return core::HandoffFile::open(name, file) == core::kHandoffOk && file.read_image(image) == core::kHandoffOk;
}

// A session that cannot run (no terminal to run it on) ends here, and its hand-off file with it:
// the file named, when it is the one its own-name field names.
void discard_handoff(const char* name) {
  core::HandoffFile file;
  core::SessionState state;
  if (core::read_session(name, state, file) == core::kHandoffOk) (void)core::delete_session_file(file, state);
}

// The terminal, for the ways out that do not come back through main: a fatal record error and a
// break answered Y. The terminal gets its own state back before the program ends.
std::unique_ptr<terminal::NcursesDisplay> display;

[[noreturn]] void end_program(int status) {
  display.reset();
  std::exit(status);
}

screen::Attributes attributes_of(const core::SessionColours& c) {
  return {static_cast<std::uint8_t>(c.normal), static_cast<std::uint8_t>(c.frame),
          static_cast<std::uint8_t>(c.highlight), static_cast<std::uint8_t>(c.message),
          static_cast<std::uint8_t>(c.background)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !handoff_readable(argv[1])) return 0;
  core::use_installation_records();

  std::string error;
  display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "contactmgr: %s\n", error.c_str());
    discard_handoff(argv[1]);
    return 0;
  }
  terminal::Screen cells;
  terminal::Keyboard keyboard(*display, &cells);
  terminal::SystemClock clock;

  if (!core::allocate_record_work_area()) {
    cells.clear_all(0);
    cells.write_text(12, 20, "Insufficient Memory", kPlainWhite);
    display->present(cells);
    // The terminal's own screen comes back when the display closes: say it there as well.
    display.reset();
    std::fputs("Insufficient Memory\n", stderr);
    return 0;
  }
  core::install_break_signal();

  core::SessionState state;
  core::HandoffFile file;
  terminal::Speaker speaker(*display);
  core::KeyboardSource typed(keyboard, &speaker);
  core::MacroPlayer player(typed, clock, state);
  core::MacroKeys keys(player, typed);
  screen::Context context;
  context.cells = &cells;
  context.keys = &keys;
  context.clock = &clock;
  screen::install(context);
  screen::install_store_output();
  // A fatal record error closes the data files itself and ends the session: the hand-off file is
  // ours to close and delete.
  store::set_close_other_files([&file, &state] { (void)core::delete_session_file(file, state); });
  store::set_exit_function(end_program);
  // A terminal that hangs up, SIGTERM or SIGHUP: nobody can answer any more. The data files are
  // closed (user counts and locks released); once the session runs it ends as after a break
  // answered Y, and the terminal gets its own state back. Status 0, because transfer takes 1 to 6
  // as requests for companion programs.
  terminal::set_termination_handler([&file, &state](terminal::TerminationCause) {
    store::close_all_files().ignore();  // nobody is there to be told
    core::end_without_terminal();
    // Before the session runs there is no end action yet: the hand-off file goes here (after
    // one, it is closed already and this does nothing).
    (void)core::delete_session_file(file, state);
    end_program(0);
  });

  core::StartedSession started;
  if (!core::start_session(argv[1], state, file, player, started)) return 0;
  // Prints go to the session's printer state, which travels in the hand-off file.
  devices::install_output(state, started.printer_table);
  screen::ui().colours = attributes_of(state.colours);
  // Every run starts on a blank terminal, also the one after a companion program: the frame the
  // last run left around the menus is drawn again, so that a return looks as the screen did before
  // leaving. (The menus and the record screens draw everything inside it.)
  core::draw_full_frame(state);

  // A logon that ran out of tries ends the session as a break answered Y does: files closed,
  // hand-off file deleted, status 0. DOS commands are not in this version and say so.
  core::Session* running = nullptr;
  core::SessionServices services(&player, [&running] {
    if (running != nullptr) core::end_after_break(*running);
    end_program(0);
  });
  core::MenuFunctions functions(services);
  core::FunctionRegistry registry;
  contactmgr::register_functions(registry);
  core::Session session{state, file, functions, &player, &registry};
  running = &session;
  core::set_break_end_action([&] {
    core::end_after_break(session);
    end_program(0);
  });

  const int status = core::run_main_loop(session);
  core::set_break_end_action({});
  display.reset();
  return status;
}
