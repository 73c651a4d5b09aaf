// The built-in code tables and the search of VOLUME.SYS for the user-defined ones.
#include "records/codes/code_tables.h"

#include <algorithm>
#include <array>
#include <vector>

#include "store/data_file.h"
#include "layouts/code_file_layout.h"
#include "layouts/system_files_layout.h"
#include "layouts/volume_records.h"
#include "platform/recmgr/recmgr.h"
#include "store/file_paths.h"

namespace records {
namespace {

struct BuiltIn {
  char prefix;
  const char* form;
  int width;
  int length;
  const char* singular;
  const char* title;
};

// The position in the array is the table number, so a row that moves renumbers its table. The
// number is not the prefix: number 5 has prefix '6' and number 6 has prefix '9'.
constexpr std::array<BuiltIn, kBuiltInTables> kTables{{
    {'0', "UCFM10", 3, 32, "Activity", "Activity Codes"},
    {'1', "UCFM20", 3, 32, "Follow-up", "Follow-up Codes"},
    {'2', "UCFM30", 3, 330, "Account Rep", "Account Rep Codes"},
    {'3', "UCFM40", 2, 32, "State", "State Codes"},
    {'4', "UCFM50", 1, 32, "Group", "Group Codes"},
    {'6', "UCFM70", 2, 256, "Country", "Country Codes"},
    {'9', "UCFM75", 9, 32, "Prefix", "Prefix Codes"},
    {'7', "UCFM80", 9, 330, "Title", "Title Codes"},
    {'8', "UCFM85", 6, 32, "Folder", "Folder Codes"},
}};

constexpr const char* kUserForm = "UCFMXX";

// Digits are kept out because the built-in tables use them as prefixes. Zero bytes and blanks sort
// below '!' and so mark an unused entry, while the unsigned type lets bytes from 128 upwards count
// as prefixes.
bool names_table(std::uint8_t prefix) { return prefix >= '!' && !(prefix >= '0' && prefix <= '9'); }

struct Entry {
  char prefix;
  int width;
  bool zoned;
  std::string name;
};

// The entries of one VOLUME.SYS record, as far as the record holds them.
void read_entries(store::DataFile& volume, std::string_view prefix, std::string_view database,
                  std::vector<Entry>& out) {
  std::vector<std::uint8_t> rec;
  if (!volume.read(core::volume_key(prefix, database), rec)) return;
  namespace v = core::volume_rec;
  // The smaller of the stored length word and the bytes in hand, so that neither a wrong length
  // word nor a short record leads past the data.
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(rec), rec.size());
  for (std::size_t i = 0; i < v::kUserFieldEntryCount; ++i) {
    const std::size_t at = v::kUserFieldEntries + v::kUserFieldEntrySize * i;
    // An entry that is cut off by the end is dropped whole, and those after it lie further out
    // still.
    if (at + v::kUserFieldEntrySize > length) break;
    bytes::ConstBytes entry = bytes::ConstBytes(rec).subspan(at, v::kUserFieldEntrySize);
    const std::uint8_t p = entry[v::user_field::kPrefix];
    if (!names_table(p)) continue;
    // The stored byte is held to the range: 0 becomes 1 and 200 becomes 9.
    const int width = std::clamp<int>(entry[v::user_field::kWidth], 1, static_cast<int>(code_file::kCodeWidth));
    out.push_back({static_cast<char>(p), width, entry[v::user_field::kKind] == 'Z',
                   std::string(bytes::text(entry, v::user_field::name))});
  }
}

}  // namespace

std::optional<CodeTable> built_in_table(int number) {
  // The range is tested before the cast to an unsigned index, which would turn a negative number
  // into a huge one.
  if (number < 0 || number >= kBuiltInTables) return std::nullopt;
  const BuiltIn& b = kTables[static_cast<std::size_t>(number)];
  CodeTable t;
  t.number = number;
  t.prefix = b.prefix;
  t.form = b.form;
  t.code_width = b.width;
  t.record_length = b.length;
  t.singular = b.singular;
  t.title = b.title;
  return t;
}

// Fills code_width, name and zoned when the table is found; with kNoTable they keep what the
// caller had in them.
char find_user_table(const CodeDatabase& database, int number, int& code_width, std::string& name, bool* zoned) {
  if (number < kFirstUserTable) return kNoTable;
  store::DataFile volume(database.volume_file, recmgr::kOpenReadOnly, "open volume.sys");
  if (!volume.is_open()) return kNoTable;
  std::vector<Entry> entries;
  read_entries(volume, core::volume_rec::kSettingsPrefix, database.name, entries);
  // A company database's own fields are searched only when the number is not found among the
  // contact fields; their tables are numbered on after those, and a prefix that both records name
  // is one table.
  std::string seen;
  // The number is compared before the prefix joins seen, so the size of seen is the count of
  // distinct tables passed so far. With prefixes A, B, A, C the numbers are A 9, B 10 and C 11,
  // the second A being skipped.
  auto find = [&](const std::vector<Entry>& list) -> const Entry* {
    for (const Entry& e : list) {
      if (seen.find(e.prefix) != std::string::npos) continue;
      if (kFirstUserTable + static_cast<int>(seen.size()) == number) return &e;
      seen += e.prefix;
    }
    return nullptr;
  };
  const Entry* found = find(entries);
  // Declared outside the block because found may point into this list until its values are copied
  // out below.
  std::vector<Entry> company_entries;
  if (found == nullptr && database.company) {
    read_entries(volume, core::volume_rec::kCompanyFieldsPrefix, database.name, company_entries);
    found = find(company_entries);
  }
  if (found == nullptr) return kNoTable;
  code_width = found->width;
  name = found->name;
  if (zoned != nullptr) *zoned = found->zoned;
  return found->prefix;
}

CodeTable code_table(const CodeDatabase& database, int number) {
  if (auto built_in = built_in_table(number)) return *built_in;
  CodeTable t;
  // The upper limit of 29 is applied here; find_user_table itself checks the lower one alone.
  if (number < kFirstUserTable || number > kLastUserTable) return t;
  int width = 0;
  std::string name;
  bool zoned = false;
  const char prefix = find_user_table(database, number, width, name, &zoned);
  if (prefix == kNoTable) return t;
  // Set after the search has succeeded, so a table that was not found keeps number -1 and does not
  // pass for user-defined.
  t.number = number;
  t.prefix = prefix;
  t.form = kUserForm;
  t.code_width = width;
  t.record_length = static_cast<int>(code_file::kPlainLength);
  t.singular = name;
  t.title = name + " Codes";
  t.zoned = zoned;
  return t;
}

std::string database_file(const CodeDatabase& database, std::string_view name) {
  return store::join_path(database.directory, name);
}

}  // namespace records
