// The subdirectory field of netsetup (see setup_terminal.h).
#include "programs/netsetup/setup_terminal.h"

#include <algorithm>

namespace netsetup {

// Each pass redraws the whole field and waits with the cursor after the text, held on the last
// cell once the field is full: width 8 at column 10 stops at 17. Enter replaces the underscores
// with blanks. An empty entry returns an empty string, which callers must tell from nullopt.
std::optional<std::string> read_field(SetupTerminal& io, int row, int column, int width) {
  std::string text;
  for (;;) {
    std::string shown = text;
    shown.resize(static_cast<std::size_t>(width), '_');
    io.write(row, column, shown, kBrightAttribute);
    const int cursor = column + std::min(static_cast<int>(text.size()), width - 1);
    const terminal::Key key = io.wait_key(row, cursor);
    if (key == terminal::kEsc || key == terminal::kNoKey) return std::nullopt;
    if (key == terminal::kEnter) {
      io.write(row, column, std::string(static_cast<std::size_t>(width), ' '));
      io.write(row, column, text);
      return text;
    }
    if (key == terminal::kBackspace) {
      if (!text.empty()) text.pop_back();
    } else if (key >= 0x20 && key < 0x7F && static_cast<int>(text.size()) < width) {
      text.push_back(static_cast<char>(key));
    }
  }
}

}  // namespace netsetup
