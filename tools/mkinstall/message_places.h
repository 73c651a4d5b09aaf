// Where messages are shown, and whether their texts fit there.
//
// A message is written at a row and column and must end before what stands to its right: the
// frame, or the field that follows a prompt. messages.txt says so with place lines:
//
//     place 78 0016 0019 0073          each listed message fits in 78 columns
//
// A placed message is measured as it shows with its widest arguments: a number (%d %i %u %x %X
// %o, and %c of a number) as 6 characters ("-32768", a 16-bit word), %ld and its kin as 11, a
// character as 1, a text as 10 (a database name, a rep code and group, a file name), each widened
// to the placeholder's width and a text cut to its precision; "%%" is one character. A message with
// two places must fit the narrower. A place for a message the file does not have is an error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tools/mkinstall/source_text.h"

namespace mkinstall {

struct MessagePlace {
  int width = 0;
  int line = 0;  // the place line, for errors about a missing message
};
using MessagePlaces = std::map<int, MessagePlace>;

// Whether the line is a place line; when it is, its places go into places (or the error into error).
bool parse_place_line(const Source& source, const SourceLine& line, MessagePlaces& places,
                      std::optional<SourceError>& error);

// The columns the text takes with its widest arguments.
int widest_length(std::string_view text);

}  // namespace mkinstall
