// Editing a value a part at a time: the loop the date, time and telephone entries share.
//
// Each part is a text entry over its slice of the working text, at the field's column plus the
// part's own. A key of `forward` goes on to the next part and a key of `back` to the previous one;
// going on from the last part, back from the first, any other key and the `stop` key end the
// editing, and that key is answered.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "screen/editor/entry_checks.h"

namespace screen::detail {

terminal::Key edit_parts(std::string& text, std::span<const EntryPart> parts, int row, int column, char type,
                         std::string_view allowed, std::initializer_list<terminal::Key> forward,
                         std::initializer_list<terminal::Key> back, terminal::Key stop = terminal::kNoKey);

// A text copied over a value (as far as both go).
void store_text(bytes::Bytes value, std::string_view text);

}  // namespace screen::detail
