// Whole record files on the database server (see pg_files.h).
#include "platform/recmgr/pg_files.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/recmgr/pg_engine.h"
#include "platform/recmgr/pg_lock_keys.h"
#include "platform/recmgr/record_checksum.h"

namespace recmgr::detail {

namespace {

constexpr PgStatement kListFiles{"vc_list", "SELECT path FROM vendalo_record_files ORDER BY path"};
constexpr PgStatement kFileId{"vc_file_id", "SELECT id FROM vendalo_record_files WHERE path = $1"};
constexpr PgStatement kFileRow{"vc_file_row",
                               "SELECT id, format, spec, last_pos, last_seq FROM vendalo_record_files WHERE path = $1"};
// Both this statement and kRowsUnchecked must give the same three columns, because pg_scan_file
// reads either result by column number. The order by pos is also relied on there, for
// rows_error_after.
constexpr PgStatement kRows{"vc_rows", "SELECT pos, data, sum FROM vendalo_records WHERE file = $1 ORDER BY pos"};
// Tables made before records carried checksums, which the check reads without altering them.
constexpr PgStatement kRowsUnchecked{"vc_rows_unchecked",
                                     "SELECT pos, data, NULL::int8 FROM vendalo_records WHERE file = $1 ORDER BY pos"};
// to_regclass gives NULL for a missing table, so the answer is then false instead of an error that
// would abort the surrounding transaction.
constexpr PgStatement kHasSum{"vc_has_sum",
                              "SELECT EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass('vendalo_records')"
                              " AND attname = 'sum' AND NOT attisdropped)"};
constexpr PgStatement kEntries{"vc_entries",
                               "SELECT key::int8, k, seq, pos FROM vendalo_record_keys WHERE file = $1"
                               " ORDER BY key, k, seq"};
constexpr PgStatement kAddFile{"vc_add_file",
                               "INSERT INTO vendalo_record_files (path, format, spec, last_pos, last_seq)"
                               " VALUES ($1, $2, $3, $4, $5) RETURNING id"};
constexpr PgStatement kAddRecord{"vc_add_rec",
                                 "INSERT INTO vendalo_records (file, pos, data, sum) VALUES ($1, $2, $3, $4)"};
constexpr PgStatement kAddEntry{"vc_add_entry",
                                "INSERT INTO vendalo_record_keys (file, key, k, seq, pos) VALUES ($1, $2, $3, $4, $5)"};
constexpr PgStatement kRename{"vc_rename", "UPDATE vendalo_record_files SET path = $2 WHERE path = $1"};
constexpr PgStatement kDrop{"vc_drop", "DELETE FROM vendalo_record_files WHERE path = $1"};
// The file's "open" lock, as the engine takes it (pg_lock_keys.h).
constexpr PgStatement kLockExclusive{"vc_lock_x", "SELECT pg_try_advisory_lock($1::int4, 0)"};
// These are session-level locks, so they outlive COMMIT and ROLLBACK and end only with an unlock
// of the same mode or with the connection. Both modes use the same key pair, which is what makes a
// shared holder keep out an exclusive one.
constexpr PgStatement kLockShared{"vc_lock_s", "SELECT pg_try_advisory_lock_shared($1::int4, 0)"};
constexpr PgStatement kUnlockExclusive{"vc_unlock_x", "SELECT pg_advisory_unlock($1::int4, 0)"};
constexpr PgStatement kUnlockShared{"vc_unlock_s", "SELECT pg_advisory_unlock_shared($1::int4, 0)"};

// A statement's failure, as the engine would answer it; a database without our tables has no files.
std::int16_t failure(const PgSession& s, std::int16_t st) {
  // The two exact codes must be tested before the prefix, since both begin with 42 themselves. A
  // missing column (42703), for example, falls through to the prefix and answers kNotARecordFile.
  if (s.sqlstate() == "42P01") return kFileNotFound;
  if (s.sqlstate() == "42501") return kAccessDenied;
  if (s.sqlstate().rfind("42", 0) == 0) return kNotARecordFile;  // tables of another shape
  return st;
}

// Runs body in one transaction: committed when it answers kOk, rolled back otherwise.
template <class Body>
std::int16_t in_transaction(PgSession& s, const char* begin, Body&& body) {
  if (std::int16_t st = s.exec(begin); st != kOk) return st;
  // The body must hand on the failure of any statement it runs: PostgreSQL answers COMMIT in an
  // aborted transaction by rolling back without an error, so a swallowed failure would look like a
  // success.
  std::int16_t st = body();
  if (st == kOk) st = s.exec("COMMIT");
  // This also covers a COMMIT that failed. Without the rollback the session would stay in an
  // aborted transaction and refuse later statements. The rollback's own status is dropped so that
  // the caller sees the first failure; on a lost connection the server rolls back by itself.
  if (st != kOk && s.connected()) s.exec("ROLLBACK").ignore();
  return st;
}

}  // namespace

std::int16_t pg_connect(PgSession& s, bool make_tables) {
  bool reconnected = false;
  if (std::int16_t st = s.ensure(reconnected); st != kOk) return st;
  // Without make_tables the database is left exactly as found. The functions below cope with that:
  // missing tables count as no files, and a records table without sum is read through
  // kRowsUnchecked.
  if (!make_tables) return kOk;
  const std::int16_t st = s.exec(pg_schema_sql());
  // The schema SQL is a transaction of its own, so a failure in the middle can leave it open and
  // aborted on this session.
  if (st != kOk && s.connected()) s.exec("ROLLBACK").ignore();
  if (st != kOk) return st;
  return pg_migrate(s);
}

std::int16_t pg_list_files(PgSession& s, std::vector<std::string>& paths) {
  paths.clear();
  PgResult r;
  if (std::int16_t st = s.run(kListFiles, PgParams(), r); st != kOk) {
    const std::int16_t why = failure(s, st);
    // A database without the tables is a success with an empty list, not an error.
    return why == kFileNotFound ? std::int16_t{kOk} : why;
  }
  for (int i = 0; i < r.rows(); ++i) paths.emplace_back(r.text(i, 0));
  return kOk;
}

std::int16_t pg_file_id(PgSession& s, const std::string& path, std::int64_t& id) {
  // An id of 0 together with kOk means that no file has this path; callers must test the id as
  // well as the status.
  id = 0;
  PgResult r;
  if (std::int16_t st = s.run(kFileId, PgParams().add(path), r); st != kOk) {
    const std::int16_t why = failure(s, st);
    return why == kFileNotFound ? std::int16_t{kOk} : why;
  }
  if (r.rows() > 0) id = r.int8(0, 0);
  return kOk;
}

std::int16_t pg_lock_file(PgSession& s, std::int64_t id, bool exclusive) {
  PgResult r;
  // This refuses the 0 that pg_file_id gives for an unknown path, and ids beyond the range that
  // lock keys are made for, before a key is derived from them.
  if (id <= 0 || id > kPgMaxFileId) return kNotARecordFile;
  if (std::int16_t st = s.run(exclusive ? kLockExclusive : kLockShared, PgParams().add(pg_file_lock_key(id)), r);
      st != kOk)
    return st;
  // The try functions return false at once when another session holds a conflicting lock, which
  // becomes kFileInUse. Locks of the same session do not conflict in PostgreSQL, so handles opened
  // over this very session would not be noticed here.
  return r.boolean(0, 0) ? std::int16_t{kOk} : std::int16_t{kFileInUse};
}

void pg_unlock_file(PgSession& s, std::int64_t id, bool exclusive) {
  // The server released the session's locks when the connection ended, so nothing is left to
  // unlock.
  if (!s.connected()) return;
  PgResult r;
  // The mode must be the one the lock was taken with, as PostgreSQL keeps shared and exclusive
  // holds apart. Repeated holds are counted, so each successful pg_lock_file needs its own unlock.
  s.run(exclusive ? kUnlockExclusive : kUnlockShared, PgParams().add(pg_file_lock_key(id)), r).ignore();
}

std::int16_t pg_scan_file(PgSession& s, const std::string& path, FileScan& out) {
  out = FileScan{};
  // pg_write_file stores the spec with its record and distinct-value counts at zero, so there is
  // nothing to compare a real count with. The same counts are zeroed below after decoding.
  out.stored_counts = false;
  // One snapshot for the whole file, as the SQLite check reads in one read transaction.
  return in_transaction(s, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", [&]() -> std::int16_t {
    PgResult f;
    if (std::int16_t st = s.run(kFileRow, PgParams().add(path), f); st != kOk) return failure(s, st);
    if (f.rows() == 0) return kFileNotFound;
    if (f.is_null(0, 1) || f.text(0, 1) != kPgFormat || f.is_null(0, 2)) {
      out.ours = false;
      return kNotARecordFile;
    }
    const std::int64_t id = f.int8(0, 0);
    out.sequence = f.int8(0, 3);
    out.last_seq = f.int8(0, 4);
    // A spec that cannot be decoded is a finding about the file, not a failed call, hence kOk with
    // readable cleared. The scan stops here because the key layouts, needed to read the entries,
    // come from the spec.
    if (decode_file_spec(f.bytes(0, 2), out.spec) != kOk) {
      out.readable = false;
      return kOk;
    }
    for (KeyDef& k : out.spec.keys) k.distinct_values = 0;
    out.spec.record_count = 0;
    out.keys = key_layouts(out.spec);

    PgResult has_sum;
    if (std::int16_t st = s.run(kHasSum, PgParams(), has_sum); st != kOk) return st;
    const bool sums = has_sum.rows() == 1 && has_sum.boolean(0, 0);
    PgResult rows;
    if (std::int16_t st = s.run(sums ? kRows : kRowsUnchecked, PgParams().add(id), rows); st != kOk) return st;
    for (int i = 0; i < rows.rows(); ++i) {
      const std::int64_t pos = rows.int8(i, 0);
      const bytes::ConstBytes data = rows.bytes(i, 1);
      // Valid positions run from 1 to 4294967295. Others are kept apart with their full 64-bit
      // value, because the cast below would turn 4294967297 into 1 and overwrite the real record
      // 1.
      if (pos <= 0 || pos > std::numeric_limits<std::uint32_t>::max()) {
        out.outside.emplace_back(pos, std::vector<std::uint8_t>(data.begin(), data.end()));
        continue;
      }
      ScannedRow& row = out.rows[static_cast<std::uint32_t>(pos)];
      row.data.assign(data.begin(), data.end());
      row.has_sum = !rows.is_null(i, 2);
      if (row.has_sum) row.sum = rows.int8(i, 2);
      // Rows arrive in ascending position, so after the loop this holds the highest valid position
      // read.
      out.rows_error_after = static_cast<std::uint32_t>(pos);
    }

    out.entries.resize(out.keys.size());
    out.entries_error.resize(out.keys.size());
    PgResult entries;
    if (std::int16_t st = s.run(kEntries, PgParams().add(id), entries); st != kOk) return st;
    for (int i = 0; i < entries.rows(); ++i) {
      const std::int64_t key = entries.int8(i, 0);
      if (key < 0 || static_cast<std::size_t>(key) >= out.keys.size()) {
        // An entry of a key the file does not have: the file is not as the engine writes it.
        if (out.entries_error.empty()) out.entries_error.resize(1);
        // The message goes into the last key's slot, since the entry's own key has none: with two
        // keys, an entry of key 5 is reported in slot 1. A file without keys gets one slot made
        // for it just above. A later stray entry replaces the message of an earlier one.
        out.entries_error.back() = "an entry of key " + std::to_string(key) + ", which the file does not have";
        continue;
      }
      ScannedEntry e;
      const bytes::ConstBytes k = entries.bytes(i, 1);
      // The length is compared before the copy is cut to the buffer, so an overlong key is still
      // marked. Four stored bytes under a key of length 10 give bad_length and a size of 4.
      e.bad_length = k.size() != out.keys[static_cast<std::size_t>(key)].length;
      e.k.size = static_cast<std::uint16_t>(std::min(k.size(), e.k.bytes.size()));
      std::copy_n(k.begin(), e.k.size, e.k.bytes.begin());
      e.seq = entries.int8(i, 2);
      // Clamping keeps a wild position from wrapping onto a real record: 4294967297 becomes
      // 4294967295 instead of 1, and -5 becomes 0, which no valid record has.
      e.pos = static_cast<std::uint32_t>(std::clamp<std::int64_t>(entries.int8(i, 3), 0, 0xFFFFFFFF));
      out.entries[static_cast<std::size_t>(key)].push_back(e);
    }
    return kOk;
  });
}

std::int16_t pg_write_file(PgSession& s, const std::string& path, const FileScan& scan, const Verdict& verdict,
                           const std::vector<KeptRow>& kept, std::int64_t sequence) {
  FileSpec spec = scan.spec;
  for (KeyDef& k : spec.keys) k.distinct_values = 0;
  spec.record_count = 0;
  const std::vector<std::uint8_t> form = encode_file_spec(spec);

  // The entries of every key in key order, duplicates in their old order; a running place
  // among duplicates that the file's counter then continues from.
  struct Entry {
    int key;
    std::vector<std::uint8_t> k;
    std::int64_t seq;
    std::uint32_t pos;
  };
  std::vector<Entry> entries;
  // One counter runs across all keys of the file; it does not start again for the next key.
  std::int64_t last_seq = 0;
  for (std::size_t i = 0; i < scan.keys.size(); ++i) {
    std::vector<std::tuple<std::vector<std::uint8_t>, std::int64_t, std::uint32_t>> sorted;
    for (const KeptRow& r : kept) {
      KeyBytes m;
      // A record for which mapped_key answers false gets no entry under this key, but it is still
      // written with the other records.
      if (!mapped_key(scan, i, *r.data, m)) continue;
      std::int64_t place = std::numeric_limits<std::int64_t>::max();  // no old place: after the others
      if (i < verdict.seq.size()) {
        if (auto old = verdict.seq[i].find(r.pos); old != verdict.seq[i].end()) place = old->second;
      }
      sorted.emplace_back(std::vector<std::uint8_t>(m.bytes.begin(), m.bytes.begin() + m.size), place, r.pos);
    }
    // Tuples compare by key bytes, then old place, then position. For equal keys at positions 3
    // (no old place), 7 (place 12) and 9 (place 5), the order is 9, 7, 3.
    std::sort(sorted.begin(), sorted.end());
    for (auto& [k, seq, pos] : sorted) {
      // Continuing that example from a counter of 0, the entries get 1, 2 and 3. A key without
      // duplicates stores 0 and leaves the counter alone.
      entries.push_back(Entry{static_cast<int>(i), std::move(k), scan.keys[i].duplicates ? ++last_seq : 0, pos});
    }
  }
  // The counter never falls below its old value: three renumbered entries and an old counter of 40
  // leave 40, so a later duplicate still sorts after those written here.
  last_seq = std::max(last_seq, scan.last_seq);

  return in_transaction(s, "BEGIN", [&]() -> std::int16_t {
    std::int64_t taken = 0;
    if (std::int16_t st = pg_file_id(s, path, taken); st != kOk) return st;
    // An existing file is not replaced. To replace one, a caller has to write under a free path,
    // drop the old file and rename, as pg_rename_file refuses a taken path too.
    if (taken != 0) return kFileExists;
    PgResult r;
    // The sequence lands in last_pos, the column that pg_scan_file reads back as out.sequence.
    if (std::int16_t st = s.run(kAddFile,
                                PgParams().add(path).add(kPgFormat).add(bytes::ConstBytes(form)).add(sequence).add(last_seq),
                                r);
        st != kOk)
      return st;
    const std::int64_t id = r.int8(0, 0);
    // The id is known only after the insert; answering a failure here rolls the new row back.
    if (id <= 0 || id > kPgMaxFileId) return kDiskFull;  // no lock keys left for another file
    for (const KeptRow& k : kept) {
      PgResult w;
      // Records keep their old positions, which the entries refer to and which go into the
      // checksum along with the data.
      if (std::int16_t st = s.run(kAddRecord,
                                  PgParams()
                                      .add(id)
                                      .add(std::int64_t{k.pos})
                                      .add(bytes::ConstBytes(*k.data))
                                      .add(record_checksum(k.pos, *k.data)),
                                  w);
          st != kOk)
        return st;
    }
    for (const Entry& e : entries) {
      PgResult w;
      if (std::int16_t st = s.run(kAddEntry,
                                  PgParams().add(id).add(std::int64_t{e.key}).add(bytes::ConstBytes(e.k)).add(e.seq).add(
                                      std::int64_t{e.pos}),
                                  w);
          st != kOk)
        return st;
    }
    return kOk;
  });
}

std::int16_t pg_rename_file(PgSession& s, const std::string& from, const std::string& to) {
  return in_transaction(s, "BEGIN", [&]() -> std::int16_t {
    std::int64_t taken = 0, id = 0;
    if (std::int16_t st = pg_file_id(s, from, id); st != kOk) return st;
    if (id == 0) return kFileNotFound;
    if (std::int16_t st = pg_file_id(s, to, taken); st != kOk) return st;
    if (taken != 0) return kFileExists;
    PgResult r;
    // Only the path changes. Records, entries and lock keys go by the file's id, so they follow
    // without being touched.
    if (std::int16_t st = s.run(kRename, PgParams().add(from).add(to), r); st != kOk) return failure(s, st);
    return kOk;
  });
}

std::int16_t pg_drop_file(PgSession& s, const std::string& path) {
  return in_transaction(s, "BEGIN", [&]() -> std::int16_t {
    std::int64_t id = 0;
    if (std::int16_t st = pg_file_id(s, path, id); st != kOk) return st;
    // The lookup is needed because a DELETE that matches no row succeeds, and a missing file would
    // pass for a dropped one.
    if (id == 0) return kFileNotFound;
    PgResult r;
    return s.run(kDrop, PgParams().add(path), r);
  });
}

}  // namespace recmgr::detail
