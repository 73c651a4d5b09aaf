// Reading a record file whole and judging it (see file_scan.h).
#include "platform/recmgr/file_scan.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "platform/recmgr/file_store.h"
#include "platform/recmgr/record_checksum.h"
#include "platform/recmgr/recmgr.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr::detail {

namespace {

constexpr const char* kFormatName = "vendalo-recmgr 1";

SqliteApi& api() { return sqlite_api(); }

// A prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  // A failed preparation does not throw: ok() is false, and the destructor finalizes a null
  // statement, which SQLite takes as a no-op.
  Statement(sqlite3* db, const std::string& sql) {
    rc_ = api().prepare_v3(db, sql.c_str(), -1, 0, &s_, nullptr);
    prepared_ = rc_ == SQLITE_OK && s_ != nullptr;
  }
  // A copy would finalize the same statement a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { api().finalize(s_); }
  bool ok() const { return prepared_; }
  // The result of the latest call, preparation or step, while ok() goes on telling only whether
  // the preparation worked.
  int last() const { return rc_; }
  int step() { return rc_ = api().step(s_); }
  sqlite3_stmt* get() const { return s_; }
  // The bytes are copied because SQLite's pointer holds only until the next step, reset or
  // finalize. A NULL or empty column gives a null pointer and so an empty vector.
  std::vector<std::uint8_t> blob(int col) const {
    auto* p = static_cast<const std::uint8_t*>(api().column_blob(s_, col));
    return std::vector<std::uint8_t>(p, p + (p != nullptr ? api().column_bytes(s_, col) : 0));
  }
  std::string error() const { return api().errstr(rc_); }

 private:
  sqlite3_stmt* s_ = nullptr;
  int rc_ = SQLITE_OK;
  bool prepared_ = false;
};

// Findings are grouped by their exact text: fifty records of the wrong length become one finding
// with count 50 and the first kShownPositions of their positions. A text with a varying part in
// it, such as a key name, makes a finding of its own for each variant.
void note(std::vector<Finding>& findings, const std::string& what, std::uint32_t pos, bool has_pos = true) {
  auto it = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.what == what; });
  if (it == findings.end()) {
    findings.push_back(Finding{what, 0, {}});
    // Taken anew, since the push may have moved the vector's elements.
    it = findings.end() - 1;
  }
  ++it->count;
  if (has_pos && it->positions.size() < kShownPositions) it->positions.push_back(pos);
}

std::string key_name(std::size_t key) { return "key " + std::to_string(key); }

bool sound_length(const FileSpec& spec, std::size_t n) {
  // In a variable-length file the record length is only the fixed part, so it is the least a
  // record may have.
  return spec.variable_length() ? n >= spec.record_length : n == spec.record_length;
}

}  // namespace

std::string hex(const std::uint8_t* data, std::size_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // High half first: the byte 0x4F becomes "4F".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// Builds the key a record should have in the key table. judge compares stored entries with it and
// fill_file writes it, so both follow the same rule. False means the key leaves the record out,
// and out is then untouched.
bool mapped_key(const FileScan& scan, std::size_t key, const std::vector<std::uint8_t>& data, KeyBytes& out) {
  KeyBytes orig;
  extract_key(scan.keys[key], data, orig);
  // The null test looks at the record's own bytes, before the mapping can change them.
  if (key_is_null(scan.keys[key], orig.view())) return false;
  map_key(scan.keys[key], scan.spec.alt ? &scan.spec.alt->map : nullptr, orig.view(), out);
  return true;
}

// On failure db may still hold a handle, which the caller has to close whatever the status.
std::int16_t open_for_scan(const std::string& path, sqlite3*& db) {
  db = nullptr;
  int rc = api().open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A file the user may only read is checked all the same.
    api().close_v2(db);
    db = nullptr;
    rc = api().open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  if (rc != SQLITE_OK) return status_from_sqlite(rc);
  // Another user's commit is waited for; nothing stored in the file may run code.
  api().busy_timeout(db, 5000);
  api().db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  api().db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  return kOk;
}

// Records counts the rows that were read, those at no valid position included, but not the
// unreadable or missing ones.
void fill_report(const FileScan& scan, const Verdict& verdict, FileReport& report) {
  report.record_file = scan.ours;
  report.readable = scan.readable;
  report.records = scan.rows.size() + scan.outside.size();
  report.unchecked = verdict.unchecked;
  report.findings = verdict.findings;
}

// Gathers everything and judges nothing. Only a file without the expected format name gets a
// status other than kOk; damage is recorded in out, so that judge can report it and the repair can
// save what is left.
std::int16_t scan_file(sqlite3* db, FileScan& out) {
  out = FileScan{};
  {
    Statement format(db, "SELECT value FROM meta WHERE name = 'format'");
    if (!format.ok() || format.step() != SQLITE_ROW) {
      out.ours = false;
      return kNotARecordFile;
    }
    const std::vector<std::uint8_t> name = format.blob(0);
    // The length is compared first, which keeps memcmp within the name and refuses a longer name
    // that merely begins the same way.
    if (name.size() != std::strlen(kFormatName) || std::memcmp(name.data(), kFormatName, name.size()) != 0) {
      out.ours = false;
      return kNotARecordFile;
    }
  }
  // One transaction holds all the reads that follow, so that rows, key entries and counts come
  // from the same state of the file. A commit by another user in between would otherwise look like
  // damage to judge.
  Statement begin(db, "BEGIN");
  begin.step();
  {
    // SQLite answers a single row "ok" when it finds nothing, and at most 100 messages here when
    // it does.
    Statement check(db, "PRAGMA integrity_check(100)");
    while (check.ok() && check.step() == SQLITE_ROW) {
      const auto* t = api().column_text(check.get(), 0);
      const std::string line = t != nullptr ? reinterpret_cast<const char*>(t) : "";
      if (line != "ok") out.integrity.push_back(line);
    }
    // A check that breaks off is put among the messages, so that it does not pass for a good
    // result.
    if (!check.ok() || check.last() != SQLITE_DONE) out.integrity.push_back("the check could not run: " + check.error());
  }
  {
    Statement spec(db, "SELECT value FROM meta WHERE name = 'spec'");
    // After a failure out.spec may be half filled; with readable false, neither the reading below
    // nor judge uses it.
    if (!spec.ok() || spec.step() != SQLITE_ROW || decode_file_spec(spec.blob(0), out.spec) != kOk) {
      out.readable = false;
    }
  }
  if (out.readable) {
    out.keys = key_layouts(out.spec);
    // Never stepped: it only prepares if the table has a sum column. For a table without one, NULL
    // takes the column's place, so the indexes stay the same and every row counts as having no
    // checksum.
    Statement probe(db, "SELECT sum FROM rec LIMIT 0");
    Statement rows(db, probe.ok() ? "SELECT pos, data, sum FROM rec ORDER BY pos" : "SELECT pos, data, NULL FROM rec ORDER BY pos");
    int rc = rows.ok() ? rows.step() : SQLITE_ERROR;
    for (; rc == SQLITE_ROW; rc = rows.step()) {
      const sqlite3_int64 rowid = api().column_int64(rows.get(), 0);
      if (rowid <= 0 || rowid > std::numeric_limits<std::uint32_t>::max()) {
        // No position of ours: the engine never reaches it, the repair sets it aside.
        out.outside.emplace_back(rowid, rows.blob(1));
        continue;
      }
      const auto pos = static_cast<std::uint32_t>(rowid);
      ScannedRow& r = out.rows[pos];
      r.data = rows.blob(1);
      r.has_sum = api().column_type(rows.get(), 2) != SQLITE_NULL;
      r.sum = api().column_int64(rows.get(), 2);
      // Left at the last row read, this tells judge where a broken walk stopped.
      out.rows_error_after = pos;
    }
    if (rc != SQLITE_DONE) out.rows_error = rows.error();

    // Sized for all keys up front, so index i means the same key in keys, entries and
    // entries_error even when a key table cannot be read.
    out.entries.resize(out.keys.size());
    out.entries_error.resize(out.keys.size());
    for (std::size_t i = 0; i < out.keys.size(); ++i) {
      const std::string t = "k" + std::to_string(i);
      // The table of a unique key is read without a seq column; the constant 0 keeps pos in column
      // 2.
      Statement entries(db, out.keys[i].duplicates ? "SELECT k, seq, pos FROM " + t : "SELECT k, 0, pos FROM " + t);
      int erc = entries.ok() ? entries.step() : SQLITE_ERROR;
      for (; erc == SQLITE_ROW; erc = entries.step()) {
        ScannedEntry e;
        const std::vector<std::uint8_t> k = entries.blob(0);
        // Noted from the full stored length, before the key is cut to what the fixed buffer holds.
        e.bad_length = k.size() != out.keys[i].length;
        e.k.size = static_cast<std::uint16_t>(std::min(k.size(), e.k.bytes.size()));
        std::copy_n(k.begin(), e.k.size, e.k.bytes.begin());
        e.seq = api().column_int64(entries.get(), 1);
        e.pos = static_cast<std::uint32_t>(api().column_int64(entries.get(), 2));
        out.entries[i].push_back(e);
      }
      if (erc != SQLITE_DONE) out.entries_error[i] = entries.error();
    }

    // Positions the keys know of that the walk through the record table did not reach: each is
    // looked up alone, since a damaged table may still give up a row by its position.
    if (!out.rows_error.empty()) {
      std::set<std::uint32_t> known;
      for (const auto& key : out.entries)
        for (const ScannedEntry& e : key)
          if (!out.rows.count(e.pos)) known.insert(e.pos);
      Statement one(db, probe.ok() ? "SELECT data, sum FROM rec WHERE pos = ?1" : "SELECT data, NULL FROM rec WHERE pos = ?1");
      for (std::uint32_t pos : known) {
        // Without a statement nothing is known about these rows, so they count as unreadable
        // rather than gone.
        if (!one.ok()) {
          out.unreadable.push_back(pos);
          continue;
        }
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        api().reset(one.get());
        api().bind_int64(one.get(), 1, pos);
        const int orc = one.step();
        if (orc == SQLITE_ROW) {
          ScannedRow& r = out.rows[pos];
          r.data = one.blob(0);
          r.has_sum = api().column_type(one.get(), 1) != SQLITE_NULL;
          r.sum = api().column_int64(one.get(), 1);
        } else if (orc != SQLITE_DONE) {
          out.unreadable.push_back(pos);
        }
      }
    }
  }
  {
    Statement counts(db, "SELECT id, n FROM counts");
    int rc = counts.ok() ? counts.step() : SQLITE_ERROR;
    // Id 0 holds the number of records and id i + 1 the number of distinct values of key i.
    for (; rc == SQLITE_ROW; rc = counts.step())
      out.counts[api().column_int64(counts.get(), 0)] = api().column_int64(counts.get(), 1);
    out.counts_read = rc == SQLITE_DONE;
  }
  {
    Statement seq(db, "SELECT seq FROM sqlite_sequence WHERE name = 'rec'");
    // SQLite keeps the highest position given for an AUTOINCREMENT table here. Without a row the
    // field keeps its initial value.
    if (seq.ok() && seq.step() == SQLITE_ROW) out.sequence = api().column_int64(seq.get(), 0);
  }
  Statement end(db, "COMMIT");
  end.step();
  return kOk;
}

// Works on the scan alone, without the database. Rows are judged first, then the keys one after
// another, and a record that loses its place under one key is passed over by the keys after it.
// Besides the findings it leaves the state of each row, the missing positions and the old order of
// duplicates, which the repair builds on.
void judge(const FileScan& scan, Verdict& out) {
  out = Verdict{};
  for (const std::string& line : scan.integrity) note(out.findings, "SQLite's integrity check: " + line, 0, false);
  if (!scan.readable) {
    note(out.findings, "the stored file definition cannot be read: nothing else can be checked", 0, false);
    return;
  }
  if (!scan.rows_error.empty()) {
    note(out.findings, "the record table cannot be read through (" + scan.rows_error + ")", scan.rows_error_after);
  }
  for (std::uint32_t pos : scan.unreadable) note(out.findings, "records that cannot be read", pos);
  for (std::size_t i = 0; i < scan.outside.size(); ++i) {
    note(out.findings, "records at a place that is no position (below 1 or past 4,294,967,295)", 0, false);
  }

  // Every row on its own: length and checksum.
  for (const auto& [pos, row] : scan.rows) {
    RowState state = RowState::kSound;
    // The tests exclude each other: a record of the wrong length is not tested against its
    // checksum, and one without a checksum is only counted as unchecked and stays sound.
    if (!sound_length(scan.spec, row.data.size())) {
      state = RowState::kBadLength;
      note(out.findings, "records of the wrong length", pos);
    } else if (!row.has_sum) {
      ++out.unchecked;
    } else if (row.sum != record_checksum(pos, row.data)) {
      state = RowState::kBadChecksum;
      note(out.findings, "records whose checksum does not match", pos);
    }
    out.rows[pos] = state;
  }

  out.seq.resize(scan.keys.size());
  for (std::size_t i = 0; i < scan.keys.size(); ++i) {
    const std::string name = key_name(i);
    if (!scan.entries_error[i].empty()) {
      note(out.findings, name + " cannot be read through (" + scan.entries_error[i] + ")", 0, false);
    }
    // What the key table says, by position, and which position holds each unique value.
    std::map<std::uint32_t, const ScannedEntry*> by_pos;
    // An entry gets at most one finding, from the first test it fails. Only one that passes them
    // all has its seq kept, for fill_file to restore the order of duplicates.
    for (const ScannedEntry& e : scan.entries[i]) {
      if (e.bad_length) {
        note(out.findings, name + " entries of the wrong length", e.pos);
        continue;
      }
      auto row = out.rows.find(e.pos);
      if (row == out.rows.end()) {
        // An unreadable record has its own finding already and is not gone. A missing one is
        // listed once, even if several keys lead to it.
        if (std::find(scan.unreadable.begin(), scan.unreadable.end(), e.pos) == scan.unreadable.end()) {
          note(out.findings, name + " entries whose record is gone", e.pos);
          if (std::find(out.missing.begin(), out.missing.end(), e.pos) == out.missing.end()) out.missing.push_back(e.pos);
        }
        continue;
      }
      if (row->second != RowState::kSound) continue;  // counted with the record
      KeyBytes k;
      if (!mapped_key(scan, i, scan.rows.at(e.pos).data, k)) {
        note(out.findings, name + " entries of records the key leaves out", e.pos);
      } else if (!(k == e.k)) {
        note(out.findings, name + " entries that do not match their record", e.pos);
      } else if (!by_pos.emplace(e.pos, &e).second) {
        note(out.findings, "records with more than one entry in " + name, e.pos);
      } else {
        out.seq[i][e.pos] = e.seq;
      }
    }
    // Every sound record against the key: its entry must be there, and a unique value is one
    // record's only. Of two sound records with one unique value, the one the key leads to keeps it.
    std::map<std::vector<std::uint8_t>, std::uint32_t> owner;
    if (!scan.keys[i].duplicates) {
      // Filled before the loop over the records, so that the key's own answer wins. If records 3
      // and 7 share a value and the key leads to 7, then 7 owns it and 3 is marked as taken.
      for (const auto& [pos, seq] : out.seq[i]) {
        (void)seq;
        // The entry is there, because seq and by_pos are filled for the same positions.
        const ScannedEntry* e = by_pos.at(pos);
        owner.emplace(std::vector<std::uint8_t>(e->k.bytes.begin(), e->k.bytes.begin() + e->k.size), pos);
      }
    }
    for (auto& [pos, state] : out.rows) {
      if (state != RowState::kSound) continue;
      KeyBytes k;
      if (!mapped_key(scan, i, scan.rows.at(pos).data, k)) continue;
      if (!scan.keys[i].duplicates) {
        // Claims the value and looks up its owner in one call. When it is already owned by this
        // very position, the record was entered from the key table above and is no clash.
        const auto [it, first] = owner.emplace(std::vector<std::uint8_t>(k.bytes.begin(), k.bytes.begin() + k.size), pos);
        if (!first && it->second != pos) {
          // Writes through to out.rows, so later keys skip this record and it cannot take a unique
          // value from another there.
          state = RowState::kKeyTaken;
          out.taken[pos] = name + " is also that of the record at position " + std::to_string(it->second);
          note(out.findings, "records whose unique " + name + " another record has too", pos);
          continue;
        }
      }
      // A record whose entry was turned down above, say for not matching, is reported here too, as
      // no good entry leads to it.
      if (!by_pos.count(pos)) note(out.findings, "records missing from " + name, pos);
    }
  }

  // The stored counts: Stat answers them.
  if (!scan.stored_counts) {
    // Nothing stored to check: the counts are made from the records and entries when asked.
  } else if (scan.counts_read && scan.rows_error.empty()) {
    auto stored = [&](std::int64_t id) {
      auto it = scan.counts.find(id);
      // A count that is not stored answers -1, which no real number of records or values can
      // equal.
      return it == scan.counts.end() ? std::int64_t{-1} : it->second;
    };
    // Rows at no valid position are in the table as well, so they belong to the total.
    if (stored(0) != static_cast<std::int64_t>(scan.rows.size() + scan.outside.size())) {
      note(out.findings, "the stored record count (" + std::to_string(stored(0)) + ") is not the number of records", 0,
           false);
    }
    for (std::size_t i = 0; i < scan.keys.size(); ++i) {
      // Part of a key table would give too few values.
      if (!scan.entries_error[i].empty()) continue;
      std::set<std::vector<std::uint8_t>> values;
      for (const ScannedEntry& e : scan.entries[i]) values.emplace(e.k.bytes.begin(), e.k.bytes.begin() + e.k.size);
      // Entries with the values A, A and B should have a stored count of 2.
      if (stored(static_cast<std::int64_t>(i) + 1) != static_cast<std::int64_t>(values.size())) {
        note(out.findings, "the stored count of values of " + key_name(i) + " is wrong", 0, false);
      }
    }
  } else if (!scan.counts_read) {
    note(out.findings, "the counts cannot be read", 0, false);
  }
}

}  // namespace recmgr::detail
