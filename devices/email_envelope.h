// The e-mail envelope: a print to destination "E" becomes a message file and an envelope in the
// user's e-mail log, for a mail program outside the system to send.
//
// The user fills in the envelope on the form "EMAIL " (ten recipient identifiers, a subject and
// four note lines); EMAIL.SYS keeps the last envelope ("********") and the recipients ("U" + the
// identifier), a recipient being a person or a distribution list of up to 20 identifiers. On F9
// the envelope is kept, a message file "e%03dm%s.txt" is chosen (the last three digits of the
// process number, counted up until the name is free, and the user's rep code), the envelope's lines
// are appended to the log (layouts/email_layout.h) and the message file becomes the channel's
// output.
//
// The log: "EMAIL" + rep code + ".LOG", or "EMAIL.LOG" without users, in the current directory,
// lines ended by CR LF:
//   "F" + the current directory + "\" + the message file's name
//   "S%60.60s" subject, "M%d%30.30s" note lines 1 to 4,
//   "D%7.7s%30.30s%38.38s" one line per recipient (identifier, name, address), "ZTerminate".
//
// Notes:
//  1. Distribution lists are expanded through nested lists down to kListDepth levels; a list
//     already expanded in this envelope is not expanded again, and no recipient gets two lines,
//     so a list that contains itself (or two lists that hold each other) ends.
//  2. An identifier that EMAIL.SYS does not have shows message 330 and is left out; the others
//     are written.
//  3. The log is read by another program line by line, so a control character in any text of an
//     envelope line (a damaged record, an identifier typed with one) is written as a blank: no
//     text can add or break a line.
//  4. In network mode the log's first byte is locked while the envelope is appended; while the
//     lock fails it is tried again once a second, ten times, then message 80 asks whether to go
//     on waiting (Esc gives up: destination "S", answer 0). A key pressed while waiting shows
//     message 80 at once.
//
// Answers 1 when the message file is the channel's output, and also when the user left with Esc
// (the channel's stop flag is then set); 0 when no message file was made, with the destination
// set to "S" for later prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace devices {

inline constexpr int kMsgLogLocked = 80;
inline constexpr int kMsgNoEmailFile = 328;
inline constexpr int kMsgNoRecipients = 329;
inline constexpr int kMsgUnknownRecipient = 330;
inline constexpr int kMsgLogNotWritten = 331;

inline constexpr int kListDepth = 8;
inline constexpr int kLockTries = 10;
inline constexpr std::string_view kEmailForm = "EMAIL ";

int email_envelope();

// The log's name for a rep code ("NNN": users are not in use).
std::string email_log_name(std::string_view rep_code);
// The first free message file name from the process number on, in the current directory.
std::string message_file_name(long process_id, std::string_view rep_code);

}  // namespace devices
