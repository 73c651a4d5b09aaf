// The KW3.MAC loader and the player on arbitrary text: whatever loads stays within the table and
// the work buffer, and pressing any trigger plays without overrunning anything.
// sources: core/macros/keyboard_macros.cpp core/macros/macro_player.cpp core/session/decimal_text.cpp core/session/session_state.cpp platform/os/dos_path.cpp platform/terminal/keys.cpp platform/terminal/clock.cpp
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string_view>

#include "core/macros/keyboard_macros.h"
#include "core/macros/macro_player.h"

namespace {

// Types the trigger, then a few plain keys for the typed fields; pauses jump the clock an hour.
class Typist final : public core::KeySource {
 public:
  explicit Typist(terminal::FixedClock& clock) : clock_(clock) {}
  void press(core::Key trigger) { keys_ = {trigger, 'a', 'b', terminal::kEnter, 'c', terminal::kEnter}; }
  bool key_available() override { return !keys_.empty(); }
  core::Key next_key() override {
    if (keys_.empty()) return terminal::kNoKey;
    const core::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void pause(int) override { clock_.advance(3600); }

 private:
  terminal::FixedClock& clock_;
  std::deque<core::Key> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::MacroTable table = core::parse_macros(std::string_view(reinterpret_cast<const char*>(data), size));
  if (table.file_macros() > core::kMaxFileMacros) std::abort();
  for (const core::Macro& m : table.entries) {
    if (m.trigger == 0 || m.body.size() > core::kWorkBufferWords) std::abort();
  }
  terminal::FixedClock clock;
  Typist typist(clock);
  core::SessionState session;
  core::MacroPlayer player(typist, clock, session);
  player.set_macros(table);
  for (const core::Macro& m : table.entries) {
    player.stop();
    typist.press(m.trigger);
    // Nested macros can expand far; a bounded number of keys is enough to walk every path.
    for (int reads = 0; reads < 20000; ++reads) {
      if (player.read_key() == terminal::kNoKey) break;
      if (player.level() > core::kMaxNesting) std::abort();
    }
  }
  return 0;
}
