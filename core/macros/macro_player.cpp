// The macro player (see macro_player.h).
#include "core/macros/macro_player.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace core {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// The second modulo lifts a negative remainder, so the result stays within 0..86399 whatever the
// clock gives; 23:59:60 comes out as 0.
int seconds_of_day(const terminal::DateTime& t) {
  const int s = t.hour * 3600 + t.minute * 60 + t.second;
  return ((s % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
}

// The cast keeps bytes above 127 from being sign-extended into other key codes: byte 0xE9 becomes
// 233.
std::vector<Key> keys_of(const char* text) {
  std::vector<Key> keys;
  for (const char* p = text; *p; ++p) keys.push_back(static_cast<unsigned char>(*p));
  return keys;
}

}  // namespace

MacroPlayer::MacroPlayer(KeySource& keys, const terminal::Clock& clock, const SessionState& session)
    : keys_(keys), clock_(clock), session_(session), table_(builtin_macros()) {}

void MacroPlayer::set_macros(MacroTable table) { table_ = std::move(table); }

// The input flags must go with the levels, or read_key would still take keys as part of a field.
// The wait's start and length may stay, since they are read only while waiting_ is set.
void MacroPlayer::stop() {
  levels_.clear();
  field_input_ = false;
  one_key_ = false;
  waiting_ = false;
}

void MacroPlayer::push(std::vector<Key> body) {
  levels_.push_back(Level{std::move(body), 0});
}

// Afterwards the deepest level, if there is one, has a word at its position; read_key and
// key_ready rely on that when they index the body. An empty body is removed here too.
void MacroPlayer::drop_finished_levels() {
  while (!levels_.empty() && levels_.back().at_end()) levels_.pop_back();
}

// Expects the deepest level to stand at a wait command. The words 246, 261 give a wait of 5
// seconds; a command that ends the body gives 0. The last call may remove the level, so l must not
// be used after it.
void MacroPlayer::start_wait() {
  Level& l = levels_.back();
  ++l.position;  // the wait command
  int seconds = 0;
  if (!l.at_end()) {
    const Key w = l.body[l.position++];
    // A count below the base (a stray command byte in the file) waits for nothing.
    if (w >= kWaitBase) seconds = w - kWaitBase;
  }
  waiting_ = true;
  wait_start_ = seconds_of_day(clock_.now());
  wait_seconds_ = seconds;
  drop_finished_levels();
}

// Adding a day before the modulo carries a wait over midnight: started at 86395 and read at 3, it
// has run 8 seconds, so 2 of 10 remain.
int MacroPlayer::wait_remaining() const {
  const int elapsed = (seconds_of_day(clock_.now()) - wait_start_ + kSecondsPerDay) % kSecondsPerDay;
  return std::max(wait_seconds_ - elapsed, 0);
}

bool MacroPlayer::wait_over() const { return wait_remaining() == 0; }

void MacroPlayer::fill_entries(Key trigger, std::vector<Key> keys) {
  for (Macro& m : table_.entries) {
    if (m.trigger == trigger) m.body = keys;
  }
}

// Must run before the table lookup, because push copies the body as it is then. Date and time come
// from one clock reading.
void MacroPlayer::fill_builtins(Key key) {
  char text[32];
  if (key == kCmdDate || key == kCmdTime) {
    const terminal::DateTime now = clock_.now();
    std::snprintf(text, sizeof text, " %02d/%02d/%04d", now.month % 100, now.day % 100,
                  now.year % 10000);
    fill_entries(kCmdDate, keys_of(text));
    std::snprintf(text, sizeof text, " %02d:%02d", now.hour % 100, now.minute % 100);
    fill_entries(kCmdTime, keys_of(text));
  } else if (key == kCmdRepCode) {
    const std::string rep = session_.rep_code.substr(0, 3);
    // A short code is padded on the left to three characters, so the body is 4 keys long.
    std::snprintf(text, sizeof text, " %3.3s", rep.c_str());
    fill_entries(kCmdRepCode, keys_of(text));
  }
}

// Sources are tried in order: a pending field, a running wait, the deepest level, the keyboard.
// Commands change the state and go round again. Field keys return before the table lookup, so a
// trigger typed in a field starts no macro.
Key MacroPlayer::read_key() {
  for (;;) {
    if (field_input_) {
      const Key k = keys_.next_key();
      if (k == terminal::kNoKey) return k;  // the input is gone: nothing more will come
      if (k == terminal::kCtrlEnd) {
        stop();
        continue;
      }
      keys_.sound(kTypedKeyFrequency, kTypedKeyDurationMs);
      // Tested before Enter, so Enter typed as the single character is handed out.
      if (one_key_) {
        field_input_ = one_key_ = false;
        return k;
      }
      if (k != terminal::kEnter) return k;
      field_input_ = false;
      continue;
    }

    if (waiting_) {
      if (!wait_over()) {
        // Pausing at most a second at a time lets the clock be read again between pauses.
        keys_.pause(std::min(wait_remaining(), 1) * 1000);
        continue;
      }
      waiting_ = false;
    }

    Key key;
    drop_finished_levels();
    if (!levels_.empty()) {
      Level& l = levels_.back();
      const Key w = l.body[l.position];
      if (w == kCmdWait) {
        start_wait();
        continue;
      }
      ++l.position;
      if (w == kCmdFieldStart || w == kCmdOneKey) {
        field_input_ = true;
        one_key_ = w == kCmdOneKey;
        continue;
      }
      // A level whose last word was just taken stays until the next read, so that a trigger at
      // the very end of a body still counts as one level deeper (note 2).
      if (w == kCmdFieldEnd) continue;
      key = w;
    } else {
      key = keys_.next_key();
      if (key == terminal::kNoKey) return key;
    }

    fill_builtins(key);
    // Checked before the lookup, so Ctrl+End cannot start a macro.
    if (key == terminal::kCtrlEnd) {
      stop();
      continue;
    }
    if (const Macro* m = table_.find(key); m && levels_.size() < kMaxNesting) {
      push(m->body);
      continue;
    }
    return key;
  }
}

// Steps over commands as read_key does, but leaves the key itself in the body for read_key to
// take. A running wait answers false at once instead of pausing.
bool MacroPlayer::key_ready() {
  for (;;) {
    if (field_input_) return keys_.key_available();
    if (waiting_) {
      if (!wait_over()) return false;
      waiting_ = false;
    }
    drop_finished_levels();
    if (levels_.empty()) return keys_.key_available();
    Level& l = levels_.back();
    const Key w = l.body[l.position];
    if (w == kCmdWait) {
      start_wait();
      continue;
    }
    if (w == kCmdFieldStart || w == kCmdOneKey) {
      ++l.position;
      field_input_ = true;
      one_key_ = w == kCmdOneKey;
      continue;
    }
    if (w == kCmdFieldEnd) {
      ++l.position;
      continue;
    }
    return true;
  }
}

// Words are stored low byte first: 0x0D, 0x1C is key 0x1C0D. A 0 word or an odd last byte ends the
// queue, and an empty queue leaves current playback alone.
void MacroPlayer::start_queue(std::span<const std::uint8_t> queue) {
  std::vector<Key> body;
  for (std::size_t i = 0; i + 1 < queue.size(); i += 2) {
    const Key w = static_cast<Key>(queue[i] | (queue[i + 1] << 8));
    if (w == 0) break;
    body.push_back(w);
  }
  if (body.empty()) return;
  stop();
  push(std::move(body));
}

// Finished levels can linger until the next read, so a non-empty levels_ alone does not mean that
// keys remain.
bool MacroPlayer::playing() const {
  return std::any_of(levels_.begin(), levels_.end(), [](const Level& l) { return !l.at_end(); });
}

// Zeroing first ends a short rest with a 0 word, where start_queue stops. Only the deepest
// unfinished level is saved; what is left of the levels above it is not, nor are words beyond the
// queue's size.
void MacroPlayer::save_queue(std::span<std::uint8_t> queue) const {
  std::fill(queue.begin(), queue.end(), std::uint8_t{0});
  auto current = std::find_if(levels_.rbegin(), levels_.rend(), [](const Level& l) { return !l.at_end(); });
  if (current == levels_.rend()) return;
  const Level& l = *current;
  std::size_t out = 0;
  for (std::size_t i = l.position; i < l.body.size() && out + 1 < queue.size(); ++i, out += 2) {
    queue[out] = static_cast<std::uint8_t>(l.body[i] & 0xFF);
    queue[out + 1] = static_cast<std::uint8_t>(l.body[i] >> 8);
  }
}

}  // namespace core
