// Numbered messages; see messages.h.
#include "screen/output/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "platform/recmgr/recmgr.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace screen {
namespace {

// Turns a message number and its arguments into text by reading the record keyed by that number,
// then writes the text at a position or in a two-row box that waits for a key. The span overloads
// do the work and the initializer_list ones forward to them. Lookup failures come back as ordinary
// text, so the drawing routines have no error path. The file path is the state shared between the
// setter and the lookup.
constexpr int kBoxFirstRow = 22;
constexpr int kBoxRows = 2;
constexpr int kBoxColumn = 2;

std::string& message_file_path() {
  static std::string path = "MESSAGES.SYS";
  return path;
}

// Taking the smaller size keeps first() inside the span: 16 arguments become 14, 3 stay 3.
std::span<const MessageArg> capped(std::span<const MessageArg> args) {
  return args.first(std::min(args.size(), kMaxMessageArgs));
}

std::string missing_text(int number) { return format_message("Message %s is missing", {message_key(number)}); }

}  // namespace

void set_message_file(std::string path) { message_file_path() = std::move(path); }
const std::string& message_file() { return message_file_path(); }

std::string message_key(int number) {
  // missing_text also passes numbers outside the valid range, so the buffer has room for any
  // 32-bit int: at most 11 characters and the terminating nul.
  char key[16];
  std::snprintf(key, sizeof key, "%04d", number);
  return key;
}

std::string message_text(int number, std::span<const MessageArg> args) {
  // A number of more than four digits would be cut to the key length and find another message.
  if (number < 0 || number > kMaxMessageNumber) return missing_text(number);

  int file = 0;
  std::int16_t status = store::open_file(file, message_file(), recmgr::kOpenReadOnly);
  // The file stays open after a lookup, so a later one can meet the already-open status, which
  // counts as success here.
  if (status != 0 && status != store::kAlreadyOpen)
    return format_message("Unable to open the message file - File Error: %d", {status});

  // Zeroed first, so bytes that a short record does not fill read as nul.
  std::array<std::uint8_t, message_rec::kBufferSize> record{};
  status = store::read_record(file, message_key(number), record);
  if (status == recmgr::kKeyNotFound) return missing_text(number);
  // A record longer than the buffer still holds its text in the part that was read.
  if (status != 0 && status != recmgr::kDataBufferTooShort)
    return format_message("Unable to read message %s - File Error: %d", {message_key(number), status});

  return format_message(bytes::c_text(record, message_rec::text), capped(args));
}

std::string message_text(int number, std::initializer_list<MessageArg> args) {
  // The span only borrows the list's array, which lives until the caller's full expression ends;
  // the result is a string of its own.
  return message_text(number, std::span<const MessageArg>(args.begin(), args.size()));
}

int show_message_at(int row, int column, std::uint8_t attr, int number, std::span<const MessageArg> args) {
  std::string text = message_text(number, args);
  ui().cells->write_text(row, column, text, attr);
  return static_cast<int>(text.size());
}

int show_message_at(int row, int column, std::uint8_t attr, int number, std::initializer_list<MessageArg> args) {
  return show_message_at(row, column, attr, number, std::span<const MessageArg>(args.begin(), args.size()));
}

terminal::Key message_box(int number, std::span<const MessageArg> args) {
  Context& c = ui();
  SavedRegion saved;
  // Without the copy the box still shows, and the rows are cleared again afterwards, so that an
  // answered question never stays on the screen.
  save_region({kBoxFirstRow, 0, kBoxRows, terminal::kScreenColumns}, saved);
  // Clearing has to follow the save, or the copy would hold blank rows.
  c.cells->clear({kBoxFirstRow, 0, kBoxRows, terminal::kScreenColumns}, c.colours.fill());

  const std::uint8_t attr = c.colours.on_fill(c.colours.message);
  show_message_at(kBoxFirstRow, kBoxColumn, attr, number, args);
  const int prompt = show_message_at(kBoxFirstRow + 1, kBoxColumn, attr, kMsgPressAKey);

  // The cursor waits right behind the prompt: a prompt of 12 characters puts it at column 2 + 12 =
  // 14.
  terminal::Key key = wait_key(kBoxFirstRow + 1, kBoxColumn + prompt);
  if (saved.held()) {
    restore_region(saved);
  } else {
    c.cells->clear({kBoxFirstRow, 0, kBoxRows, terminal::kScreenColumns}, c.colours.fill());
  }
  return key;
}

terminal::Key message_box(int number, std::initializer_list<MessageArg> args) {
  return message_box(number, std::span<const MessageArg>(args.begin(), args.size()));
}

}  // namespace screen
