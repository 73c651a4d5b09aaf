// The break handler (see break_handler.h).
#include "core/session/break_handler.h"

#include <csignal>

#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"

namespace core {
namespace {

volatile std::sig_atomic_t break_signalled = 0;
bool answering = false;
std::function<void()> end_action;

extern "C" void on_sigint(int) { break_signalled = 1; }

constexpr int kQuestionRow = 22;
constexpr int kQuestionColumn = 2;

}  // namespace

void install_break_signal() {
  struct sigaction sa {};
  sa.sa_handler = on_sigint;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // a blocked read returns, so the key reader can ask at once
  sigaction(SIGINT, &sa, nullptr);
}

bool take_break_signal() {
  if (!break_signalled) return false;
  break_signalled = 0;
  return true;
}

void raise_break_signal() { break_signalled = 1; }

void set_break_end_action(std::function<void()> action) { end_action = std::move(action); }

void end_without_terminal() {
  if (end_action) end_action();
}

bool handle_break(const std::function<terminal::Key()>& read_answer) {
  if (answering) return false;
  answering = true;
  screen::Context& ui = screen::ui();
  screen::SavedRegion saved;
  screen::save_region({kQuestionRow, 0, 2, terminal::kScreenColumns}, saved);
  ui.cells->clear({kQuestionRow, 0, 2, terminal::kScreenColumns}, ui.colours.fill());
  screen::show_message_at(kQuestionRow, kQuestionColumn, ui.colours.on_fill(ui.colours.message), kMsgEndProgram);
  terminal::Key answer = read_answer();
  // Breaks that came in while the question was open are not questions of their own.
  take_break_signal();
  const bool end = answer == 'y' || answer == 'Y';
  if (!end) screen::restore_region(saved);
  answering = false;
  if (end && end_action) {
    end_action();
    return true;
  }
  return end;
}

}  // namespace core
