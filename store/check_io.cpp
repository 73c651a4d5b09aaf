// The fatal I/O error check; see check_io.h.
#include "store/check_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bytes/text.h"
#include "store/record_file.h"
#include "store/store_screen.h"

namespace store {
namespace {

// Acts as the last stop for failed record operations: expected statuses go straight back to the
// caller, while any other puts an error text on the screen, waits for an exit key, closes the
// files and calls the exit function. The text draws on two notes kept in file-wide state, the last
// engine failure and the last failed open, which must be filled before check_io runs. Each note is
// used only when its status equals the one being checked.
ExitFunction exit_function = nullptr;
std::function<void()> close_other_files;

// The last engine call that failed, and the last open that failed.
struct Noted {
  std::int16_t status = 0;
  int system_error = 0;
  std::string path;
};
Noted last_engine_failure;
Noted last_failed_open;

constexpr int kErrorRow = 22;
constexpr int kSystemErrorRow = 23;
constexpr int kPromptRow = 24;

// The C library's text for an error number, or nullptr for a number it has no text for.
const char* error_text(int number) {
  // Zero is turned away because the C library has a text for it too, which would be shown as if it
  // were an error.
  if (number <= 0) return nullptr;
  return ::strerrordesc_np(number);
}

std::string file_name_of(int file_number, std::int16_t status) {
  const OpenFileBlock* block = file_block(file_number);
  // A different status means the note belongs to some other open, so "?" stands in rather than a
  // wrong path.
  if (block == nullptr) return last_failed_open.status == status && !last_failed_open.path.empty() ? last_failed_open.path : "?";
  return bytes::trimmed(block->path);
}

bool is_exit_key(std::uint16_t key) { return key == kEscKey || key == 'X' || key == 'x'; }

}  // namespace

void note_engine_result(std::int16_t status, int system_error) {
  // Success wipes the note, so an old system error cannot be matched to a later failure with the
  // same status.
  if (status == 0) {
    last_engine_failure = {};
    return;
  }
  last_engine_failure.status = status;
  last_engine_failure.system_error = system_error;
}

// No success clears this note; the status comparison in file_name_of decides whether it still
// applies.
void note_failed_open(std::int16_t status, std::string_view path) {
  last_failed_open.status = status;
  last_failed_open.path = bytes::trimmed(path);
}

bool passes_check(std::int16_t status) {
  return status == 0 || status == recmgr::kKeyNotFound || status == recmgr::kEndOfFile ||
         status == recmgr::kRecordInUse || status == kAlreadyOpen;
}

std::int16_t check_io(std::string_view label, int file_number, std::int16_t status) {
  if (passes_check(status)) {
    errno = 0;
    return status;
  }
  const int last_error = last_engine_failure.status == status ? last_engine_failure.system_error : 0;

  StoreScreen& screen = store_screen();
  screen.clear_rows(kErrorRow, kSystemErrorRow);
  std::string line = "File Error: " + std::to_string(status) + " on file: " + file_name_of(file_number, status) +
                     " on operation: " + std::string(label);
  screen.write_at(kErrorRow, 1, line, StoreTextStyle::message);
  if (const char* text = error_text(last_error)) {
    screen.write_at(kSystemErrorRow, 1, "Last I/O Error: " + std::to_string(last_error) + " " + text,
                    StoreTextStyle::message);
  }
  screen.write_at(kPromptRow, 2, "Press Esc or X to Exit", StoreTextStyle::message);
  while (!is_exit_key(screen.wait_key())) {
  }

  close_all_files().ignore();  // on the way out: a failure is shown by close_all_files itself
  if (close_other_files) close_other_files();
  (exit_function != nullptr ? exit_function : std::exit)(0);
  return status;
}

void set_exit_function(ExitFunction f) { exit_function = f; }

void set_close_other_files(std::function<void()> hook) { close_other_files = std::move(hook); }

}  // namespace store
