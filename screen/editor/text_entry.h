// The text entry routine on which all field editing rests.
//
// enter_text edits a buffer in place, in a window of `length` columns at (row, column). The
// buffer's size is the stored width W; when W is larger than the window the text scrolls, and the
// marker character 16 (fill + normal) stands right after the window while the entry runs (the cell it covers is
// put back afterwards). The type letter says what may be typed:
//   "a"  printable characters (with EUROCHAR every code from 0x1F to 0xB0);
//   "A"  as "a", lower case raised to upper;
//   "c"  only the characters of the allowed set;  "C"  as "c", lower case raised first;
//   "Z", "z"  digits and blank; at the end the text is right-justified in W: trailing blanks go,
//        leading blanks go, and the text is padded on the left (inner blanks stay where they are).
// Any other letter takes no characters (entry_checks.h, typed_key).
//
// Notes on the behaviour (the entry routines of dates, times and phones build on them):
//  1. The cursor never leaves the buffer: 0 <= cursor < W. Moving before its start ends the entry
//     with the key Left (Left or Backspace at the first character, Shift-Tab within 5 of it);
//     Right on the last character ends it with Right; typing the last character ends it as Enter.
//  2. Tab and Shift-Tab move 5; at the first character they end the entry and are returned, so the
//     form can move between fields with them, and so does a Tab that would pass the last character
//     (a field is never stuck on Tab).
//  3. Enter blanks the buffer from the cursor on, unless the cursor stands in the window's first
//     column, and ends. Esc ends. Every extended key ends, and so do the characters from 0xC0 up
//     with EUROCHAR (0x80 up without it): the key is returned. Other characters that the type
//     does not take are ignored.
//  4. While editing, trailing blanks show as "_" and the character under the cursor is shown in
//     fill + highlight (a blank as "_"); the rest of the window is in the highlight attribute. With
//     shown false every other character shows as "*". At the end the window shows the text as
//     show_values would (fill + highlight), or blanks when it is hidden.
//  5. Control characters in the buffer become blanks first. An empty buffer reads one key and
//     answers it, so a form of broken fields still waits for the user.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"

namespace screen {

inline constexpr unsigned char kMarkerCharacter = 16;

terminal::Key enter_text(bytes::Bytes buffer, int row, int column, int length, char type,
                         std::string_view allowed = {}, bool shown = true);

// The same over a text held in a std::string (its size is the stored width).
terminal::Key enter_text(std::string& buffer, int row, int column, int length, char type,
                         std::string_view allowed = {}, bool shown = true);

// Right-justifies a "Z" text in place: trailing and leading blanks moved to the left.
void right_justify(bytes::Bytes text);

namespace detail {
// Writes an entry window: text in the highlight attribute, the cell at `cursor` (from 0, when it
// lies in the text) in fill + highlight, and places the terminal cursor there.
void draw_entry_window(int row, int column, std::string_view text, int cursor);
// Writes text in fill + highlight: a value at rest.
void draw_value(int row, int column, std::string_view text);
}  // namespace detail

}  // namespace screen
