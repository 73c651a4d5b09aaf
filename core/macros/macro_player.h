// The macro player: every key of contactmgr comes through read_key and key_ready here.
//
// A key that is the trigger of a macro starts its body one level deeper (at most 9 levels; at the
// ninth a trigger is handed out as an ordinary key). Keys of the body are handed out one by one as
// if they had been typed; the commands inside it let the user type a field (until Enter, which is
// not passed on) or one character, pause playback for some seconds, or play the built-in date,
// time and rep-code macros, whose bodies are filled from the clock and the session at the moment
// they are asked for. Ctrl+End stops all playback, also in the middle of a typed field; it is never
// handed out.
//
// The player reads the keyboard through KeySource and the time through terminal::Clock, so tests
// drive it with a script and a fixed clock.
//
// Design notes:
//  1. Each level holds its own copy of the body it plays, so replacing the table (a database was
//     selected) can never leave a level pointing at a freed body.
//  2. A body is played until its end. A level whose last word has been taken is left at the next
//     read (or key_ready), not at once: a trigger that is the last word of a body then still
//     starts its macro one level deeper, so a macro ending in its own trigger nests to level 9 and
//     stops there instead of restarting itself for ever.
//  3. A wait ends once the clock has reached the end time or gone past it (within a day), so a
//     clock that is not looked at during the very second the wait ends cannot make it last for a
//     day. read_key honours a wait too: it lets the time pass (KeySource::pause) and then goes on.
//  4. While a typed field or a single typed character is pending, key_ready is the keyboard's own
//     test, because that is where the next key comes from.
//  5. When contactmgr leaves for a companion program, the rest of the body at the current level is
//     saved into the hand-off file's keystroke queue (512 words at most); a start whose queue holds
//     a first word other than 0 plays it at level 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/macros/keyboard_macros.h"
#include "core/session/session_state.h"
#include "platform/terminal/clock.h"

namespace core {

// Where typed keys come from.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual bool key_available() = 0;
  // The next typed key, waiting for it; terminal::kNoKey when the input is gone for good.
  virtual Key next_key() = 0;
  // Lets about this much time pass while a macro waits (the terminal keeps its screen current).
  virtual void pause(int milliseconds) = 0;
  // Waits up to timeout_ms for a typed key; answers whether one is available.
  virtual bool wait_available(int timeout_ms) {
    pause(timeout_ms);
    return key_available();
  }
  // The speaker; duration in milliseconds.
  virtual void sound(int /*frequency_hz*/, int /*duration_ms*/) {}
};

inline constexpr std::size_t kMaxNesting = 9;
inline constexpr int kTypedKeyFrequency = 262;
inline constexpr int kTypedKeyDurationMs = 55;  // one tick of the PC timer

class MacroPlayer {
 public:
  // The session gives the rep code for the built-in rep-code macro; it must outlive the player.
  MacroPlayer(KeySource& keys, const terminal::Clock& clock, const SessionState& session);

  // Replaces the macro table; playback under way goes on with the bodies it has.
  void set_macros(MacroTable table);
  const MacroTable& macros() const { return table_; }

  Key read_key();
  bool key_ready();

  bool playing() const;
  std::size_t level() const { return levels_.size(); }
  bool waiting() const { return waiting_; }
  // Stops all playback, as Ctrl+End does.
  void stop();

  // Starts playing a keystroke queue from the hand-off file, if its first word is not 0.
  void start_queue(std::span<const std::uint8_t> queue);
  // The rest of the body at the current level, as the hand-off file's keystroke queue (all zero
  // when nothing plays).
  void save_queue(std::span<std::uint8_t> queue) const;

 private:
  struct Level {
    std::vector<Key> body;
    std::size_t position = 0;
    bool at_end() const { return position >= body.size(); }
  };

  void push(std::vector<Key> body);
  // Leaves every level whose body has been played to its end.
  void drop_finished_levels();
  void start_wait();
  bool wait_over() const;
  int wait_remaining() const;
  void fill_builtins(Key key);
  void fill_entries(Key trigger, std::vector<Key> keys);

  KeySource& keys_;
  const terminal::Clock& clock_;
  const SessionState& session_;
  MacroTable table_;
  std::vector<Level> levels_;
  bool field_input_ = false;  // keys come from the keyboard until Enter
  bool one_key_ = false;      // ... or for one key only
  bool waiting_ = false;
  int wait_start_ = 0;        // seconds since midnight
  int wait_seconds_ = 0;
};

}  // namespace core
