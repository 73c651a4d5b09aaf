// Record numbers of contacts: a typed number put into key form, and a new number issued from the
// database's numbering record.
//
// A record number is 10 characters: an optional prefix of letters and of the characters
// "!@#$%^&*-+|<>?_=\/." left-justified, then the counter right-justified in the rest, blank-filled
// ("AB" and 17 give "AB      17"). The environment variables LEFTJUST and RIGHTJUST change how a
// typed number is laid out (see normalise_record_number).
//
// Issuing a number holds the numbering record's lock for the issue of that one number, so two
// users never get the same one; a number whose contact exists already (one added by hand) is
// passed over. The counter goes back into the numbering record before its lock is released.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace records {

inline constexpr std::size_t kRecordNumberWidth = 10;

// The characters that may stand in a prefix beside letters.
inline constexpr std::string_view kPrefixCharacters = "!@#$%^&*-+|<>?_=\\/.";

// The key form of a typed record number (at most its first 10 characters are used). Blanks and
// control characters are dropped wherever they stand and letters keep their case; then:
//  - LEFTJUST set: all digits are right-justified in 10, anything else left-justified;
//  - else RIGHTJUST set: right-justified in 10;
//  - else the prefix (leading letters and prefix characters) stays on the left and the rest is
//    right-justified after it.
// A number of blanks only gives 10 blanks.
std::string normalise_record_number(std::string_view typed);

// The prefix a new number takes from what was typed: its leading letters, stopping at anything
// else (at most 10).
std::string typed_prefix(std::string_view typed);

struct NumberingFiles {
  int volume_file = 0;    // VOLUME.SYS, open in normal mode
  int contacts_file = 0;  // P1.DAT
  std::string database_name;
  std::string default_prefix;  // the database's record-number prefix, used when none was typed
};

// Issues the next free number: the typed prefix (or the default one) and the counter after the
// last one issued, passing over numbers whose contact exists. The prefix is shortened when the
// counter's digits would not fit beside it. Answers 0 with the number in `number`, or the status
// of the failed operation, which has gone through check_io with its label.
std::int16_t issue_record_number(const NumberingFiles& files, std::string_view typed, std::string& number);

}  // namespace records
