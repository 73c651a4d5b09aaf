// The record store's error output on the real screen.
//
// The store reports fatal errors (check_io's rows 22 to 24 and its Esc/X wait, close_all_files'
// "BTRIEVE ERROR") through the narrow store::StoreScreen interface, because it cannot depend on
// the screen library. StoreOutput implements it with the screen context: rows are cleared in the
// fill attribute, texts are written in the message attribute (or attribute 15) with the cursor
// left after them, and keys are awaited with wait_key, so the clock keeps running meanwhile.
// A program installs it once its screen context is installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/store_screen.h"

namespace screen {

class StoreOutput final : public store::StoreScreen {
 public:
  void clear_rows(int first_row, int last_row) override;
  void write_at(int row, int column, std::string_view text, store::StoreTextStyle style) override;
  std::uint16_t wait_key() override;
};

// Installs one StoreOutput for the rest of the run.
void install_store_output();

}  // namespace screen
