// The multi-line editor; see multi_line_editor.h.
#include "screen/editor/multi_line_editor.h"

#include "screen/editor/entry_checks.h"
#include "screen/editor/line_block.h"
#include "screen/output/screen_context.h"
#include "screen/editor/text_entry.h"
#include "screen/output/wait_key.h"

namespace screen {
namespace {

using terminal::Key;

// Runs the key loop of the multi-line editor on a LineBlock: edit draws the block, waits for a
// key, applies it to the cursor or the text, and repeats until a key leaves. Changes go straight
// into the caller's bytes, so leaving with Esc does not undo them. The cursor is kept relative to
// the block, and the top row and left column are added only for the screen. The block must have at
// least one line, which edit_lines checks before building the editor.
class LinesEditor {
 public:
  LinesEditor(LineBlock& block, int left_column, int top_row)
      : block_(block), left_(left_column), top_(top_row), last_line_(block.lines() - 1),
        last_column_(block.width() - 1) {}

  Key run() {
    const Key key = edit();
    for (int n = 0; n < block_.lines(); ++n) detail::draw_value(top_ + n, left_, block_.line(n));
    return key;
  }

 private:
  Key edit() {
    const NationalSettings& national = ui().national;
    for (;;) {
      draw();
      const Key key = wait_key(top_ + line_, left_ + column_);
      switch (key) {
        case terminal::kBackspace:
          // At the block's first position the editor ends before anything is blanked.
          if (!back()) return terminal::kLeft;
          block_.put(line_, column_, ' ');
          continue;
        case terminal::kLeft:
          if (!back()) return terminal::kLeft;
          continue;
        case terminal::kRight:
          if (!forward()) return terminal::kEnter;
          continue;
        case terminal::kUp:
          if (line_ == 0) return terminal::kLeft;
          --line_;
          continue;
        case terminal::kDown:
        case terminal::kEnter:
          if (line_ == last_line_) return terminal::kEnter;
          ++line_;
          if (key == terminal::kEnter) column_ = 0;
          continue;
        case terminal::kTab: {
          // From column 7 this gives (7 / 5 + 1) * 5 = 10; in a block 10 wide the last column is
          // 9, so the cursor goes to the next line instead.
          const int next = (column_ / kLineTabStep + 1) * kLineTabStep;
          if (next <= last_column_) column_ = next;
          else if (!next_line()) return terminal::kEnter;
          continue;
        }
        case terminal::kShiftTab:
          if (column_ > 0) {
            // Taking 1 off first makes a cursor already on a stop go to the one before: column 10
            // gives 5, and so does column 7.
            column_ = (column_ - 1) / kLineTabStep * kLineTabStep;
          } else {
            if (line_ == 0) return terminal::kLeft;
            --line_;
            column_ = last_column_ / kLineTabStep * kLineTabStep;
          }
          continue;
        case terminal::kDel: block_.delete_at(line_, column_); continue;
        case terminal::kIns: block_.insert_blank(line_, column_); continue;
        case terminal::kAltS: block_.split(line_, column_); continue;
        case terminal::kAltJ:
          // reflow also answers false on a blank line, where there is nothing to lay out, so that
          // case stays silent.
          if (!block_.reflow(line_) && !block_.blank(line_) && ui().keys != nullptr) ui().keys->bell();
          continue;
        case terminal::kEsc: return key;
        default: break;
      }
      const TypedKey typed = typed_key(key, 'a', {}, national);
      if (typed.use == KeyUse::end) return key;
      if (typed.use != KeyUse::store) continue;
      if (column_ == last_column_ && typed.stored != ' ') {
        // A wrap moves the cursor before the character is stored, so it lands right behind its
        // word on the next line. Without a wrap it replaces the one in the last column.
        if (const int at = block_.wrap_word(line_); at >= 0) {
          ++line_;
          column_ = at;
        }
      }
      block_.put(line_, column_, typed.stored);
      // The character is already stored here, so one typed at the very last position is kept
      // although the editor ends.
      if (!forward()) return terminal::kEnter;
    }
  }

  // One character left, to the end of the line above from the first column; false at the start.
  bool back() {
    if (column_ > 0) {
      --column_;
      return true;
    }
    if (line_ == 0) return false;
    --line_;
    column_ = last_column_;
    return true;
  }

  // One character right, to the next line from the last column; false at the end.
  bool forward() {
    if (column_ < last_column_) {
      ++column_;
      return true;
    }
    return next_line();
  }

  bool next_line() {
    if (line_ == last_line_) return false;
    ++line_;
    column_ = 0;
    return true;
  }

  void draw() const {
    Context& c = ui();
    for (int n = 0; n < block_.lines(); ++n) c.cells->write_text(top_ + n, left_, block_.line(n), c.colours.highlight);
    // Drawn after the lines, which would otherwise cover the cursor's cell with the plain
    // highlight.
    c.cells->set_cell(top_ + line_, left_ + column_,
                      {static_cast<char>(block_.at(line_, column_)), c.colours.on_fill(c.colours.highlight)});
    c.cells->set_cursor(top_ + line_, left_ + column_);
  }

  LineBlock& block_;
  int left_;
  int top_;
  int last_line_;
  int last_column_;
  int line_ = 0;
  int column_ = 0;
};

}  // namespace

terminal::Key edit_lines(bytes::Bytes text, const terminal::Rect& area) {
  LineBlock block(text, area.height, area.width);
  if (block.empty()) return wait_key(area.row, area.column);
  // Changes the text itself, so the blanks remain even when the first key ends the editor.
  block.blank_controls();
  return LinesEditor(block, area.column, area.row).run();
}

}  // namespace screen
