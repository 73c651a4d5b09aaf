// MESSAGES.SYS from its source, and back.
//
// Source: one message a line, "number text": the number in decimal (up to four digits), one blank,
// and the text to the end of the line. A text with blanks at either end or with control characters
// is written quoted ("  Press a key  "). Lines that are blank or begin with '#' are comments.
// Lines "place WIDTH NUMBER..." say how many columns the listed messages have where they are shown;
// a text that does not fit there with its widest arguments is refused (message_places.h).
//
// The record is that of layouts/message_layout.h. A text holds at most message_rec::kMaxText
// characters; a longer one is refused here rather than cut on the screen.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layouts/message_layout.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace message_rec = screen::message_rec;

using Messages = std::map<int, std::string>;

std::optional<SourceError> parse_messages(const Source& source, Messages& out);
std::vector<Record> message_records(const Messages& messages);
FileShape message_file_shape();
std::string dump_messages(const std::vector<Record>& records);

}  // namespace mkinstall
