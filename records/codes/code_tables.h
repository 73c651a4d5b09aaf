// The code tables of a database: the nine built-in tables and the tables of its own coded fields.
//
// Every table lives in the database's P3.DAT under a one-character prefix. The built-in tables
// have fixed prefixes, forms, code widths and record lengths. The user-defined tables come from
// the entries of the database's own fields in VOLUME.SYS ("01" + database name, and for a company
// database also "30" + database name): every distinct prefix from "!" upwards that is not a digit
// names a table, numbered from 9 in the order of the entries. A table number that no prefix
// answers has no table.
//
// The VOLUME.SYS record is read as it is stored: entries past the end of a short record do not
// exist, and a code width outside 1 to 9 is held to that range, so a damaged record can never
// make a screen edit past its code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace records {

// The database a code table belongs to, as the session knows it.
struct CodeDatabase {
  std::string name;            // the 10-character database name (trailing blanks allowed)
  std::string directory;       // the data directory, where P3.DAT and DDB.SYS lie
  bool company = false;        // a company database: its company fields count as well
  std::string company_name;    // the database owner's company, for the list heading
  std::string volume_file = "VOLUME.SYS";
};

inline constexpr int kBuiltInTables = 9;
inline constexpr int kFirstUserTable = 9;
inline constexpr int kLastUserTable = 29;
inline constexpr char kNoTable = '*';

struct CodeTable {
  int number = -1;
  char prefix = kNoTable;
  std::string form;           // "UCFM10" ... "UCFMXX"
  int code_width = 0;         // 1 to 9
  int record_length = 32;
  std::string singular;       // "Activity"; a user table's name
  std::string title;          // "Activity Codes"
  bool zoned = false;         // kind "Z": digits only
  bool user_defined() const { return number >= kFirstUserTable; }
  bool valid() const { return prefix != kNoTable; }
};

// Built-in table 0 to 8; nothing for any other number.
std::optional<CodeTable> built_in_table(int number);

// The user-defined table of that number (9 and up): its prefix, or kNoTable when there is none,
// with its code width, name and kind.
char find_user_table(const CodeDatabase& database, int number, int& code_width, std::string& name,
                     bool* zoned = nullptr);

// Any table, built-in or user-defined; an invalid table (prefix kNoTable) when there is none.
CodeTable code_table(const CodeDatabase& database, int number);

// The path of a file in the database's data directory.
std::string database_file(const CodeDatabase& database, std::string_view name);

}  // namespace records
