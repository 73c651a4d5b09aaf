// What netsetup shows and reads: the text screen and a source of keys.
//
// netsetup is a small program of its own that links the record store but not the screen library,
// so it writes on the cell screen directly and reads keys through this narrow seam: the program
// hands it the keyboard, the tests a script. Its only entry field is the subdirectory name, read
// here by read_field: printable characters are typed over the field, Backspace takes the one
// before the cursor, Enter ends, Esc gives up.
//
// The store reports a fatal record error through store::StoreScreen; SetupStoreScreen writes that
// on the same cells and waits for its key here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"
#include "store/store_screen.h"

namespace netsetup {

// Everything netsetup writes is in one of these two attributes.
inline constexpr std::uint8_t kPlainAttribute = 0x07;
inline constexpr std::uint8_t kBrightAttribute = 0x0F;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key; terminal::kNoKey when no key will ever come (the terminal is gone).
  virtual terminal::Key read_key() = 0;
};

struct SetupTerminal {
  terminal::Screen& cells;
  KeySource& keys;

  void write(int row, int column, std::string_view text, std::uint8_t attr = kPlainAttribute) {
    cells.write_text(row, column, text, attr);
  }
  void clear_rows(int first, int last) { cells.clear({first, 0, last - first + 1, terminal::kScreenColumns}, kPlainAttribute); }
  void clear_screen() { cells.clear_all(kPlainAttribute); }
  // Waits for a key with the cursor at (row, column).
  terminal::Key wait_key(int row, int column) {
    cells.set_cursor(row, column);
    return keys.read_key();
  }
};

// Reads a field of width characters at (row, column), shown as underscores where it is empty. The
// text typed, or nothing when the user gave up with Esc (or no key can come any more).
std::optional<std::string> read_field(SetupTerminal& io, int row, int column, int width);

class SetupStoreScreen final : public store::StoreScreen {
 public:
  explicit SetupStoreScreen(SetupTerminal& io) : io_(io) {}
  void clear_rows(int first_row, int last_row) override { io_.clear_rows(first_row, last_row); }
  void write_at(int row, int column, std::string_view text, store::StoreTextStyle) override {
    io_.write(row, column, text, kBrightAttribute);
    io_.cells.set_cursor(row, column + static_cast<int>(text.size()));
  }
  std::uint16_t wait_key() override {
    const terminal::Key key = io_.keys.read_key();
    return key == terminal::kNoKey ? store::kEscKey : key;
  }

 private:
  SetupTerminal& io_;
};

}  // namespace netsetup
