// The function-key line of the record and entry screens.
//
// Rows 22 and 23 show the labels of F1 to F10, five a row: entry i (from 0) stands at row
// 22 + i / 5, column 15 x (i mod 5) + 2, as "F1" ... "F10" in background x 16 + frame, then a blank
// and the label cut or padded to 12 characters, in the highlight attribute for the selected entry
// and background x 16 + frame for the others. Only the entries' own cells are written. (The menus
// draw a key line of their own.)
#pragma once

#include <span>
#include <string_view>

namespace screen {

inline constexpr int kFunctionKeyCount = 10;
inline constexpr int kFunctionKeyLabelWidth = 12;
inline constexpr int kNoSelectedKey = -1;

// Draws entry index (0 to 9) with its label; other indexes draw nothing.
void draw_function_key(int index, std::string_view label, bool selected);

// Draws the entries of labels[0] to labels[9] (missing labels draw as blanks); selected is the
// index of the highlighted entry or kNoSelectedKey.
void draw_function_key_line(std::span<const std::string_view> labels, int selected = kNoSelectedKey);

}  // namespace screen
