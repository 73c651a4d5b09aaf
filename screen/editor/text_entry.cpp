// The text entry routine; see text_entry.h.
#include "screen/editor/text_entry.h"

#include <algorithm>

#include "screen/editor/entry_checks.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace screen {
namespace {

using terminal::Key;

// Runs a keyboard loop over a caller's buffer, showing part of it in a window that follows the
// cursor. Both enter_text overloads end in TextEntry::run, which prepares the buffer and marker,
// hands control to edit until a key ends the entry, then tidies the text and redraws it at rest.
// Edits go directly into the caller's bytes, so Esc does not undo them. The drawing helpers and
// right_justify also stand alone.
constexpr int kTabStep = 5;

// One object serves one entry. While keys are read, first_ <= cursor_ < first_ + length_ <=
// width_, which keeps window_text inside the buffer.
class TextEntry {
 public:
  TextEntry(bytes::Bytes buffer, int row, int column, int length, char type, std::string_view allowed, bool shown)
      : buffer_(buffer),
        width_(static_cast<int>(buffer.size())),
        length_(std::clamp(length, 1, std::max(width_, 1))),
        row_(row),
        column_(column),
        type_(type),
        allowed_(allowed),
        shown_(shown) {}

  Key run() {
    const Context& c = ui();
    for (auto& b : buffer_)
      if (b < 0x20) b = ' ';
    show_clock();
    // Returning here keeps the code below from indexing an empty buffer or calling back() on it.
    if (width_ == 0) return wait_key(row_, column_);

    const bool marker = width_ > length_;
    const int marker_column = std::min(column_ + length_, terminal::kScreenColumns - 1);
    terminal::Cell covered;
    if (marker) {
      covered = c.cells->cell(row_, marker_column);
      c.cells->set_cell(row_, marker_column, {static_cast<char>(kMarkerCharacter), c.colours.on_fill(c.colours.normal)});
    }
    const Key key = edit(c.national);
    if (type_ == 'Z' || type_ == 'z') right_justify(buffer_);
    // The covered cell goes back before the value is drawn, because at the screen's right edge the
    // clamped marker column can fall inside the window.
    if (marker) c.cells->set_cell(row_, marker_column, covered);
    first_ = 0;
    std::string rest = shown_ ? window_text(false) : std::string(static_cast<std::size_t>(length_), ' ');
    detail::draw_value(row_, column_, rest);
    return key;
  }

 private:
  Key edit(const NationalSettings& national) {
    for (;;) {
      if (cursor_ < first_) first_ = cursor_;
      // Scrolls just far enough to show the cursor: with length_ 10 and cursor_ 10, first_ becomes
      // 1 and the window covers positions 1 to 10.
      if (cursor_ >= first_ + length_) first_ = cursor_ - length_ + 1;
      detail::draw_entry_window(row_, column_, window_text(true), cursor_ - first_);
      const Key key = wait_key(row_, column_ + cursor_ - first_);
      switch (key) {
        case terminal::kBackspace:
          if (cursor_ == 0) return terminal::kLeft;
          --cursor_;
          delete_at(cursor_);
          continue;
        case terminal::kDel: delete_at(cursor_); continue;
        case terminal::kIns: insert_blank(cursor_); continue;
        case terminal::kTab:
          // With a width of 20, Tab moves from 14 to 19 but ends the entry from 15.
          if (cursor_ == 0 || cursor_ + kTabStep >= width_) return key;
          cursor_ += kTabStep;
          continue;
        case terminal::kShiftTab:
          if (cursor_ == 0) return key;
          if (cursor_ < kTabStep) return terminal::kLeft;
          cursor_ -= kTabStep;
          continue;
        case terminal::kLeft:
          if (cursor_ == 0) return key;
          --cursor_;
          continue;
        case terminal::kRight:
          if (cursor_ == width_ - 1) return key;
          ++cursor_;
          continue;
        case terminal::kEnter:
          // On a fresh entry both positions are 0, so Enter alone keeps the text.
          if (cursor_ != first_) std::fill(buffer_.begin() + cursor_, buffer_.end(), std::uint8_t{' '});
          return key;
        case terminal::kEsc: return key;
        default: break;
      }
      const TypedKey typed = typed_key(key, type_, allowed_, national);
      if (typed.use == KeyUse::end) return key;
      if (typed.use == KeyUse::store) {
        buffer_[static_cast<std::size_t>(cursor_)] = typed.stored;
        // Returns directly rather than through the Enter case, whose fill would blank the
        // character just stored.
        if (cursor_ == width_ - 1) return terminal::kEnter;
        ++cursor_;
      }
    }
  }

  void delete_at(int at) {
    // Closes the gap leftward: "ABCD" at 1 becomes "ACD ".
    std::copy(buffer_.begin() + at + 1, buffer_.end(), buffer_.begin() + at);
    buffer_.back() = ' ';
  }

  void insert_blank(int at) {
    // Copies from the right end because the ranges overlap; the last character is lost, so "ABCD"
    // at 1 becomes "A BC".
    std::copy_backward(buffer_.begin() + at, buffer_.end() - 1, buffer_.end());
    buffer_[static_cast<std::size_t>(at)] = ' ';
  }

  // The window's characters; while editing, trailing blanks as "_" and hidden characters as "*".
  std::string window_text(bool editing) const {
    // Ends up one past the last nonblank, so inner blanks stay distinct from the trailing ones.
    int end = width_;
    while (end > 0 && buffer_[static_cast<std::size_t>(end - 1)] == ' ') --end;
    std::string text;
    for (int i = first_; i < first_ + length_; ++i) {
      const char ch = static_cast<char>(buffer_[static_cast<std::size_t>(i)]);
      if (!editing) text += ch;
      else if (i >= end || (i == cursor_ && ch == ' ')) text += '_';
      else text += shown_ ? ch : '*';
    }
    return text;
  }

  bytes::Bytes buffer_;
  int width_;
  int length_;
  int row_;
  int column_;
  char type_;
  std::string_view allowed_;
  bool shown_;
  int cursor_ = 0;
  int first_ = 0;  // the buffer position in the window's first column
};

}  // namespace

terminal::Key enter_text(bytes::Bytes buffer, int row, int column, int length, char type, std::string_view allowed,
                         bool shown) {
  return TextEntry(buffer, row, column, length, type, allowed, shown).run();
}

terminal::Key enter_text(std::string& buffer, int row, int column, int length, char type, std::string_view allowed,
                         bool shown) {
  // The span views the string's own characters, so its size stays fixed during the entry.
  bytes::Bytes bytes(reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size());
  return enter_text(bytes, row, column, length, type, allowed, shown);
}

void right_justify(bytes::Bytes text) {
  auto begin = std::find_if(text.begin(), text.end(), [](std::uint8_t b) { return b != ' '; });
  // An all-blank text stops here; past this point a nonblank exists, which ends the trimming loop
  // below.
  if (begin == text.end()) return;
  auto end = text.end();
  while (*(end - 1) == ' ') --end;
  // "12 3  " becomes "  12 3": moved marks where the shifted text starts, and everything before it
  // is blanked.
  const auto moved = std::copy_backward(begin, end, text.end());
  std::fill(text.begin(), moved, std::uint8_t{' '});
}

namespace detail {

void draw_entry_window(int row, int column, std::string_view text, int cursor) {
  Context& c = ui();
  c.cells->write_text(row, column, text, c.colours.highlight);
  if (cursor >= 0 && cursor < static_cast<int>(text.size()))
    c.cells->set_cell(row, column + cursor,
                      {text[static_cast<std::size_t>(cursor)], c.colours.on_fill(c.colours.highlight)});
  c.cells->set_cursor(row, column + cursor);
}

void draw_value(int row, int column, std::string_view text) {
  Context& c = ui();
  c.cells->write_text(row, column, text, c.colours.on_fill(c.colours.highlight));
}

}  // namespace detail
}  // namespace screen
