// A scripted keyboard for the macro player: typed keys, and pauses that move a fixed clock on.
#pragma once

#include <deque>

#include "core/macros/macro_player.h"
#include "platform/terminal/clock.h"

namespace core_test {

class ScriptedKeySource final : public core::KeySource {
 public:
  explicit ScriptedKeySource(terminal::FixedClock& clock) : clock_(clock) {}
  void type(std::initializer_list<core::Key> keys) { keys_.insert(keys_.end(), keys); }
  bool key_available() override { return !keys_.empty(); }
  core::Key next_key() override {
    if (keys_.empty()) return terminal::kNoKey;
    const core::Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void pause(int milliseconds) override {
    clock_.advance(milliseconds >= 1000 ? milliseconds / 1000 : 1);
    ++pauses_;
  }
  void sound(int, int) override { ++sounds_; }
  int pauses() const { return pauses_; }
  int sounds() const { return sounds_; }

 private:
  terminal::FixedClock& clock_;
  std::deque<core::Key> keys_;
  int pauses_ = 0;
  int sounds_ = 0;
};

}  // namespace core_test
