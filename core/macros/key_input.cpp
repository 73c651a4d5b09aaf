// The keyboard and the macro keys of the screen context (see key_input.h).
#include "core/macros/key_input.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/session/break_handler.h"

namespace core {
namespace {

using Clock = std::chrono::steady_clock;
// How long a wait for a key goes without looking at a break signal.
constexpr std::chrono::milliseconds kSignalLook{200};

}  // namespace

void KeyboardSource::answer_pending_signal() {
  if (take_break_signal()) handle_break([this] { return read_answer(); });
}

Key KeyboardSource::read_answer() {
  for (;;) {
    const Key k = keyboard_.read_key_until(Clock::now() + kSignalLook);
    if (k != terminal::kNoKey) return k;
    // No answer can come any more: the program goes on and ends where it finds its input gone.
    if (keyboard_.closed()) return terminal::kEsc;
  }
}

Key KeyboardSource::read_until(Clock::time_point deadline) {
  if (held_ != terminal::kNoKey) return std::exchange(held_, terminal::kNoKey);
  for (;;) {
    answer_pending_signal();
    const auto now = Clock::now();
    if (now >= deadline) return terminal::kNoKey;
    const Key k = keyboard_.read_key_until(std::min(deadline, now + kSignalLook));
    if (k == terminal::kCtrlC) {
      handle_break([this] { return read_answer(); });
      continue;
    }
    if (k != terminal::kNoKey) return k;
    if (keyboard_.closed()) {
      end_without_terminal();
      return terminal::kNoKey;
    }
  }
}

bool KeyboardSource::key_available() {
  if (held_ != terminal::kNoKey) return true;
  answer_pending_signal();
  if (!keyboard_.key_ready()) return false;
  // The key is there: a deadline just ahead takes it without waiting.
  held_ = read_until(Clock::now() + std::chrono::milliseconds(1));
  return held_ != terminal::kNoKey;
}

Key KeyboardSource::next_key() {
  for (;;) {
    const Key k = read_until(Clock::time_point::max());
    if (k != terminal::kNoKey || keyboard_.closed()) return k;
  }
}

bool KeyboardSource::wait_available(int timeout_ms) {
  if (held_ != terminal::kNoKey) return true;
  held_ = read_until(Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0)));
  return held_ != terminal::kNoKey;
}

void KeyboardSource::pause(int milliseconds) {
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
  // A key typed during a macro's pause stays for later.
  if (held_ == terminal::kNoKey) held_ = read_until(until);
  std::this_thread::sleep_until(until);
}

Key MacroKeys::read_key_until(TimePoint deadline) {
  for (;;) {
    if (player_.key_ready()) return player_.read_key();
    const auto now = Clock::now();
    if (now >= deadline) return terminal::kNoKey;
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    if (player_.waiting()) {
      source_.pause(std::min(ms, 100));
    } else if (!source_.wait_available(ms)) {
      if (Clock::now() >= deadline) return terminal::kNoKey;
    }
  }
}

}  // namespace core
