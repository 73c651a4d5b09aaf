// selection_try: the lookup dialog, lists, browsing and the selection editor on a real terminal,
// over the demo database of an installation (run in its directory), for the tmux tests until the
// contact screen calls them.
//
//   selection_try lookup        F7 runs the lookup dialog and then the list or the browse it asks
//                               for; PgDn and PgUp browse by the browse criterion; Esc ends. The
//                               record found is named on row 21 ("Found: NUMBER LAST NAME / CITY"), a
//                               browse or list without one says what ended it.
//   selection_try select        the selection editor on a new block; when it ends, row 21 shows
//                               the key and the expression, and a key ends the program.
//   selection_try grow N        adds N contacts named "Zz Grown" to DEMO\P1.DAT in one bulk
//                               transaction (no terminal), for the tests of long scans.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/ncurses_display.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/termination.h"
#include "reports/selection/lookup_dialog.h"
#include "reports/selection/selection_editor.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/record_file.h"

namespace {

using terminal::Key;

constexpr int kStatusRow = 21;
// Offset and length within the contact record, counted from its first byte.
constexpr bytes::Field kRecordNumber{2, 10};
constexpr bytes::Field kLastName{215, 20};
constexpr bytes::Field kCity{132, 20};
// Size of the buffer that takes a contact in both the lookup and grow commands. grow also passes
// it to the engine as the room available.
constexpr std::size_t kContactBuffer = 5290;

// Lets the selection code read the real keyboard through the interface the screen layer expects.
// It holds a reference, so the keyboard must outlive it.
class KeyboardInput final : public screen::KeyInput {
 public:
  explicit KeyboardInput(terminal::Keyboard& keyboard) : keyboard_(keyboard) {}
  bool key_ready() override { return keyboard_.key_ready(); }
  Key read_key() override { return gone_unless(keyboard_.read_key()); }
  Key read_key_until(TimePoint deadline) override { return gone_unless(keyboard_.read_key_until(deadline)); }
  void bell() override {}

 private:
  // kNoKey alone may just mean that a deadline passed, and then it goes back to the caller.
  // Together with a closed keyboard it means the terminal is gone, and the program ends with
  // status 0 instead of asking for keys for ever.
  Key gone_unless(Key key) {
    if (key == terminal::kNoKey && keyboard_.closed()) std::exit(0);
    return key;
  }
  terminal::Keyboard& keyboard_;
};

// Clears the row before writing, so a shorter text leaves nothing of a longer one. The text starts
// in column 2 and is cut at 76 characters, ending by column 77.
void status(const std::string& text) {
  screen::Context& c = screen::ui();
  c.cells->clear({kStatusRow, 1, 1, 78}, c.colours.fill());
  c.cells->write_text(kStatusRow, 2, text.substr(0, 76), c.colours.on_fill(c.colours.highlight));
}

// Wipes the whole screen, the status row included, so status() has to come after it.
void heading(const std::string& text) {
  screen::Context& c = screen::ui();
  c.cells->clear_all(c.colours.fill());
  c.cells->write_text(1, 2, text, c.colours.on_fill(c.colours.highlight));
}

std::string found_line(bytes::ConstBytes record) {
  // The number may be padded with blanks on either side of its ten characters, so both ends are
  // stripped.
  return "Found: " + bytes::trimmed(bytes::without_leading_blanks(bytes::text(record, kRecordNumber))) + " " +
         std::string(bytes::text(record, kLastName)) + " / " + std::string(bytes::text(record, kCity));
}

std::string ended(reports::LookupResult r) {
  switch (r) {
    case reports::LookupResult::found: return "found";
    case reports::LookupResult::none: return "No record";
    case reports::LookupResult::stopped: return "Stopped";
    case reports::LookupResult::new_record: return "New contact";
    case reports::LookupResult::cancelled: return "Cancelled";
    case reports::LookupResult::failed: return "Failed";
  }
  return "?";
}

// Missing layout records are not an error: the two buffers start as zeros and are handed to
// list_layout() as they are when the file does not open.
reports::ListLayout read_list_layout() {
  int volume = 0;
  std::vector<std::uint8_t> layout(256, 0), heading_record(256, 0);
  if (store::open_file(volume, "VOLUME.SYS", recmgr::kOpenReadOnly) == 0) {
    (void)store::read_record(volume, store::blank_padded_key(volume, "07DEMO"), layout);
    (void)store::read_record(volume, store::blank_padded_key(volume, "10DEMO"), heading_record);
    (void)store::close_file(volume);
  }
  return reports::list_layout(layout, heading_record);
}

// Returns 2 when a file or the dictionary cannot be read, otherwise runs until Esc. P1.DAT stays
// open on return, and main() closes it with the rest.
int run_lookup() {
  int p1 = 0, ddb = 0;
  if (store::open_file(p1, "DEMO\\P1.DAT", recmgr::kOpenNormal) != 0) return 2;
  screen::Dictionary dictionary;
  // The file is read into the dictionary once and can then be closed; the context keeps just its
  // name and the loaded copy.
  if (store::open_file(ddb, "DEMO\\DDB.SYS", recmgr::kOpenReadOnly) != 0 ||
      screen::read_dictionary(ddb, screen::dictionary_rec::kContactKey, dictionary) != 0)
    return 2;
  (void)store::close_file(ddb);
  reports::LookupContext context;
  context.file_number = p1;
  context.dictionary = &dictionary;
  context.keys = reports::lookup_keys(dictionary);
  context.dictionary_file = "DEMO\\DDB.SYS";
  context.code_file = "DEMO\\P3.DAT";
  const reports::ListLayout layout = read_list_layout();
  // Kept outside the loop so that the browse criterion entered in the dialog still applies to
  // later PgDn and PgUp keys.
  reports::LookupSlots slots;
  std::vector<std::uint8_t> record(kContactBuffer, 0);
  heading("Selection try: lookup (F7 find, PgDn/PgUp browse, Esc ends)");
  for (;;) {
    Key k = screen::ui().keys->read_key();
    if (k == terminal::kEsc) return 0;
    if (k == terminal::kF7) {
      // The dialog's answer replaces the key. F7 asks for the list, PgDn or PgUp drops through to
      // the browse step below as if pressed here, and other keys count as cancelled.
      k = reports::lookup_dialog(context, slots);
      heading("Selection try: lookup (F7 find, PgDn/PgUp browse, Esc ends)");
      if (k == terminal::kF7) {
        const reports::LookupResult r = reports::show_list(context, slots.list, layout, record);
        // The list has drawn over the screen, so it is cleared before the result is written on the
        // status row.
        heading("Selection try: lookup (F7 find, PgDn/PgUp browse, Esc ends)");
        status(r == reports::LookupResult::found ? found_line(record) : ended(r));
        continue;
      }
      if (k != terminal::kPgDn && k != terminal::kPgUp) {
        status("Cancelled");
        continue;
      }
    }
    if (k == terminal::kPgDn || k == terminal::kPgUp) {
      // The flag is true for PgDn and false for PgUp. A step that finds nothing shows how it
      // ended, and the loop goes on.
      const reports::LookupResult r = reports::browse_step(context, slots.browse, k == terminal::kPgDn, record);
      status(r == reports::LookupResult::found ? found_line(record) : ended(r));
    }
  }
}

int run_select() {
  int ddb = 0;
  screen::Dictionary dictionary;
  if (store::open_file(ddb, "DEMO\\DDB.SYS", recmgr::kOpenReadOnly) != 0 ||
      screen::read_dictionary(ddb, screen::dictionary_rec::kContactKey, dictionary) != 0)
    return 2;
  (void)store::close_file(ddb);
  reports::SelectionEditorContext context;
  context.dictionary = &dictionary;
  context.dictionary_file = "DEMO\\DDB.SYS";
  context.code_file = "DEMO\\P3.DAT";
  heading("Selection try: selection editor");
  // The form is drawn first; the editor then works on it.
  reports::draw_selection_form();
  reports::SelectionBlock block;
  const Key k = reports::edit_selection_block(context, block);
  const std::string name = k == terminal::kEsc ? "Esc" : k == terminal::kF10 ? "F10" : k == terminal::kF3 ? "F3" : "F5";
  // Stays on view until one more key is read, because returning from here ends the program.
  status("Ended with " + name + ": " + bytes::trimmed(block.expression()));
  (void)screen::ui().keys->read_key();
  return 0;
}

// N more contacts through the engine in one transaction: a durable write each would take minutes.
int grow(long count) {
  recmgr::PositionBlock pos{};
  std::vector<std::uint8_t> data(kContactBuffer, 0), key(recmgr::kMaxKeyLength, 0);
  const std::string path = (std::filesystem::current_path() / "DEMO" / "P1.DAT").string();
  std::copy(path.begin(), path.end(), key.begin());
  std::uint16_t length = 0;
  if (const std::int16_t status = recmgr::call(recmgr::kOpen, pos, data, length, key, 0); status != 0) {
    std::fprintf(stderr, "selection_try: open DEMO/P1.DAT: status %d\n", status);
    return 2;
  }
  // The open call used this buffer for the path, which must be gone before it serves as a key.
  std::fill(key.begin(), key.end(), 0);
  // The length goes in as the room in the buffer and comes back as the size of the record read.
  length = static_cast<std::uint16_t>(data.size());
  // The first contact is the pattern for the new ones, which differ from it in number and last
  // name. A file with no contact to copy therefore ends with 2.
  if (recmgr::call(recmgr::kGetFirst, pos, data, length, key, 0) != 0) return 2;
  const std::uint16_t record_length = length;  // as Get First answered it
  std::vector<std::uint8_t> none;
  std::uint16_t zero = 0;
  if (recmgr::call(recmgr::kBeginTransaction, pos, none, zero, key, 0) != 0) return 2;
  for (long i = 0; i < count; ++i) {
    char number[16];
    // "G" and a number right-aligned in nine places fill the ten characters of the record number:
    // the first is "G", eight blanks and "1". Counting starts at 1 in each run.
    std::snprintf(number, sizeof number, "G%9ld", i + 1);
    bytes::set_text(data, kRecordNumber, number);
    bytes::set_text(data, kLastName, "Zz Grown");
    // A fresh copy for each insert, because the engine takes the length by reference and may
    // change it.
    std::uint16_t len = record_length;
    if (const std::int16_t status = recmgr::call(recmgr::kInsert, pos, data, len, key, 0); status != 0) {
      std::fprintf(stderr, "selection_try: insert: status %d\n", status);
      return 2;
    }
  }
  zero = 0;
  if (recmgr::call(recmgr::kEndTransaction, pos, none, zero, key, 0) != 0) return 2;
  zero = 0;
  (void)recmgr::call(recmgr::kClose, pos, none, zero, key, 0);
  return 0;
}

}  // namespace

// Ends with 1 for wrong usage or a display that will not open, and 2 when the installation's files
// cannot be used.
int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Comes before the file table and display are set up, as grow needs neither. "grow" without a
  // number falls through to the usage text.
  if (mode == "grow" && argc > 2) return grow(std::atol(argv[2]));
  if (mode != "lookup" && mode != "select") {
    std::fprintf(stderr, "usage: selection_try lookup | select | grow N\n");
    return 1;
  }
  // Checked while the terminal is still in its normal state, so the message can be read.
  if (store::init_file_table() != 0) {
    std::fprintf(stderr, "selection_try: no BTPARMS.SYS here: run it in an installation\n");
    return 2;
  }
  screen::set_message_file("MESSAGES.SYS");
  std::string error;
  auto display = terminal::NcursesDisplay::open({}, error);
  if (!display) {
    std::fprintf(stderr, "selection_try: %s\n", error.c_str());
    return 1;
  }
  // The display is released by hand because std::exit() does not destroy the locals of main().
  // Files are closed first, then the terminal is given back, and the exit status tells the cause.
  terminal::set_termination_handler([&display](terminal::TerminationCause cause) {
    store::close_all_files().ignore();
    display.reset();
    std::exit(terminal::termination_exit_status(cause));
  });
  terminal::Screen cells;
  // Display, cells, keyboard and input refer to one another in this order. Locals are destroyed in
  // reverse, so none outlives what it refers to.
  terminal::Keyboard keyboard(*display, &cells);
  KeyboardInput input(keyboard);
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
  // Has to come before either command runs, since heading(), status() and the key reads go through
  // screen::ui().
  screen::install(context);
  // The result is held so that files a command left open, on success or on failure, are closed
  // before the program returns it.
  const int result = mode == "lookup" ? run_lookup() : run_select();
  store::close_all_files().ignore();
  return result;
}
