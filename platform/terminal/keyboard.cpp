// Keys from a display's input.
#include "platform/terminal/keyboard.h"

#include <algorithm>
#include <limits>

#include "platform/terminal/key_decoder.h"

namespace terminal {

void Keyboard::present() {
  if (screen_) display_.present(*screen_);
}

std::optional<Key> Keyboard::take_key() {
  bool at_end = false;
  while (!pending_.empty()) {
    const Decoded d = decode_key(pending_, at_end);
    if (d.result == DecodeResult::kIncomplete) {
      // The start of a sequence: give the rest esc_timeout to arrive.
      const InputStatus s = display_.read_input(pending_, static_cast<int>(esc_timeout_.count()));
      if (s == InputStatus::kClosed) closed_ = true;
      if (s != InputStatus::kData) at_end = true;
      continue;
    }
    pending_.erase(0, d.length);
    at_end = false;
    if (d.result == DecodeResult::kKey) return d.key;
  }
  return std::nullopt;
}

bool Keyboard::key_ready() {
  present();
  if (ready_) return true;
  if (!closed_ && display_.read_input(pending_, 0) == InputStatus::kClosed) closed_ = true;
  ready_ = take_key();
  return ready_.has_value();
}

int Keyboard::remaining_ms(std::optional<Clock::time_point> deadline) const {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

Key Keyboard::wait_key(std::optional<Clock::time_point> deadline) {
  present();
  while (true) {
    if (ready_) {
      const Key k = *ready_;
      ready_.reset();
      return k;
    }
    if (auto k = take_key()) return *k;
    if (closed_) return kNoKey;
    // With the deadline already past this still looks once, so that a key typed meanwhile counts.
    const InputStatus s = display_.read_input(pending_, remaining_ms(deadline));
    if (s == InputStatus::kClosed) closed_ = true;
    // The display waited the time that was left: the deadline has come. (A display that cannot
    // wait, the headless one, answers a scripted pause this way.)
    if (s == InputStatus::kTimeout && deadline) return kNoKey;
  }
}

Key Keyboard::read_key() { return wait_key(std::nullopt); }

Key Keyboard::read_key_until(Clock::time_point deadline) { return wait_key(deadline); }

}  // namespace terminal
