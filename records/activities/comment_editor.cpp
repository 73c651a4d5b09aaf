// The keys of the comment editor; see comment_editor.h.
#include "records/activities/comment_editor.h"

#include <algorithm>

#include "platform/bytes/text.h"
#include "records/activities/paragraph_format.h"

namespace records::activities {

namespace {

namespace k = terminal;
constexpr std::size_t kLines = activity_rec::kCommentLines;
constexpr std::size_t kWidth = activity_rec::kCommentWidth;

bool printable(k::Key key) { return key >= 32 && key <= 255 && key != 127; }

}  // namespace

void CommentEditor::keep_in_window() {
  if (line_ < top_) top_ = line_;
  if (line_ >= top_ + kWindowLines) top_ = line_ + 1 - kWindowLines;
}

void CommentEditor::go_to(std::size_t line, std::size_t column) {
  line_ = std::min(line, kLines - 1);
  column_ = std::min(column, kWidth - 1);
  keep_in_window();
}

// The shift overwrites the last line, so it is refused while that line holds text. It copies from
// the bottom up; the other direction would spread one line over those below it.
bool CommentEditor::insert_blank_line(std::size_t at) {
  if (!comment_line_blank(comment_[kLines - 1]) || at >= kLines) return false;
  for (std::size_t i = kLines - 1; i > at; --i) comment_[i] = comment_[i - 1];
  comment_[at] = comment_line("");
  return true;
}

void CommentEditor::delete_line(std::size_t at) {
  for (std::size_t i = at; i + 1 < kLines; ++i) comment_[i] = comment_[i + 1];
  comment_[kLines - 1] = comment_line("");
}

void CommentEditor::type(char c) {
  std::string& text = comment_[line_];
  text[column_] = c;
  if (column_ + 1 < kWidth) {
    ++column_;
    return;
  }
  // The last column: the word being typed goes on with the next line.
  if (line_ + 1 >= kLines) return;
  // start is where the carried word begins; kWidth means nothing is carried, as after a typed
  // blank. With "plan" in columns 74 to 77 the last blank is at 73, so start is 74 and the word
  // goes to columns 0 to 3 of the next line, with the cursor at 4.
  std::size_t start = kWidth;
  if (c != ' ') {
    const std::size_t blank = text.rfind(' ');
    start = blank == std::string::npos ? 0 : blank + 1;
  }
  if (start == 0) start = kWidth;  // one word fills the line: only the cursor moves on
  const std::string word = start < kWidth ? text.substr(start) : std::string();
  // Room is made before any text moves, so a refusal leaves both lines as they were apart from the
  // typed character. The insertion shifts lines below this one, so text still refers to the right
  // line.
  if (!word.empty() && !comment_line_blank(comment_[line_ + 1]) && !insert_blank_line(line_ + 1)) return;
  if (!word.empty()) {
    comment_[line_ + 1].replace(0, word.size(), word);
    text.replace(start, word.size(), std::string(word.size(), ' '));
  }
  ++line_;
  column_ = word.size();
  keep_in_window();
}

void CommentEditor::centre_line() {
  std::string text = comment_[line_];
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  if (bytes::blank(text)) return;
  const std::string core = bytes::trimmed(bytes::without_leading_blanks(text));
  // An odd leftover goes to the right: 11 characters get (78 - 11) / 2 = 33 blanks before them.
  comment_[line_] = comment_line(std::string((kWidth - core.size()) / 2, ' ') + core);
}

bool CommentEditor::split_line() {
  if (line_ + 2 >= kLines || !comment_line_blank(comment_[kLines - 1])) return false;
  if (!insert_blank_line(line_ + 1)) return false;
  std::string& text = comment_[line_];
  // The tail is copied before it is blanked, and the cursor stays at the split. At column 30 the
  // last 48 characters move down to column 0.
  comment_[line_ + 1] = comment_line(text.substr(column_));
  text.replace(column_, kWidth - column_, std::string(kWidth - column_, ' '));
  return true;
}

CommentEditor::Answer CommentEditor::press(k::Key key) {
  std::string& text = comment_[line_];
  // F3 arms the fill for one key. A printable one fills from the cursor to the line's end without
  // moving the cursor; any other key drops the fill and then acts as usual.
  if (fill_) {
    fill_ = false;
    if (printable(key)) {
      text.replace(column_, kWidth - column_, std::string(kWidth - column_, static_cast<char>(key)));
      return {};
    }
  }
  if (printable(key)) {
    type(static_cast<char>(key));
    return {};
  }
  switch (key) {
    case k::kBackspace:
      if (column_ > 0) {
        --column_;
      } else if (line_ > 0) {
        --line_;
        column_ = kWidth - 1;
        keep_in_window();
      } else {
        return {Exit::kNone, true};
      }
      // Indexed afresh because text still refers to the line the cursor was on before it moved up.
      comment_[line_][column_] = ' ';
      return {};
    case k::kTab:
      // Stops are multiples of 5: from column 7 to 10, and from 76 to 77, since 80 is past the
      // line.
      column_ = std::min((column_ / kTabWidth + 1) * kTabWidth, kWidth - 1);
      return {};
    case k::kShiftTab:
      // Taking 1 off first makes a cursor on a stop go to the one before: 5 gives 4 / 5 * 5 = 0,
      // while 7 gives 5.
      column_ = column_ == 0 ? 0 : (column_ - 1) / kTabWidth * kTabWidth;
      return {};
    case k::kEnter:
    case k::kDown:
      if (line_ + 1 >= kLines) return {Exit::kToDate, false};
      ++line_;
      if (key == k::kEnter) column_ = 0;
      keep_in_window();
      return {};
    case k::kUp:
      if (line_ == 0) return {Exit::kToTop, false};
      --line_;
      keep_in_window();
      return {};
    case k::kLeft:
      if (column_ > 0) --column_;
      return {};
    case k::kRight:
      if (column_ + 1 < kWidth) ++column_;
      return {};
    case k::kPgUp:
    case k::kPgDn: {
      const std::size_t most = kLines - kWindowLines;
      const std::size_t old_top = top_;
      top_ = key == k::kPgDn ? std::min(top_ + kWindowLines, most) : (top_ >= kWindowLines ? top_ - kWindowLines : 0);
      line_ = std::min(line_ + top_ - old_top, kLines - 1);  // the cursor stays where it was in the window
      line_ = std::clamp(line_, top_, top_ + kWindowLines - 1);
      return {};
    }
    case k::kEnd:
      line_ = top_ + kWindowLines - 1;
      column_ = 0;
      return {};
    case k::kAltT:
      line_ = top_;
      column_ = 0;
      return {};
    case k::kHome:
      return {Exit::kToDate, false};
    case k::kIns:
      text.insert(column_, 1, ' ');
      text.resize(kWidth);
      return {};
    case k::kDel:
      text.erase(column_, 1);
      text.resize(kWidth, ' ');
      return {};
    case k::kF2:
      delete_line(line_);
      return {};
    case k::kF3:
      fill_ = true;
      return {};
    case k::kF4:
      return {Exit::kNone, !insert_blank_line(line_)};
    case k::kF6:
    case k::kAltJ:
      return {Exit::kNone, reformat_paragraph(comment_, line_) != Reformat::kDone};
    case k::kAltS:
      return {Exit::kNone, !split_line()};
    case k::kAltL: {
      std::size_t last = 0;
      for (std::size_t i = 0; i < kLines; ++i)
        if (!comment_line_blank(comment_[i])) last = i;
      line_ = last;
      column_ = 0;
      top_ = std::min(last >= 7 ? last - 7 : 0, kLines - kWindowLines);
      return {};
    }
    case k::kAltC:
      centre_line();
      return {};
    case k::kF8:
      return {Exit::kDial, false};
    case k::kEsc:
    case k::kF9:
    case k::kF10:
    case k::function_key(2, k::Shift::kAlt):
      return {Exit::kWithKey, false};
    default:
      break;
  }
  if (key == k::kF1 || (key >= k::kShiftF1 && key <= k::kShiftF10)) return {Exit::kHelp, false};
  return {Exit::kNone, true};
}

}  // namespace records::activities
