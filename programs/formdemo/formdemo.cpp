// formdemo: an entry form on a real terminal.
//
//   formdemo               shows the built-in demo form and lets the user fill it in
//   formdemo FILE          the same with the form record in FILE (the raw bytes of a form record)
//   formdemo --check FILE  only loads FILE and says whether it is a usable form (no terminal)
//
// The form runs under the field editor until Esc: F10 writes the record's values on row 21, F2
// clears them, and any other key that ends the form (the other F-keys, Shift-F keys without a
// help page, Alt with a letter) is named on row 21, after which editing goes on where it was. A
// form record that is refused is reported with the reason and the program ends with status 2.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "demo_form.h"
#include "platform/bytes/text.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/termination.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_record.h"
#include "screen/editor/form_values.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace {

using terminal::Key;

constexpr int kStatusRow = 21;
constexpr std::size_t kMaxFormFile = 65536;

// The keyboard as the screen routines read it.
class KeyboardInput final : public screen::KeyInput {
 public:
  KeyboardInput(terminal::Keyboard& keyboard, terminal::Display& display) : keyboard_(keyboard), display_(display) {}
  bool key_ready() override { return keyboard_.key_ready(); }
  Key read_key() override { return gone_unless(keyboard_.read_key()); }
  Key read_key_until(TimePoint deadline) override { return gone_unless(keyboard_.read_key_until(deadline)); }
  void bell() override { display_.bell(); }

 private:
  // The terminal hung up: nothing will come again, and every wait would spin, so the demo ends.
  Key gone_unless(Key key) {
    if (key == terminal::kNoKey && keyboard_.closed()) std::exit(0);
    return key;
  }
  terminal::Keyboard& keyboard_;
  terminal::Display& display_;
};

// Loads the form from a file (or the demo form) into the form buffer; answers the load status,
// with a reason in error when it is not 0.
std::int16_t load_form(const char* path, std::string& error) {
  std::vector<std::uint8_t> record;
  if (path == nullptr) {
    record = formdemo::demo_form_record();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = std::string(path) + ": cannot be read";
      return -1;
    }
    record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (record.size() > kMaxFormFile) record.resize(kMaxFormFile);
  }
  const std::int16_t status = screen::form_buffer().load(record);
  if (status != 0)
    error = std::string(path != nullptr ? path : "demo form") + ": " + std::string(screen::form_error_text(status)) +
            " (status " + std::to_string(status) + ")";
  return status;
}

void show_status(const std::string& text) {
  screen::Context& c = screen::ui();
  c.cells->clear({kStatusRow, 1, 1, 78}, c.colours.fill());
  c.cells->write_text(kStatusRow, 2, text.substr(0, 76), c.colours.on_fill(c.colours.highlight));
}

// The record as one line: every field's display text, trailing blanks removed, separated by "|".
std::string record_line(const screen::RecordPointers& records) {
  const screen::Form& form = screen::form_buffer();
  std::string line;
  for (int n = 0; n < form.field_count(); ++n) {
    const screen::FieldDescriptor field = form.field(n);
    std::string text = screen::value_text(field, screen::form_value(field, records), screen::ui().national);
    line += (n == 0 ? "" : "|") + bytes::trimmed(bytes::without_leading_blanks(text));
  }
  return line;
}

void run_form() {
  std::vector<std::uint8_t> record(formdemo::kRecordSize, ' ');
  screen::RecordPointers records{};
  records[0] = record;
  screen::Context& c = screen::ui();
  c.cells->clear_all(c.colours.fill());
  c.cells->write_text(1, 2, "Vendalo form demo: " + std::string(screen::form_buffer().name()),
                      c.colours.on_fill(c.colours.highlight));
  screen::show_clock();
  screen::draw_form();
  screen::reset_values(0, screen::kToLastField, records);
  screen::show_values(0, screen::kToLastField, records);

  int current = 0;
  for (;;) {
    int left = 0, next = 0;
    const Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) return;
    current = key == terminal::kF2 ? 0 : left;
    if (key == terminal::kF2) {
      screen::reset_values(0, screen::kToLastField, records);
      screen::show_values(0, screen::kToLastField, records);
      show_status("Cleared.");
    } else if (key == terminal::kF10) {
      show_status("Record: " + record_line(records));
    } else if (terminal::is_special(key) || key >= 0x80) {
      show_status("Last key: " + terminal::key_name(key));
    } else {
      current = next;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool check_only = argc == 3 && std::string(argv[1]) == "--check";
  if (argc > 2 && !check_only) {
    std::fprintf(stderr, "usage: formdemo [FILE | --check FILE]\n");
    return 1;
  }
  const char* path = check_only ? argv[2] : (argc == 2 ? argv[1] : nullptr);
  std::string error;
  if (load_form(path, error) != 0) {
    std::fprintf(stderr, "formdemo: %s\n", error.c_str());
    return 2;
  }
  if (check_only) {
    std::printf("form %s: %d fields\n", std::string(screen::form_buffer().name()).c_str(),
                screen::form_buffer().field_count());
    return 0;
  }

  auto display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "formdemo: %s\n", error.c_str());
    return 1;
  }
  // A terminal that hangs up, SIGTERM or SIGHUP: the data files are closed (their user counts and
  // locks released), the terminal gets its own state back, and the demo ends with the kit's status.
  terminal::set_termination_handler([&display](terminal::TerminationCause cause) {
    store::close_all_files().ignore();  // nobody is there to be told
    display.reset();
    std::exit(terminal::termination_exit_status(cause));
  });
  terminal::Screen cells;
  terminal::Keyboard keyboard(*display, &cells);
  KeyboardInput input(keyboard, *display);
  terminal::SystemClock clock;
  screen::Context context;
  context.cells = &cells;
  context.keys = &input;
  context.clock = &clock;
  context.colours.normal = 0x07;
  context.colours.frame = 0x0B;
  context.colours.highlight = 0x0F;
  context.colours.message = 0x0E;
  context.colours.background = 0x01;
  context.national = screen::national_settings();
  screen::install(context);
  cells.set_cursor_shape(terminal::CursorShape::kBlock);
  run_form();
  return 0;
}
