// The installed store screen and its stderr stand-in; see store_screen.h.
#include "store/store_screen.h"

#include <cstdio>

namespace store {
namespace {

class StderrScreen final : public StoreScreen {
 public:
  void clear_rows(int, int) override {}
  void write_at(int, int, std::string_view text, StoreTextStyle) override {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
  }
  std::uint16_t wait_key() override { return kEscKey; }
};

StderrScreen stderr_screen;
StoreScreen* installed = nullptr;

}  // namespace

void set_store_screen(StoreScreen* screen) { installed = screen; }

StoreScreen& store_screen() { return installed != nullptr ? *installed : stderr_screen; }

}  // namespace store
