// The comment editor of the activity screen: 60 lines of 78 characters seen 11 at a time.
//
// The editor is the comment and a cursor: the screen hands it each key and draws what it answers.
// Keeping the keys apart from the drawing lets every key be tried on its own, and a key never
// loses text it was not asked to remove:
//   - typing in column 78 carries the word being typed to the next line: into it when it is blank,
//     else onto a new line inserted below (when line 60 is free); with no room the character is
//     typed and the cursor stays;
//   - Ins loses the line's last character, Del and Backspace remove the one they are asked to,
//     F2 the line: those are the only keys that remove text;
//   - F4, Alt-S and a reformat that need a line are refused (a beep) when line 60 holds text.
// Lines and columns are counted from 0 here; the window shows lines top to top + 10.
#pragma once

#include <cstddef>

#include "platform/terminal/keys.h"
#include "records/activities/activity_record.h"

namespace records::activities {

inline constexpr std::size_t kWindowLines = 11;
inline constexpr std::size_t kTabWidth = 5;

class CommentEditor {
 public:
  enum class Exit {
    kNone,      // stay in the comment
    kToDate,    // Home, or moving below line 60: back to field 6
    kToTop,     // moving above line 1: to field 12
    kWithKey,   // Esc, F9, F10, Alt-F2: the screen acts on the key
    kHelp,      // F1, Shift-F1 to Shift-F10
    kDial,      // F8
  };
  struct Answer {
    Exit exit = Exit::kNone;
    bool beep = false;
  };

  explicit CommentEditor(CommentLines& comment) : comment_(comment) {}

  Answer press(terminal::Key key);

  std::size_t line() const { return line_; }
  std::size_t column() const { return column_; }
  std::size_t top() const { return top_; }
  bool filling() const { return fill_; }
  bool on_last_line() const { return line_ + 1 == activity_rec::kCommentLines; }
  // Puts the cursor on a line (and the window around it), column 0.
  void go_to(std::size_t line, std::size_t column = 0);

 private:
  void type(char c);
  bool insert_blank_line(std::size_t at);  // false when line 60 holds text
  void delete_line(std::size_t at);
  void centre_line();
  bool split_line();
  void keep_in_window();

  CommentLines& comment_;
  std::size_t line_ = 0, column_ = 0, top_ = 0;
  bool fill_ = false;
};

}  // namespace records::activities
