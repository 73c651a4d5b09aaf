// The record-file browser's state and the places it writes on the screen.
//
// TABSPY looks into one record file at a time (file 1: its keys are listed, its records shown and
// deleted) and copies records into a second one (file 2). Each is opened through the record file
// layer in normal mode, so user counts in BTPARMS.SYS rise and fall as contactmgr's do. The screen
// is the session's: the prompt line at row 4, column 2; the file line at row 5; the list or the
// record from row 6 to row 20; notices and pauses at row 20.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/output/screen_context.h"

namespace tabspy {

inline constexpr int kPromptRow = 4;
inline constexpr int kPromptColumn = 2;
inline constexpr int kFileRow = 5;
inline constexpr int kFirstListRow = 6;
inline constexpr int kLastListRow = 20;
inline constexpr int kNoticeRow = 20;
inline constexpr std::uint8_t kPlainWhite = 15;

inline constexpr std::string_view kMainPrompt = "TABSPY:   G(et Q(uit D(isplay keys";
inline constexpr std::string_view kListPrompt = "TABSPY:   G(et Q(uit D(elete keys S(how record C(opy record";

struct BrowsedFile {
  std::string name;  // as typed, trailing blanks removed
  int number = 0;    // file number, while open
  bool open = false;
  bool owned = false;  // this choice opened the file, so closing it is this choice's
};

struct Browser {
  BrowsedFile file1, file2;
  std::vector<std::uint8_t> record;  // file 1's record buffer: its record length
  std::uint8_t fill = 0;             // the attribute areas are cleared in
  // A notice written on the file line (row 5) stays until the next key instead of being wiped
  // by the file line at once.
  bool keep_file_line = false;
};

inline std::uint8_t normal() { return screen::ui().colours.on_fill(screen::ui().colours.normal); }
inline std::uint8_t highlight() { return screen::ui().colours.on_fill(screen::ui().colours.highlight); }
inline std::uint8_t message() { return screen::ui().colours.on_fill(screen::ui().colours.message); }

inline void write(int row, int column, std::string_view text, std::uint8_t attr) {
  screen::ui().cells->write_text(row, column, text, attr);
}

inline void clear_rows(const Browser& b, int first, int last) {
  screen::ui().cells->clear({first, 0, last - first + 1, terminal::kScreenColumns}, b.fill);
}

// Writes a status notice at row 20, column 2, in attribute 15 and waits for a key.
void notice(const Browser& b, std::string_view format, int status);

}  // namespace tabspy
