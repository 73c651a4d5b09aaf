// Where contactmgr's keys come from: the terminal keyboard, through the macro player.
//
// KeyboardSource is the typed side: keys from terminal::Keyboard, with the break handler in front
// of them, so that Ctrl-C (the key, or SIGINT) is answered wherever the program waits for a key and
// is never handed on as a key. MacroKeys is what the screen context reads: the macro player's
// read_key and key_ready, and a read with a deadline that lets a macro's pause run while the screen
// keeps its clock going.
#pragma once

#include <chrono>

#include "core/macros/macro_player.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/speaker.h"
#include "screen/output/screen_context.h"

namespace core {

class KeyboardSource final : public KeySource {
 public:
  explicit KeyboardSource(terminal::Keyboard& keyboard, terminal::Speaker* speaker = nullptr)
      : keyboard_(keyboard), speaker_(speaker) {}
  bool key_available() override;
  Key next_key() override;
  bool wait_available(int timeout_ms) override;
  void pause(int milliseconds) override;
  void sound(int frequency_hz, int duration_ms) override {
    if (speaker_ != nullptr) speaker_->sound(frequency_hz, duration_ms);
  }

 private:
  // Reads one key with the deadline, answering any break that comes first; kNoKey when the
  // deadline passes or the input is gone.
  Key read_until(std::chrono::steady_clock::time_point deadline);
  // The answer to the break question, straight from the keyboard.
  Key read_answer();
  void answer_pending_signal();

  terminal::Keyboard& keyboard_;
  terminal::Speaker* speaker_;
  Key held_ = terminal::kNoKey;  // a key taken off the keyboard by a test for one
};

class MacroKeys final : public screen::KeyInput {
 public:
  MacroKeys(MacroPlayer& player, KeySource& source) : player_(player), source_(source) {}
  bool key_ready() override { return player_.key_ready(); }
  Key read_key() override { return player_.read_key(); }
  Key read_key_until(TimePoint deadline) override;

 private:
  MacroPlayer& player_;
  KeySource& source_;
};

}  // namespace core
