// The maintenance screen of a code table.
#include "records/codes/code_maintenance.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "store/data_file.h"
#include "layouts/code_file_layout.h"
#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "records/codes/code_list.h"
#include "records/codes/country_blocks.h"
#include "records/codes/table_form.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_values.h"
#include "screen/editor/text_entry.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"
#include "screen/windows/pick_list.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

using terminal::Key;

// Runs the screen on which a user looks up, edits, deletes and lists the codes of one table.
// CodeScreen::run alternates between two states told apart by shown_: with nothing shown it takes
// a code, and with a record shown it edits the form. enter_code moves to the second state by
// locking and reading the record; clear moves back by unlocking and blanking it. The methods share
// record_, which the form edits in place through pointers_. A code waiting in pending is opened
// without asking the user.
constexpr int kWindowColumn = 15;
constexpr int kWindowRow = 11;
constexpr int kWindowLines = 3;
constexpr int kWindowWidth = 40;
constexpr int kWindowTextColumn = 17;
constexpr int kFirstAddressLineField = 2;
constexpr int kPickedFieldOffset = 21;

// Keeps the database by reference, so it must outlive the screen. dictionary_path_ has to be
// declared before dictionary_file_, which is opened with it.
class CodeScreen {
 public:
  CodeScreen(const CodeDatabase& database, CodeTable table)
      : database_(database),
        table_(std::move(table)),
        dictionary_path_(screen::dictionary_path(database.directory, false)),
        dictionary_file_(dictionary_path_, recmgr::kOpenReadOnly, "open ddb"),
        control_(kControlFile, recmgr::kOpenReadOnly, "open control.sys"),
        help_("HELP.SYS", recmgr::kOpenReadOnly, {}),
        codes_(database_file(database, code_file::kFileName), recmgr::kOpenNormal, "open p3.dat"),
        record_(code_file::kBufferSize, 0) {
    // The form's value offsets count from kFormBase, so the view starts there and not at the start
    // of the record.
    pointers_[0] = bytes::Bytes(record_).subspan(code_file::kFormBase);
  }

  void run();

 private:
  bool is_country() const { return table_.prefix == country_rec::kPrefix; }
  bool is_rep() const { return table_.prefix == rep_code_rec::kPrefix; }
  // The prefix character followed by the code. It is read from record_ on each call, so it must be
  // taken before the record is reset.
  std::string key() const { return std::string(bytes::raw_text(record_, code_file::key)); }
  bytes::Bytes code_value() { return bytes::Bytes(record_).subspan(code_file::code.offset, static_cast<std::size_t>(table_.code_width)); }

  bool load_form();
  void draw();
  void reset_record();
  bool enter_code();
  void clear();
  void save();
  void delete_code();
  std::optional<std::string> ask_next_code();
  void add_field_reference(int field_number);
  std::optional<std::string> neighbour(const std::string& from, bool forward);
  void print_list();

  const CodeDatabase& database_;
  CodeTable table_;
  std::string dictionary_path_;
  store::DataFile dictionary_file_;
  store::DataFile control_;
  store::DataFile help_;
  store::DataFile codes_;
  screen::Dictionary dictionary_;
  std::vector<std::uint8_t> record_;
  // The address block as it was when the code was opened, copied because the form edits record_ in
  // place; save compares with it.
  std::vector<std::uint8_t> block_read_;
  screen::RecordPointers pointers_{};
  KeyLabels labels_;
  bool shown_ = false;
  bool locked_ = false;
  // Whether the record is in the file, so that delete_code knows if there is anything to delete.
  bool existed_ = false;
};

bool CodeScreen::load_form() {
  if (load_table_form(control_.number(), table_) != 0) return false;
  labels_.take_from_form();
  return screen::form_buffer().field_count() > 0;
}

void CodeScreen::draw() {
  screen::draw_form();
  labels_.show(shown_);
  screen::show_values(0, screen::kToLastField, pointers_);
}

// The zero fill wipes the prefix too, so it is put back: key() and the search for a neighbour
// depend on it.
void CodeScreen::reset_record() {
  std::fill(record_.begin(), record_.end(), 0);
  screen::reset_values(0, screen::kToLastField, pointers_);
  record_[code_file::kPrefix] = static_cast<std::uint8_t>(table_.prefix);
  bytes::set_text(record_, code_file::code, "");
}

// A code typed or chosen: locked, then read or begun. False when there is nothing to show.
bool CodeScreen::enter_code() {
  if (bytes::blank_or_nul(bytes::raw_text(record_, code_file::code))) return false;
  const std::string k = key();
  const int file = codes_.number();
  // Locked before it is read, so that the copy being edited is not changed by another user between
  // the read and the save.
  if (store::check_io("lock", file, store::lock_record(file, k)) == recmgr::kRecordInUse) {
    screen::message_box(kMsgCodeLocked);
    return false;
  }
  locked_ = true;
  // Read into a buffer of its own, so that a failed read leaves the typed code in record_ for the
  // new record.
  std::vector<std::uint8_t> stored(code_file::kBufferSize, 0);
  existed_ = store::check_io("read", file, store::read_record(file, k, stored)) == 0;
  if (existed_) {
    record_ = stored;
    // The assignment can move the vector's bytes, so the view is taken again.
    pointers_[0] = bytes::Bytes(record_).subspan(code_file::kFormBase);
    const std::uint16_t length = bytes::record_length_word(record_);
    // The blanks start at the stored length or at kPlainLength, whichever is higher, so the plain
    // part of the record is left alone.
    if (is_rep() && length < rep_code_rec::kLength) {
      bytes::put_u16(record_, code_file::kLengthWord, static_cast<std::uint16_t>(rep_code_rec::kLength));
      // Records from before the representative's details: the name is the description.
      std::fill(record_.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(length, code_file::kPlainLength)),
                record_.begin() + static_cast<std::ptrdiff_t>(rep_code_rec::kLength), ' ');
      bytes::set_text(record_, rep_code_rec::name, bytes::text(record_, code_file::description));
    }
  } else {
    // Starts at field 1 because field 0 holds the code just entered.
    screen::reset_values(1, screen::kToLastField, pointers_);
    bytes::put_u16(record_, code_file::kLengthWord, static_cast<std::uint16_t>(table_.record_length));
  }
  // A record too short for its table (from an older or damaged file) is kept whole at its table's
  // length, so that what is typed into its fields is saved with it.
  if (existed_ && bytes::record_length_word(record_) < table_.record_length)
    bytes::put_u16(record_, code_file::kLengthWord, static_cast<std::uint16_t>(table_.record_length));
  if (is_country()) bytes::put_u16(record_, code_file::kLengthWord, static_cast<std::uint16_t>(country_rec::kLength));
  const auto block = bytes::raw_text(record_, country_rec::address_block);
  block_read_.assign(block.begin(), block.end());
  shown_ = true;
  labels_.show(true);
  screen::show_values(0, screen::kToLastField, pointers_);
  return true;
}

void CodeScreen::clear() {
  // key() is read from the record, so the unlock has to come before reset_record.
  if (locked_) store::check_io("unlock", codes_.number(), store::unlock_record(codes_.number(), key()));
  locked_ = false;
  shown_ = false;
  reset_record();
  labels_.show(false);
  screen::show_values(0, screen::kToLastField, pointers_);
}

void CodeScreen::save() {
  const int file = codes_.number();
  // The first 20 characters of the name go into the description, which the printed list and the F7
  // lookup use; a name of 30 loses its last 10 there.
  if (is_rep()) bytes::set_text(record_, code_file::description, bytes::raw_text(record_, rep_code_rec::name).substr(0, 20));
  if (is_country()) bytes::put_u16(record_, code_file::kLengthWord, static_cast<std::uint16_t>(country_rec::kLength));
  const std::string k = key();
  store::check_io("write", file, store::write_record(file, k, record_));
  store::check_io("unlock", file, store::unlock_record(file, k));
  // Dropped here so that the clear that follows a save does not unlock a second time.
  locked_ = false;
  existed_ = true;
  if (is_country()) {
    const auto block = bytes::raw_text(record_, country_rec::address_block);
    // The user is asked only when the block differs from the one held when the code was opened, so
    // saving other changes to a country raises no question.
    if (!std::equal(block.begin(), block.end(), block_read_.begin(), block_read_.end()) && confirm_copy_address_block())
      (void)copy_address_block(file, bytes::ConstBytes(record_).subspan(country_rec::address_block.offset,
                                                                         country_rec::address_block.width));
  }
}

void CodeScreen::delete_code() {
  const Key answer = screen::message_box(kMsgConfirmDelete);
  if (answer != 'Y' && answer != 'y') return;
  // A code that was never saved is only the layer's placeholder, which the unlock removes.
  if (existed_) store::check_io("delete", codes_.number(), store::delete_record(codes_.number(), key()));
  clear();
}

// The window after a save: a code typed there is the next one.
std::optional<std::string> CodeScreen::ask_next_code() {
  screen::SavedRegion saved;
  const terminal::Rect area = screen::window_area({kWindowRow, kWindowColumn, kWindowLines, kWindowWidth});
  (void)screen::save_region(area, saved);
  screen::line_window({kWindowRow, kWindowColumn, kWindowLines, kWindowWidth}, "");
  const screen::Attributes& c = screen::ui().colours;
  terminal::Screen& cells = *screen::ui().cells;
  cells.write_text(kWindowRow, kWindowTextColumn, "Enter a new", c.on_fill(c.normal));
  const std::string prompt = table_.singular + " Code:";
  cells.write_text(kWindowRow + 1, kWindowTextColumn, prompt, c.on_fill(c.normal));
  std::string code(static_cast<std::size_t>(table_.code_width), ' ');
  // The entry starts one blank after the prompt, but moves left if it would pass the window: a
  // prompt of 30 characters gives 17 + 30 + 1 = 48, while a code of 10 must start at 15 + 40 - 10
  // = 45.
  const int column = std::min(kWindowTextColumn + static_cast<int>(prompt.size()) + 1,
                              kWindowColumn + kWindowWidth - table_.code_width);
  const Key key = screen::enter_text(code, kWindowRow + 1, column, table_.code_width, table_.zoned ? 'Z' : 'A');
  // Restored before the answer is judged, so the window also goes away on Esc.
  screen::restore_region(saved);
  if (key == terminal::kEsc || bytes::blank_or_nul(code)) return std::nullopt;
  return code;
}

// Appends the number of a chosen field, such as [23], to the address line being edited. A
// reference that does not fit in the rest of the line is left out whole, since a cut one would no
// longer name the field.
void CodeScreen::add_field_reference(int field_number) {
  const screen::FieldDescriptor field = screen::form_buffer().field(field_number);
  const std::size_t at = code_file::kFormBase + field.value_offset();
  const bytes::Field line{at, country_rec::kTemplateWidth};
  if (!bytes::fits(record_, at, line.width)) return;
  const int chosen = screen::list_fields(dictionary_, 0, dictionary_.field_count(), kPickedFieldOffset,
                                         dictionary_path_, false);
  if (chosen == 0) return;
  std::string text(bytes::text(record_, line));
  const std::string reference = "[" + std::to_string(chosen) + "]";
  if (text.size() + reference.size() <= line.width) bytes::set_text(record_, line, text + reference);
  screen::show_values(0, screen::kToLastField, pointers_);
}

// The code after (or before) `from` in the table, in key order.
std::optional<std::string> CodeScreen::neighbour(const std::string& from, bool forward) {
  const int file = codes_.number();
  std::string start = from;
  // With no code to start from, the search begins at the bare prefix, so PgDn on an empty screen
  // leads to the table's first code.
  if (bytes::blank_or_nul(start.substr(1))) start = std::string(1, table_.prefix);
  std::int16_t status = store::start_read(file, 0, start);
  if (status != 4) store::check_io("read", file, status);
  std::vector<std::uint8_t> rec(code_file::kBufferSize, 0);
  // The first read can return the starting code itself, and the second then moves past it. If that
  // code is not in the file, the first read already gives the neighbour: with A and C stored,
  // going forward from B stops at C.
  for (int step = 0; step < 2; ++step) {
    status = store::check_io("read", file, forward ? store::read_forward(file, 0, rec) : store::read_backward(file, 0, rec));
    if (status != 0 || rec[code_file::kPrefix] != static_cast<std::uint8_t>(table_.prefix)) return std::nullopt;
    if (bytes::raw_text(rec, code_file::key) != std::string_view(from)) break;
  }
  if (bytes::raw_text(rec, code_file::key) == std::string_view(from)) return std::nullopt;
  return std::string(bytes::raw_text(rec, code_file::code));
}

// An open record stays in memory, and locked, while the list runs. The choice form has replaced
// this table's form in the shared buffer, so the form is loaded again before it is drawn.
void CodeScreen::print_list() {
  print_code_list(control_.number(), codes_.number(), database_, table_);
  (void)load_form();
  draw();
}

void CodeScreen::run() {
  if (!control_.is_open() || !codes_.is_open() || !load_form()) return;
  if (dictionary_file_.is_open()) {
    const std::int16_t status =
        screen::read_dictionary(dictionary_file_.number(), screen::dictionary_rec::kContactKey, dictionary_);
    // These two statuses are not reported. The dictionary serves only the field list behind F7,
    // and codes can be edited without it.
    if (status != screen::kDictionaryBadFieldCount && status != screen::kDictionaryPastRecord)
      store::check_io("read", dictionary_file_.number(), status);
  }
  reset_record();
  draw();
  std::optional<std::string> pending;
  int current = 1;
  for (;;) {
    if (!shown_) {
      // A pending code is treated like one typed and ended with Enter.
      Key pressed = terminal::kEnter;
      if (pending) {
        bytes::set_text(record_, code_file::code, *pending);
        pending.reset();
      } else {
        const screen::FieldDescriptor code = screen::form_buffer().field(0);
        pressed = screen::edit_field(code, pointers_, code.row(), code.column());
      }
      if (pressed == terminal::kEsc || pressed == terminal::kF10) return;
      if (pressed == terminal::kF2 || pressed == terminal::kF6) continue;
      if (pressed == terminal::kF8) {
        print_list();
        continue;
      }
      if (pressed == terminal::kPgDn || pressed == terminal::kPgUp) {
        const std::string from = key();
        pending = neighbour(from, pressed == terminal::kPgDn);
        if (!pending) screen::message_box(kMsgNoMoreCodes);
        continue;
      }
      if (pressed == terminal::kF7) {
        screen::LookupSpec spec;
        spec.file = std::string(code_file::kFileName);
        spec.prefix = std::string(1, table_.prefix);
        spec.description_offset = static_cast<int>(code_file::description.offset);
        spec.description_length = static_cast<int>(code_file::description.width);
        Key ending = 0;
        (void)screen::pick_from_list(spec, code_value(), table_.code_width, table_.singular, ending);
        screen::show_values(0, screen::kToLastField, pointers_);
        // Leaving the pick list in another way goes back to the code field; Enter opens the code
        // at once.
        if (ending != terminal::kEnter) continue;
      }
      if (enter_code()) current = 1;
      continue;
    }

    int left = current, next = current;
    const Key pressed = screen::edit_form(1, 0, current, left, next, pointers_);
    current = next;
    if (pressed == terminal::kEsc) {
      clear();
    } else if (pressed == terminal::kF2) {
      delete_code();
    } else if (pressed == terminal::kF6) {
      save();
      clear();
      pending = ask_next_code();
    } else if (pressed == terminal::kF7) {
      if (is_country() && left >= kFirstAddressLineField) add_field_reference(left);
      // left is the field in which the key was pressed, so the user comes back to the same line.
      current = left;
    } else if (pressed == terminal::kF8) {
      print_list();
    } else if (pressed == terminal::kF10 || pressed == terminal::kPgDn || pressed == terminal::kPgUp) {
      // Taken before clear blanks the record, since the neighbour is sought from this key.
      const std::string from = key();
      save();
      clear();
      // F10 here only saves and puts the code away; leaving the screen takes another F10 or Esc at
      // the code field.
      if (pressed == terminal::kF10) continue;
      pending = neighbour(from, pressed == terminal::kPgDn);
      if (!pending) {
        screen::message_box(kMsgNoMoreCodes);
        pending = from.substr(1);  // stays on the code it came from
      }
    }
  }
}

}  // namespace

// A number without a table returns before any file is opened.
void maintain_codes(const CodeDatabase& database, int number) {
  CodeTable table = code_table(database, number);
  if (!table.valid()) return;
  CodeScreen screen(database, std::move(table));
  screen.run();
}

// Item 2 gives table 2 in the first group and kFirstUserTable + 2 in the second; a negative item
// counts as 0.
int table_of_menu_item(int group, int item) {
  if (item < 0) item = 0;
  return group == 2 ? kFirstUserTable + item : item;
}

}  // namespace records
