// Numbered messages: the texts of MESSAGES.SYS, formatted and shown.
//
// The code holds message numbers and arguments; the words live in the message file, a read-only
// data file of the record store whose records are keyed by the number as four digits ("0007" for
// message 7). A text is a printf-style format of at most 86 characters, formatted by the checked
// formatter (checked_format.h), so a site's edited text can never make the program misbehave: a
// text whose placeholders do not fit its arguments shows what it can.
//
// A lookup never fails and never ends the program: a message file that cannot be opened, a number
// with no record, or a record that cannot be read each give a clear text in place of the message.
// The message file is opened on demand (read-only, through open_file) and left open; since the
// main loop closes every data file after each function, no file number is kept between lookups.
//
// Each lookup returns its own text; nothing is shared between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "layouts/message_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "screen/output/checked_format.h"

namespace screen {

inline constexpr int kMaxMessageNumber = 9999;
// Arguments beyond this many are ignored.
inline constexpr std::size_t kMaxMessageArgs = 14;

// Messages this layer shows itself.
inline constexpr int kMsgPressAKey = 0;       // the second line of a message box
inline constexpr int kMsgNoMemory = 30;

// The file name messages are read from; "MESSAGES.SYS" (current directory) unless set.
void set_message_file(std::string path);
const std::string& message_file();

// The key of a message number: "%04d".
std::string message_key(int number);

// The formatted text of a message, at most kMessageCapacity characters. Numbers outside 0 to
// 9999 have no record (their key would not be four digits) and read as missing.
std::string message_text(int number, std::span<const MessageArg> args);
std::string message_text(int number, std::initializer_list<MessageArg> args = {});

// Writes the message at (row, column) in attr and answers the length of its text.
int show_message_at(int row, int column, std::uint8_t attr, int number, std::span<const MessageArg> args);
int show_message_at(int row, int column, std::uint8_t attr, int number,
                    std::initializer_list<MessageArg> args = {});

// Shows the message at row 22 and message 0 at row 23 (column 2, message attribute) over cleared
// rows, waits for a key with the clock running, puts rows 22 and 23 back as they were and answers
// the key.
terminal::Key message_box(int number, std::span<const MessageArg> args);
terminal::Key message_box(int number, std::initializer_list<MessageArg> args = {});

}  // namespace screen
