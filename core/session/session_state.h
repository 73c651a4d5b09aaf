// The session state: everything contactmgr carries for the whole run and hands on between programs.
//
// contactmgr fills it from the session hand-off file at start (handoff_file.h) and writes it back
// there when it leaves for a companion program; while it runs, the functions read and change it
// here. Texts are held without terminator or padding; the "chars" fields of the file (option flags,
// database flags, default country) are held as their exact bytes, because a launcher leaves them
// zero and nothing may turn those zeros into blanks on the way through.
//
// Values that come from the file are kept within what the rest of the program can use (see
// handoff_file.h for the rules applied when reading). The password lives only here: the hand-off
// file always gets zero bytes in its slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "layouts/handoff_layout.h"
#include "layouts/menu_layout.h"

namespace core {

// The five colour values and the fill attribute. A cell's attribute is background x 16 + a
// foreground colour, so the four foreground values are 0..15 and the background 0..7.
struct SessionColours {
  std::uint16_t normal = 7;
  std::uint16_t frame = 7;
  std::uint16_t highlight = 15;
  std::uint16_t message = 15;
  std::uint16_t background = 0;
  std::uint16_t fill = 0;
  friend bool operator==(const SessionColours&, const SessionColours&) = default;
};

inline constexpr std::uint16_t kMaxForeground = 15;
inline constexpr std::uint16_t kMaxBackground = 7;
inline constexpr std::uint16_t kMaxFillAttribute = 255;

// Network mode is any number of users above 1; the value itself only has to be plausible.
inline constexpr std::uint16_t kMaxUsers = 255;

inline constexpr std::int16_t kHighestAccessLevel = 96;
inline constexpr std::int16_t kNoFunctionKey = -1;

// "** NONE **": no database is open.
inline constexpr std::string_view kNoDatabase = "** NONE **";
// "NNN": users are not in use.
inline constexpr std::string_view kNoUsers = "NNN";

struct SessionState {
  // The request the main loop works on: an 11-character name, then up to 3 characters of number.
  std::string pending_request{kMainMenu};
  // The selection code to begin with; 50 and above resumes a function at its task step.
  std::int16_t selection_code = 0;
  // The main loop's menu position block: four signed words (one item number a menu level), then
  // 12 carried bytes.
  std::array<std::uint8_t, handoff_rec::menu_positions.width> menu_positions{};

  std::array<char, handoff_rec::option_flags.width> option_flags{};
  std::array<char, handoff_rec::database_flags.width> database_flags{};
  std::string record_number_prefix;
  std::string database_name{kNoDatabase};
  std::string company_name;
  std::string database_directory;
  std::string activity_directory;
  std::string letters_directory;
  std::string modem_reset;
  std::string modem_setup;
  std::array<char, handoff_rec::default_country.width> default_country{};
  char company_database = 0;  // 'Y': companies with their contacts

  std::string password;  // in memory only
  std::string user_name;
  std::string rep_code = "NNN ";
  std::string printer_form;
  char default_list_key = '2';
  std::string own_file_name;

  // The five session switches, each 0 or 1.
  std::uint16_t dos_commands_allowed = 0;
  std::uint16_t rep_control = 0;
  std::array<std::uint16_t, 3> database_switches{};

  std::uint16_t exchange_flag = 0;  // written back, never read
  std::uint16_t carried_word = 0;
  std::uint16_t database_level = 0;
  SessionColours colours;
  std::uint16_t number_of_users = 1;
  std::int16_t selected_function_key = kNoFunctionKey;  // written back, never read
  std::uint16_t startup_word = 0;
  std::int16_t access_level = kHighestAccessLevel;
  // The level the output runs check, set from access_level when a function is resumed and by the
  // menu processor otherwise; not part of the hand-off file.
  std::int16_t output_access_level = kHighestAccessLevel;
  char database_switch = 0;

  std::array<std::uint8_t, handoff_rec::control_record.width> control_record{};
  // The company control record of a company database (VOLUME.SYS "35"); not part of the
  // hand-off file, read again at every start.
  std::array<std::uint8_t, handoff_rec::control_record.width> company_control_record{};
  std::array<std::uint8_t, handoff_rec::printer_state.width> printer_state{};
  // Keystrokes of a macro that was playing when the previous run left (16-bit words, ending at the
  // first 0 word or at the end of the block).
  std::array<std::uint8_t, handoff_rec::keystroke_queue.width> keystroke_queue{};

  // The image the session was read from, kept so that writing back can keep the creator's bytes
  // even when the file can no longer be read whole.
  std::array<std::uint8_t, handoff_rec::kImageSize> image{};
};

// More than one user: records are locked and the file users are counted.
inline bool network_mode(const SessionState& s) { return s.number_of_users > 1; }

inline bool company_database(const SessionState& s) { return s.company_database == 'Y'; }

// The pending request names the main menu: a fresh start rather than a return from a companion.
inline bool main_request(const SessionState& s) {
  return std::string_view(s.pending_request).substr(0, 4) == kMainMenu.substr(0, 4);
}

// The item number kept for a menu level (0 to 3); a negative number counts as 0.
int menu_item(const SessionState& s, std::size_t level);
void set_menu_item(SessionState& s, std::size_t level, int item);

// The pending request's name (its first 11 characters) and its number (the characters after them,
// at most 3).
std::string_view request_name(const SessionState& s);
std::string_view request_number(const SessionState& s);

}  // namespace core
