// Waiting for a key with the clock running, and the clock itself.
//
// The clock stands at row 2, column 68: the 10-character time text of the context's clock in the
// highlight attribute. While a screen waits for a key the clock is kept up to date, but a cell is
// written only when the text differs from the one last shown, so a wait costs nothing on the
// terminal while the time text stays the same. The text last shown is remembered for the whole
// run; a screen that has wiped row 2 calls show_clock() to put the clock back at once.
//
// wait_key leaves the cursor at the row and column it was given, also after each clock update.
#pragma once

#include "platform/terminal/keys.h"

namespace screen {

inline constexpr int kClockRow = 2;
inline constexpr int kClockColumn = 68;

// Writes the clock now, whatever was shown before.
void show_clock();
// Writes the clock when its text differs from the one last shown; answers whether it wrote.
bool update_clock();

// Waits for a key while keeping the clock up to date; answers the key.
terminal::Key wait_key(int row, int column);

}  // namespace screen
