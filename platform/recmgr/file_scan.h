// Reading a record file whole for the check and the repair, and judging what was read.
//
// scan_file reads, in one read transaction of a connection of its own, everything a record file
// holds: SQLite's integrity check, the specification, every record row with its checksum, every
// entry of every key table, the stored counts and the highest position ever given. It goes on past
// what it cannot read, noting where. judge then decides, record by record, what is sound and
// what is damaged, and lists the findings a person reads (file_check.h); the repair keeps what
// judge calls sound and sets the rest aside. Internal to platform/recmgr/.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/recmgr/file_check.h"
#include "platform/recmgr/file_definition.h"
#include "platform/recmgr/key_codec.h"

struct sqlite3;

namespace recmgr::detail {

struct ScannedRow {
  std::vector<std::uint8_t> data;
  bool has_sum = false;
  std::int64_t sum = 0;
};

struct ScannedEntry {
  KeyBytes k;
  std::int64_t seq = 0;
  std::uint32_t pos = 0;
  bool bad_length = false;
};

struct FileScan {
  bool ours = true;       // the file is one of our record files
  bool readable = true;   // its specification could be read, so records and keys could be judged
  FileSpec spec;
  std::vector<KeyLayout> keys;
  std::vector<std::string> integrity;  // SQLite's messages; empty when it says "ok"
  std::map<std::uint32_t, ScannedRow> rows;
  std::vector<std::uint32_t> unreadable;  // positions key entries lead to whose row could not be read
  std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> outside;  // rows at no position
                                                                             // (rowid, record)
  std::string rows_error;                 // the record table could not be read through
  std::uint32_t rows_error_after = 0;     // the last position read before that
  std::vector<std::vector<ScannedEntry>> entries;  // by key
  std::vector<std::string> entries_error;          // by key
  std::map<std::int64_t, std::int64_t> counts;     // the counts table
  bool counts_read = false;
  std::int64_t sequence = 0;  // the highest position ever given (AUTOINCREMENT's)
  // A file on the database server keeps no counts of its own (they are counted when asked); it
  // keeps the highest place among duplicates ever given instead.
  bool stored_counts = true;
  std::int64_t last_seq = 0;
};

// A connection of its own on the record file at path, for scan_file (and, in a repair, for
// writing). Answers kOk or the engine's status of the failure; db is closed by the caller.
std::int16_t open_for_scan(const std::string& path, sqlite3*& db);

// Reads the file on db into out. Answers kOk, or kNotARecordFile when the file is not ours.
std::int16_t scan_file(sqlite3* db, FileScan& out);

enum class RowState : std::uint8_t { kSound, kBadLength, kBadChecksum, kKeyTaken };

struct Verdict {
  std::map<std::uint32_t, RowState> rows;     // every row read
  std::map<std::uint32_t, std::string> taken; // kKeyTaken: which key, and whose
  std::vector<std::uint32_t> missing;         // positions key entries lead to, with no record
  // The place among duplicates each sound record had, by key and position, where its entry was
  // sound: the repair keeps the order of duplicates.
  std::vector<std::map<std::uint32_t, std::int64_t>> seq;
  std::uint64_t unchecked = 0;
  std::vector<Finding> findings;
};

void judge(const FileScan& scan, Verdict& out);

// The report of a scanned and judged file (its findings and figures).
void fill_report(const FileScan& scan, const Verdict& verdict, FileReport& report);

// The sound row's mapped key on key i, or false when its null key leaves it out.
bool mapped_key(const FileScan& scan, std::size_t key, const std::vector<std::uint8_t>& data, KeyBytes& out);

// A record a rebuilt or copied file keeps, at its position.
struct KeptRow {
  std::uint32_t pos;
  const std::vector<std::uint8_t>* data;
};

// Fills the fresh SQLite record file at tmp (made by FileStore::create with scan.spec) with the
// kept records and their checksums, their key entries (duplicates in the order verdict.seq gives,
// records without a place there after the others of their value), the counts, and sequence as
// the highest position ever given. False when a write fails.
bool fill_file(const std::string& tmp, const FileScan& scan, const Verdict& verdict, const std::vector<KeptRow>& kept,
               std::int64_t sequence);

// Names the check and the copy leave out: what a repair, a copy or a Create keeps beside a
// record file (its journal too); and whether a file begins as a SQLite database does.
// file_check.cpp.
bool companion_name(const std::string& name);
bool looks_like_sqlite(const std::string& path);

// Writes text to a new file at path (never over one) and syncs it, for the records a repair sets
// aside; and the local time as the side file's heading gives it. file_repair.cpp.
bool write_side_file(const std::string& path, const std::string& text);
std::string repair_time();

// Bytes as hexadecimal digits.
std::string hex(const std::uint8_t* data, std::size_t n);

}  // namespace recmgr::detail
