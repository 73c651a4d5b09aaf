// The field listing and picker of the data dictionary (list_fields, declared in dictionary.h).
//
// Fields are listed a page at a time, each line with a letter (A for a page's first line); the user
// chooses a field by its letter. Between pages message 19 waits (Esc ends, PgUp goes back a page,
// a letter chooses, anything else goes on); after the last field message 73 waits (PgUp goes back,
// a letter chooses, anything else ends). A key pressed while a page is being listed stops the
// listing there, is dropped, and brings up message 19 at once, so a long listing can be cut short.
// Whatever was under the listing is put back before the answer is returned.
#include <algorithm>
#include <string>

#include "platform/recmgr/recmgr.h"
#include "screen/output/checked_format.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"
#include "store/record_file.h"

namespace screen {
namespace {

// Full listing.
constexpr int kFullTop = 4;
constexpr int kFullBottom = 20;
constexpr int kFullFirstLine = 5;
constexpr int kFullLines = 16;
constexpr int kFullColumn = 2;
constexpr int kLengthColumn = 58;
// Picker.
constexpr int kPickerRow = 4;
constexpr int kPickerLines = 17;
constexpr int kPickerWidth = 23;
constexpr int kPickerRightColumn = 42;
constexpr int kPickerLeftColumn = 3;
constexpr int kCursorMiddle = 40;

struct Layout {
  bool full = false;
  int first_row = 0;
  int column = 0;       // of the area cleared between pages
  int text_column = 0;  // where a line's letter stands
  int lines = 0;        // a page
  int width = 0;        // of the area cleared between pages
};

bool is_coded(const FieldDefinition& f, int dictionary_file) {
  if (f.is_type(FieldType::coded) || f.is_type(FieldType::coded_upper)) return true;
  if (dictionary_file == 0) return false;
  if (f.is_type(FieldType::alpha_upper) || f.is_type(FieldType::zoned))
    return listed_as_coded(dictionary_file, f.name);
  return false;
}

void draw_line(const Layout& layout, int line, const FieldDefinition& f, int number_offset, int dictionary_file) {
  Context& c = ui();
  const std::uint8_t normal = c.colours.on_fill(c.colours.normal);
  const std::uint8_t highlight = c.colours.on_fill(c.colours.highlight);
  const int row = layout.first_row + line;
  int column = layout.text_column;
  const char letter = static_cast<char>('A' + line);
  column += c.cells->write_text(row, column, format_message("%c ", {letter}), normal);
  column += c.cells->write_text(row, column, format_message("[%3d] %-10.15s", {f.number + number_offset, f.name}),
                                highlight);
  if (!layout.full) return;
  std::string type = field_type_name(f.type, c.national);
  if (is_coded(f, dictionary_file)) type += ", Coded";
  c.cells->write_text(row, column, format_message("   %s", {type}), normal);
  c.cells->write_text(row, kLengthColumn, format_message("%2d", {listed_length(f, c.national)}), normal);
}

void clear_lines(const Layout& layout) {
  Context& c = ui();
  c.cells->clear({layout.first_row, layout.column, layout.lines, layout.width}, c.colours.fill());
}

// The line a key chooses on a page of `listed` lines, or -1.
int chosen_line(terminal::Key key, int listed) {
  if (key > 0xFF) return -1;
  char k = static_cast<char>(key);
  if (k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
  const int line = k - 'A';
  return (line >= 0 && line < listed) ? line : -1;
}

}  // namespace

int list_fields(const Dictionary& dictionary, int first, int end, int number_offset,
                std::string_view dictionary_file, bool full) {
  Context& c = ui();
  first = std::max(first, 0);
  end = std::min(end, dictionary.field_count());

  Layout layout;
  layout.full = full;
  SavedRegion saved;
  int window_column = 0;
  if (full) {
    layout.first_row = kFullFirstLine;
    layout.column = 0;
    layout.text_column = kFullColumn;
    layout.lines = kFullLines;
    layout.width = terminal::kScreenColumns;
    if (save_region({kFullTop, 0, kFullBottom - kFullTop + 1, terminal::kScreenColumns}, saved) != 0) {
      message_box(kMsgNoMemory);
      return 0;
    }
  } else {
    window_column = c.cells->cursor().column < kCursorMiddle ? kPickerRightColumn : kPickerLeftColumn;
    layout.first_row = kPickerRow;
    layout.column = window_column;
    layout.text_column = window_column;
    layout.lines = kPickerLines;
    layout.width = kPickerWidth;
    const terminal::Rect area = window_area({kPickerRow, window_column, kPickerLines, kPickerWidth});
    if (save_region(area, saved) != 0) {
      message_box(kMsgNoMemory);
      return 0;
    }
  }

  if (full) {
    const std::uint8_t normal = c.colours.on_fill(c.colours.normal);
    c.cells->clear({kFullTop, 0, kFullBottom - kFullTop + 1, terminal::kScreenColumns}, c.colours.fill());
    c.cells->write_text(kFullTop, 4, "Field", normal);
    c.cells->write_text(kFullTop, 10, "Description       Type", normal);
    c.cells->write_text(kFullTop, 56, "Length", normal);
  } else {
    block_window({kPickerRow, window_column, kPickerLines, kPickerWidth}, "Fields");
  }
  // Only the full listing tells coded fields, so only it needs the dictionary file.
  int file = 0;
  bool opened_here = false;
  if (full) {
    const std::int16_t status = store::open_file(file, dictionary_file, recmgr::kOpenReadOnly);
    opened_here = status == 0;
    if (status != 0 && status != store::kAlreadyOpen) file = 0;
  }
  // The page's letters count from page_start, and PgUp goes back a page from it.
  int choice = 0;
  int page_start = first;
  for (;;) {
    clear_lines(layout);
    int n = page_start;
    int listed = 0;
    while (n < end && listed < layout.lines) {
      draw_line(layout, listed, dictionary.field(n), number_offset, file);
      ++n;
      ++listed;
      if (c.keys->key_ready()) {
        c.keys->read_key();  // dropped: it only asked to stop
        break;
      }
    }
    const bool at_end = n >= end;
    const terminal::Key key = message_box(at_end ? kMsgListEnd : kMsgListMore);
    const int line = chosen_line(key, listed);
    if (line >= 0) {
      choice = page_start + line + number_offset;
      break;
    }
    if (key == terminal::kPgUp) {
      page_start = std::max(first, page_start - layout.lines);
      continue;
    }
    if (at_end || key == terminal::kEsc) break;
    page_start = n;
  }

  if (opened_here) store::close_file(file).ignore();  // opened read-only: its close loses nothing
  restore_region(saved);
  return choice;
}

}  // namespace screen
