// Taking a database's settings record (see database_settings.h).
#include "core/databases/database_settings.h"

#include <cstring>
#include <string>

#include "layouts/system_files_layout.h"

namespace core {
namespace {

namespace v = volume_rec;

// Copies the fields of one settings record into the session, turning raw bytes into values the
// rest of the program can test simply. The length is checked once at the start, and every fixed
// offset read afterwards depends on that check. Unexpected bytes are not reported; each falls to a
// fixed value or to the level the caller supplied.
std::string trimmed(std::span<const std::uint8_t> record, Field f) { return std::string(bytes::text(record, f)); }
char byte_at(std::span<const std::uint8_t> record, Field f) { return static_cast<char>(record[f.offset]); }

}  // namespace

bool take_database_settings(std::span<const std::uint8_t> record, std::uint16_t level_when_not_digit,
                            SessionState& s) {
  if (record.size() < v::kSettingsLength) return false;
  // Taken raw, unlike the texts below, so the name keeps its full width for comparisons with
  // padded names.
  s.database_name = std::string(bytes::raw_text(record, v::database_name));
  s.company_name = trimmed(record, v::company_name);
  s.database_directory = trimmed(record, v::database_directory);
  s.activity_directory = trimmed(record, v::activity_directory);
  s.letters_directory = trimmed(record, v::letters_directory);
  s.database_switch = byte_at(record, v::database_switch);
  // The size of the session's field decides how many bytes are copied.
  std::memcpy(s.default_country.data(), record.data() + v::default_country.offset, s.default_country.size());
  s.database_switches[0] = byte_at(record, v::switch_one) == 'Y' ? 1 : 0;
  // The second switch is on for 'F', not for 'Y' as its neighbours are.
  s.database_switches[1] = byte_at(record, v::switch_two) == 'F' ? 1 : 0;
  s.database_switches[2] = byte_at(record, v::switch_three) == 'Y' ? 1 : 0;
  const char level = byte_at(record, v::level_digit);
  // '4' gives 4, while a blank gives level_when_not_digit.
  s.database_level = level >= '0' && level <= '9' ? static_cast<std::uint16_t>(level - '0') : level_when_not_digit;
  for (std::size_t i = 0; i < s.database_flags.size(); ++i) {
    s.database_flags[i] = record[v::database_flags.offset + i] == 'Y' ? 'Y' : 'N';
  }
  s.company_database = byte_at(record, v::company_database) == 'Y' ? 'Y' : 'N';
  // Set only for a company database; otherwise the session's list key stays as it was.
  if (s.company_database == 'Y') s.default_list_key = '1';
  return true;
}

}  // namespace core
