// The VOLUME.SYS records of one database that database selection, the access check and the lock
// read and write, field by field (the settings record "01" is in system_files_layout.h).
//
// Every record of a database is keyed by a two-character prefix and the 10-character database
// name, blank-padded on the right as names are stored ("00DEMO      "). Offsets count from the
// start of the record, whose first word is its length.
//
//   "00"  catalogue entry: its existence makes the name a database; its description is listed
//   "05"  database control record, kept whole in the session (246 bytes)
//   "35"  company control record of a company database (246 bytes)
//   "06"  numbering record: the last number issued and the record-number prefix
//   "02", "03", "04", "09", "34"  the database's entry forms
//   "08"  database access record: who may open the database; its existence turns rep control on
//   "0L"  lock record: the supervisor who locked the database
//
//   RECORD  OFFSET  SIZE   DESCRIPTION
//   "00"        14     30  description
//   "06"        14      4  last record number issued (32-bit)
//               34      3  record-number prefix
//   forms       12      -  the form record (form_layout.h), its length word counting from here
//   "08"        14  6x180  entries: rep code (3), group letter (1), access level (16-bit)
//   "0L"        14      4  rep code and group letter of the supervisor (record of 128 bytes)
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "layouts/system_files_layout.h"

namespace core {

namespace catalogue_rec {
inline constexpr std::string_view kPrefix = "00";
inline constexpr Field description{14, 30};
}  // namespace catalogue_rec

namespace control_rec {
inline constexpr std::string_view kDatabasePrefix = "05";
inline constexpr std::string_view kCompanyPrefix = "35";
}  // namespace control_rec

namespace numbering_rec {
inline constexpr std::string_view kPrefix = "06";
inline constexpr Field last_number{14, 4};  // 32-bit: the last record number issued
inline constexpr Field record_number_prefix{34, 3};
}  // namespace numbering_rec

// The entry forms of a database ("02", "03", "04", "09", "34"): a form record (form_layout.h)
// from offset kForm on, whose own length word counts from there.
namespace database_form_rec {
inline constexpr std::size_t kForm = 12;
}  // namespace database_form_rec

// 180 entries of 6 bytes: rep code, group letter, access level (16-bit).
namespace access_rec {
inline constexpr std::string_view kPrefix = "08";
inline constexpr std::size_t kFirstEntry = 14;
inline constexpr std::size_t kEntrySize = 6;
inline constexpr std::size_t kEntries = 180;
inline constexpr Field rep_code{0, 3};
inline constexpr Field group_letter{3, 1};
inline constexpr std::size_t kLevel = 4;
}  // namespace access_rec

namespace lock_rec {
inline constexpr std::string_view kPrefix = "0L";
inline constexpr std::size_t kLength = 128;
inline constexpr std::size_t kKeyWidth = 12;
inline constexpr Field rep_code{14, 4};  // rep code and group letter of the supervisor
}  // namespace lock_rec

// The key of a database's record: the prefix and the name, blank-padded or cut to 10 characters.
inline std::string volume_key(std::string_view prefix, std::string_view database_name) {
  std::string key(prefix);
  std::string name(database_name.substr(0, std::min(database_name.size(), volume_rec::kNameWidth)));
  name.resize(volume_rec::kNameWidth, ' ');
  return key + name;
}

// A database name as the session holds it: 10 characters, blank-padded.
inline std::string padded_database_name(std::string_view name) { return volume_key("", name); }

}  // namespace core
