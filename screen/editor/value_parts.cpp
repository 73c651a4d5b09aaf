// Editing a value a part at a time; see value_parts.h.
#include "screen/editor/value_parts.h"

#include <algorithm>

#include "screen/editor/text_entry.h"

namespace screen::detail {
namespace {

// Walks the cursor key by key through the parts of one value. Every part is edited in a writable
// slice of the caller's string, so the parts need no joining when the loop ends.
bool one_of(terminal::Key key, std::initializer_list<terminal::Key> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

terminal::Key edit_parts(std::string& text, std::span<const EntryPart> parts, int row, int column, char type,
                         std::string_view allowed, std::initializer_list<terminal::Key> forward,
                         std::initializer_list<terminal::Key> back, terminal::Key stop) {
  std::size_t part = 0;
  for (;;) {
    const EntryPart& p = parts[part];
    // A part reaching past the text ends the editing as Esc before any slice is formed: with 8
    // characters, offset 6 and width 4 stop here.
    if (p.offset + p.width > text.size()) return terminal::kEsc;
    const bytes::Bytes slice(reinterpret_cast<std::uint8_t*>(text.data()) + p.offset, p.width);
    const terminal::Key key = enter_text(slice, row, column + p.column, static_cast<int>(p.width), type, allowed);
    // Back is tested before forward, so a key in both lists goes back, except on the first part,
    // where it goes forward.
    if (key != stop && one_of(key, back) && part > 0) {
      --part;
    } else if (key != stop && one_of(key, forward) && part + 1 < parts.size()) {
      ++part;
    } else {
      return key;
    }
  }
}

void store_text(bytes::Bytes value, std::string_view text) {
  // A 4-character text over 8 bytes leaves the last 4 as they were; nothing is padded.
  std::copy_n(text.begin(), std::min(text.size(), value.size()), value.begin());
}

}  // namespace screen::detail
