// One record byte by byte (see record_view.h).
#include "programs/tabspy/record_view.h"

#include <algorithm>
#include <string>

#include "platform/bytes/record_bytes.h"
#include "screen/output/checked_format.h"
#include "screen/output/wait_key.h"

namespace tabspy {
namespace {

constexpr std::string_view kRuler = "0....+....1....+....2....+....3....+....4....+....5....+....";
constexpr std::string_view kContinue = "<Return> to continue: ";
// Six lines of two rows each fill rows 7 to 18 on the first page and 8 to 19 on later ones, which
// keeps row 20 free for the prompt.
constexpr int kFirstDataRow = 7;
constexpr int kLaterDataRow = 8;
constexpr int kDataColumn = 12;
constexpr int kOffsetColumn = 4;

// Everything else goes to hexadecimal, punctuation and bytes from 0x80 up included, so no control
// byte reaches the screen as a character.
bool shown_as_itself(std::uint8_t c) {
  return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Answers the key pressed.
terminal::Key pause(const Browser& b) {
  clear_rows(b, kNoticeRow, kNoticeRow);
  write(kNoticeRow, 2, kContinue, normal());
  return screen::wait_key(kNoticeRow, 2 + static_cast<int>(kContinue.size()));
}

// A line takes two rows, the second only for low digits, so the caller must step by two.
void show_line(int row, std::size_t offset, std::span<const std::uint8_t> line) {
  terminal::Screen& cells = *screen::ui().cells;
  const std::uint8_t attr = highlight();
  cells.write_text(row, kOffsetColumn, std::to_string(offset), attr);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const int column = kDataColumn + static_cast<int>(i);
    const std::uint8_t c = line[i];
    if (shown_as_itself(c)) {
      cells.set_cell(row, column, {static_cast<char>(c), attr});
    } else {
      // Padding to two digits makes sure both cells have a character: byte 0x0A gives 0 above A.
      const std::string hex = screen::format_message("%02X", {static_cast<unsigned>(c)});
      cells.set_cell(row, column, {hex[0], attr});
      cells.set_cell(row + 1, column, {hex[1], attr});
    }
  }
}

}  // namespace

void show_record(const Browser& b, std::string_view key, std::span<const std::uint8_t> record, int status) {
  clear_rows(b, kFirstListRow, kLastListRow);
  const std::size_t length = bytes::record_length_word(record);
  // A key may be padded with zero bytes; the text stops at the first one, or takes the whole key
  // when there is none.
  const std::string key_text(key.substr(0, key.find('\0')));
  screen::ui().cells->clear({kFileRow, 2, 1, terminal::kScreenColumns - 2}, b.fill);
  // Shows the length word as stored, even when it exceeds the buffer; the limit is applied only to
  // the bytes listed below.
  write(kFileRow, 2, screen::format_message("key: %s record length: %4d error: %2d  ", {key_text, length, status}), normal());
  write(kFirstListRow, 2, "offset    " + std::string(kRuler), normal());

  const std::size_t end = std::min(length, record.size());
  // The length counts its own two bytes. A length of 130 in a large enough buffer leaves 128
  // bytes, shown as lines of 60, 60 and 8 at offsets 0, 60 and 120. Lengths of 2 or less give no
  // lines, and the test keeps end - 2 from wrapping round.
  const std::span<const std::uint8_t> data = end > 2 ? record.subspan(2, end - 2) : std::span<const std::uint8_t>{};
  int row = kFirstDataRow;
  int lines = 0;
  for (std::size_t offset = 0; offset < data.size(); offset += kBytesPerLine) {
    // Tested before a line is drawn, so exactly 360 bytes bring only the closing pause.
    if (lines == kLinesPerPage) {
      const terminal::Key key_pressed = pause(b);
      if (key_pressed == 'Q' || key_pressed == 'q') return;
      clear_rows(b, kFirstDataRow, kLastListRow);
      row = kLaterDataRow;
      lines = 0;
    }
    show_line(row, offset, data.subspan(offset, std::min<std::size_t>(kBytesPerLine, data.size() - offset)));
    row += 2;
    ++lines;
  }
  pause(b);
}

}  // namespace tabspy
