// Keys from a display's input.
#include "platform/terminal/keyboard.h"

#include <algorithm>
#include <limits>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/termination.h"

namespace terminal {

void Keyboard::present() {
  if (screen_) display_.present(*screen_);
}

void Keyboard::note(InputStatus status) {
  if (status == InputStatus::kClosed || status == InputStatus::kHungUp) closed_ = true;
  if (status == InputStatus::kHungUp) hung_up_ = true;
}

bool Keyboard::ending() {
  if (ended_) return true;
  TerminationCause cause = TerminationCause::kTerminalLost;
  if (!take_termination_signal(cause) && !hung_up_) return false;
  // Marked first: whatever the handler reads (a message's key, say) answers Esc at once instead of
  // running the handler again.
  ended_ = true;
  run_termination_handler(cause, display_);
  return true;
}

std::optional<Key> Keyboard::take_key() {
  bool at_end = false;
  while (!pending_.empty()) {
    const Decoded d = decode_key(pending_, at_end);
    if (d.result == DecodeResult::kIncomplete) {
      // The start of a sequence: give the rest esc_timeout to arrive.
      const InputStatus s = display_.read_input(pending_, static_cast<int>(esc_timeout_.count()));
      note(s);
      if (ending()) return std::nullopt;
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
  if (ending()) return true;
  present();
  if (ready_) return true;
  if (!closed_) note(display_.read_input(pending_, 0));
  if (ending()) return true;
  ready_ = take_key();
  return ready_.has_value() || ended_;
}

int Keyboard::remaining_ms(std::optional<Clock::time_point> deadline) const {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, std::numeric_limits<int>::max()));
}

Key Keyboard::wait_key(std::optional<Clock::time_point> deadline) {
  if (ending()) return kEsc;
  present();
  while (true) {
    if (ready_) {
      const Key k = *ready_;
      ready_.reset();
      return k;
    }
    if (auto k = take_key()) return *k;
    if (ending()) return kEsc;
    if (closed_) return kNoKey;
    // With the deadline already past this still looks once, so that a key typed meanwhile counts.
    const InputStatus s = display_.read_input(pending_, remaining_ms(deadline));
    note(s);
    if (ending()) return kEsc;
    // The display waited the time that was left: the deadline has come. (A display that cannot
    // wait, the headless one, answers a scripted pause this way.)
    if (s == InputStatus::kTimeout && deadline) return kNoKey;
  }
}

Key Keyboard::read_key() { return wait_key(std::nullopt); }

Key Keyboard::read_key_until(Clock::time_point deadline) { return wait_key(deadline); }

}  // namespace terminal
