// The session hand-off file: where each field of its 2752-byte image stands.
//
// One fixed image carries a session from program to program: the launcher creates it, contactmgr
// reads it at start and writes it back when it leaves for a companion program, TABSPY reads a few
// fields. Every program reads and writes the same offsets, so they are named here once and nowhere
// else. Words are little-endian 16 bits. A "text" field holds a NUL-terminated string within its
// width (the terminator may be missing when the text fills the width); a "chars" field holds exactly
// its width with no terminator; "bytes" fields are carried as they are.
//
// Notes on the layout:
//  1. The fields tile the image from offset 0 to 2752 without gap or overlap (checked below).
//  2. Some texts are read and written narrower than their field: the database name is 10 characters
//     of an 11-byte field, a directory 66 of 67. The extra byte is never written by contactmgr and
//     keeps what the creator put there.
//  3. The reserved fields (502, 550) and the spare ones belong to the creator: contactmgr carries them.
#pragma once

#include <array>
#include <cstddef>

#include "platform/bytes/record_bytes.h"

namespace core::handoff_rec {

using bytes::Field;

inline constexpr std::size_t kImageSize = 2752;

inline constexpr Field session_tag{0, 10};          // text
inline constexpr Field resume_tag{10, 10};          // text
inline constexpr Field request_name{20, 21};        // text
inline constexpr Field selection_text{41, 11};      // text
inline constexpr Field menu_positions{52, 20};      // bytes: four signed words, then 12 carried bytes
inline constexpr Field spare_72{72, 4};             // bytes, written as zero
inline constexpr Field option_flags{76, 10};        // chars
inline constexpr Field database_flags{86, 10};      // chars
inline constexpr Field record_number_prefix{96, 4}; // text
inline constexpr Field database_name{100, 11};      // text
inline constexpr Field company_name{111, 33};       // text
inline constexpr Field database_directory{144, 67}; // text
inline constexpr Field activity_directory{211, 67}; // text
inline constexpr Field letters_directory{278, 67};  // text
inline constexpr Field modem_reset{345, 45};        // text
inline constexpr Field modem_setup{390, 45};        // text
inline constexpr Field default_country{435, 2};     // chars
inline constexpr Field company_database{437, 1};    // char
inline constexpr Field pending_request{438, 15};    // text
inline constexpr Field password_slot{453, 5};       // bytes, always written as zero
inline constexpr Field user_name{458, 31};          // text
inline constexpr Field rep_code{489, 5};            // text
inline constexpr Field printer_form{494, 7};        // text
inline constexpr Field default_list_key{501, 1};    // char
inline constexpr Field reserved_502{502, 11};       // text of the creator
inline constexpr Field own_file_name{513, 9};       // text
inline constexpr Field session_switches{522, 10};   // five words
inline constexpr Field exchange_flag{532, 2};       // word
inline constexpr Field carried_word{534, 2};        // word
inline constexpr Field database_level{536, 2};      // word
inline constexpr Field normal_colour{538, 2};       // word
inline constexpr Field frame_colour{540, 2};        // word
inline constexpr Field highlight_colour{542, 2};    // word
inline constexpr Field message_colour{544, 2};      // word
inline constexpr Field background_colour{546, 2};   // word
inline constexpr Field number_of_users{548, 2};     // word
inline constexpr Field reserved_550{550, 2};        // word of the creator
inline constexpr Field selected_function_key{552, 2};  // signed word
inline constexpr Field startup_word{554, 2};        // word
inline constexpr Field access_level{556, 2};        // word
inline constexpr Field fill_attribute{558, 2};      // word
inline constexpr Field database_switch{560, 1};     // char
inline constexpr Field spare_561{561, 101};         // bytes
inline constexpr Field control_record{662, 246};    // bytes
inline constexpr Field printer_state{908, 820};     // bytes
inline constexpr Field keystroke_queue{1728, 1024}; // words, ending with a 0 word unless full

// How much of a text contactmgr takes in at start and puts back when it leaves, where that is
// narrower than the field (note 2).
inline constexpr std::size_t kPrefixChars = 3;
inline constexpr std::size_t kPrefixWritten = 4;
inline constexpr std::size_t kDatabaseNameChars = 10;
inline constexpr std::size_t kCompanyNameChars = 30;
inline constexpr std::size_t kDirectoryChars = 66;
inline constexpr std::size_t kUserNameChars = 30;
inline constexpr std::size_t kRepCodeChars = 4;

// The pending request: an 11-character name, then up to 3 characters of number.
inline constexpr std::size_t kRequestNameChars = 11;
inline constexpr std::size_t kRequestNumberChars = 3;

inline constexpr std::size_t kMenuLevels = 4;
inline constexpr std::size_t kSessionSwitches = 5;

inline constexpr std::array kAllFields{
    session_tag,        resume_tag,        request_name,     selection_text,     menu_positions,
    spare_72,           option_flags,      database_flags,   record_number_prefix, database_name,
    company_name,       database_directory, activity_directory, letters_directory, modem_reset,
    modem_setup,        default_country,   company_database, pending_request,    password_slot,
    user_name,          rep_code,          printer_form,     default_list_key,   reserved_502,
    own_file_name,      session_switches,  exchange_flag,    carried_word,       database_level,
    normal_colour,      frame_colour,      highlight_colour, message_colour,     background_colour,
    number_of_users,    reserved_550,      selected_function_key, startup_word,  access_level,
    fill_attribute,     database_switch,   spare_561,        control_record,     printer_state,
    keystroke_queue};

constexpr bool fields_tile_image() {
  std::size_t next = 0;
  for (const Field& f : kAllFields) {
    if (f.offset != next) return false;
    next = f.offset + f.width;
  }
  return next == kImageSize;
}
static_assert(fields_tile_image(), "hand-off fields must cover the image exactly, in order");

}  // namespace core::handoff_rec
