// MESSAGES.SYS from its source, and back.
//
// Source: one message a line, "number text": the number in decimal (up to four digits), one blank,
// and the text to the end of the line. A text with blanks at either end or with control characters
// is written quoted ("  Press a key  "). Lines that are blank or begin with '#' are comments.
//
// Record (key "%04d"): length word, the four digits at 2, 8 unused bytes (zero) at 6, and the text
// from 14, NUL-terminated. The program reads a message into a 100-byte buffer, so a text holds at
// most 85 characters; a longer one is refused here rather than cut on the screen.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace message_rec {
inline constexpr std::size_t kNumber = 2;  // 4 characters, the key
inline constexpr std::size_t kText = 14;
inline constexpr std::size_t kBufferSize = 100;
inline constexpr std::size_t kMaxText = kBufferSize - kText - 1;
}  // namespace message_rec

using Messages = std::map<int, std::string>;

std::optional<SourceError> parse_messages(const Source& source, Messages& out);
std::vector<Record> message_records(const Messages& messages);
FileShape message_file_shape();
std::string dump_messages(const std::vector<Record>& records);

}  // namespace mkinstall
