// The F7 label of a code-lookup field: what its pick list lists, named after the file it reads.
//
//   a file name containing "P3"   "List        "
//   "P7"                          "List Tasks  "
//   "P5", by the prefix's first character: E "List Exports", I "List Imports", L "List Letters",
//                                 R "List Reports", X "List Trnsfer"; another prefix keeps the label
//   "PARM", by prefix: F "List Forms  ", P "List Printer"; another prefix keeps the label
//   any other file                "List Options"
// File names are compared in upper case ("CP5.DAT" is a "P5" file); prefixes as they stand.
#pragma once

#include <string>
#include <string_view>

namespace screen {

inline constexpr int kListKey = 7;

// The label for the file and prefix; `current` when the rules keep the label.
std::string list_label(std::string_view file, std::string_view prefix, std::string_view current);

// Puts that label as the F7 label of the form buffer.
void set_list_label(std::string_view file, std::string_view prefix);

}  // namespace screen
