// The few screen operations the record store needs to report a fatal error.
//
// The store cannot depend on the screen library (programs link the store without it), so it
// writes through this narrow interface, which the screen library implements and the program
// installs at start. Rows and columns are counted from 0 on the 80 x 25 text screen. With no
// screen installed, every text written goes to stderr as a line and wait_key answers at once
// with Esc, so a program without a screen still says what failed and never hangs.
#pragma once

#include <cstdint>
#include <string_view>

namespace store {

enum class StoreTextStyle {
  message,      // the session's message attribute
  attribute_15  // bright white on black, whatever the colours
};

class StoreScreen {
 public:
  virtual ~StoreScreen() = default;
  // Clears the rows, all 80 columns, in the fill attribute.
  virtual void clear_rows(int first_row, int last_row) = 0;
  virtual void write_at(int row, int column, std::string_view text, StoreTextStyle style) = 0;
  // Waits for a key and answers its 16-bit key code.
  virtual std::uint16_t wait_key() = 0;
};

inline constexpr std::uint16_t kEscKey = 27;

// Installs the screen the store writes to (nullptr: none, stderr). The screen must outlive its
// installation.
void set_store_screen(StoreScreen* screen);
// The installed screen, or the stderr stand-in.
StoreScreen& store_screen();

}  // namespace store
