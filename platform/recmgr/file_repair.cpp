// The repair of a record file (see file_check.h): a copy of the file as it was, a new file built
// from every sound record at its own position with fresh keys, counts and checksums, and a side
// file for every record that could not be kept.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <tuple>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/file_check.h"
#include "platform/recmgr/file_scan.h"
#include "platform/recmgr/file_store.h"
#include "platform/recmgr/record_checksum.h"
#include "platform/recmgr/record_locks.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr {

namespace {

detail::SqliteApi& api() { return detail::sqlite_api(); }

bool exists(const std::string& path) {
  struct stat sb {};
  return ::lstat(path.c_str(), &sb) == 0;
}

// Writes all of text to a new file at path (never over an existing one) and syncs it.
bool write_new_file(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// Copies from to a new file to, byte for byte, and syncs it.
bool copy_file(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  return ::close(out) == 0 && ok;
}

// Runs one statement with its bindings; false when it fails.
template <typename Bind>
bool run(sqlite3* db, const char* sql, Bind bind) {
  sqlite3_stmt* s = nullptr;
  if (api().prepare_v3(db, sql, -1, 0, &s, nullptr) != SQLITE_OK) {
    api().finalize(s);
    return false;
  }
  bind(s);
  const int rc = api().step(s);
  api().finalize(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

}  // namespace

namespace detail {

// (file_scan.h) Fills the fresh file at tmp with the kept records, their key entries (duplicates in their old
// order, records whose entry was lost after the others of their value), the counts and the
// highest position ever given.
bool fill_file(const std::string& tmp, const FileScan& scan, const Verdict& verdict, const std::vector<KeptRow>& kept,
               std::int64_t sequence) {
  sqlite3* db = nullptr;
  if (open_for_scan(tmp, db) != kOk) {
    api().close_v2(db);
    return false;
  }
  bool ok = api().exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr,
                       nullptr) == SQLITE_OK;
  for (const KeptRow& k : kept) {
    if (!ok) break;
    ok = run(db, "INSERT INTO rec(pos, data, sum) VALUES(?1, ?2, ?3)", [&](sqlite3_stmt* s) {
      api().bind_int64(s, 1, k.pos);
      api().bind_blob(s, 2, k.data->data(), static_cast<int>(k.data->size()), SQLITE_STATIC);
      api().bind_int64(s, 3, record_checksum(k.pos, *k.data));
    });
  }
  std::vector<std::int64_t> distinct(scan.keys.size(), 0);
  for (std::size_t i = 0; i < scan.keys.size() && ok; ++i) {
    std::vector<std::tuple<std::vector<std::uint8_t>, std::int64_t, std::uint32_t>> entries;
    for (const KeptRow& k : kept) {
      KeyBytes m;
      if (!mapped_key(scan, i, *k.data, m)) continue;
      const auto old = verdict.seq[i].find(k.pos);
      entries.emplace_back(std::vector<std::uint8_t>(m.bytes.begin(), m.bytes.begin() + m.size),
                           old != verdict.seq[i].end() ? old->second : std::numeric_limits<std::int64_t>::max(), k.pos);
    }
    std::sort(entries.begin(), entries.end());
    const std::string t = "k" + std::to_string(i);
    const std::string sql = scan.keys[i].duplicates ? "INSERT INTO " + t + "(k, seq, pos) VALUES(?1, ?2, ?3)"
                                                    : "INSERT INTO " + t + "(k, pos) VALUES(?1, ?3)";
    std::int64_t seq = 0;
    for (std::size_t e = 0; e < entries.size() && ok; ++e) {
      // Named, not a structured binding: not every compiler we build with lets a lambda capture one.
      const std::vector<std::uint8_t>& k = std::get<0>(entries[e]);
      const std::uint32_t pos = std::get<2>(entries[e]);
      const bool new_value = e == 0 || std::get<0>(entries[e - 1]) != k;
      seq = new_value ? 1 : seq + 1;
      distinct[i] += new_value;
      ok = run(db, sql.c_str(), [&](sqlite3_stmt* s) {
        api().bind_blob(s, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        if (scan.keys[i].duplicates) api().bind_int64(s, 2, seq);
        api().bind_int64(s, 3, pos);
      });
    }
  }
  for (std::size_t id = 0; id <= scan.keys.size() && ok; ++id) {
    const std::int64_t n = id == 0 ? static_cast<std::int64_t>(kept.size()) : distinct[id - 1];
    ok = run(db, "UPDATE counts SET n = ?2 WHERE id = ?1", [&](sqlite3_stmt* s) {
      api().bind_int64(s, 1, static_cast<sqlite3_int64>(id));
      api().bind_int64(s, 2, n);
    });
  }
  // A position is never given twice in the life of the file, not even one that was set aside.
  ok = ok && run(db, "INSERT INTO sqlite_sequence(name, seq) SELECT 'rec', 0 WHERE NOT EXISTS "
                     "(SELECT 1 FROM sqlite_sequence WHERE name = 'rec')", [](sqlite3_stmt*) {});
  ok = ok && run(db, "UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = 'rec'",
                 [&](sqlite3_stmt* s) { api().bind_int64(s, 1, sequence); });
  ok = ok && api().exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok && api().get_autocommit(db) == 0) api().exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return api().close_v2(db) == SQLITE_OK && ok;
}

bool write_side_file(const std::string& path, const std::string& text) { return write_new_file(path, text); }
std::string repair_time() { return today(); }

}  // namespace detail

FileReport repair_record_file(const std::string& path) {
  FileReport report;
  report.path = path;
  // Nobody may have the file open: their handles would go on with the file as it was.
  detail::RecordLockOwner old;
  if (std::int16_t st = old.open_exclusive(path); st != kOk) {
    report.error = st == kFileInUse ? "in use: close every program that has it open, then repair again"
                                    : "cannot be opened (status " + std::to_string(st) + ")";
    return report;
  }
  // The copy of the file as it was, before SQLite plays back any journal left beside it.
  int n = 1;
  while (exists(path + ".before-repair-" + std::to_string(n)) || exists(path + ".set-aside-" + std::to_string(n))) ++n;
  report.backup = path + ".before-repair-" + std::to_string(n);
  if (!copy_file(path, report.backup) ||
      (exists(path + "-journal") && !copy_file(path + "-journal", report.backup + "-journal"))) {
    report.error = "the copy of the file as it was could not be made beside it; nothing was changed";
    return report;
  }

  sqlite3* db = nullptr;
  detail::FileScan scan;
  std::int16_t st = detail::open_for_scan(path, db);
  if (st == kOk) st = detail::scan_file(db, scan);
  api().close_v2(db);
  if (st == kNotARecordFile) {
    report.record_file = false;
    report.error = "not a record file of this system";
    return report;
  }
  detail::Verdict verdict;
  if (st == kOk) detail::judge(scan, verdict);
  detail::fill_report(scan, verdict, report);
  if (st != kOk || !scan.readable) {
    report.error = "the file cannot be read far enough to be rebuilt; it is as it was";
    return report;
  }

  // What is kept, and what is set aside with the reason and what could be read of it.
  std::vector<detail::KeptRow> kept;
  std::string aside;
  // A damaged sequence past the last position would leave the new file full from the start.
  std::int64_t sequence = scan.sequence >= 0 && scan.sequence <= std::numeric_limits<std::uint32_t>::max() ? scan.sequence : 0;
  auto set_aside = [&](std::uint32_t pos, const std::string& why, const std::vector<std::uint8_t>* data) {
    aside += "position " + std::to_string(pos) + ": " + why;
    if (data != nullptr) aside += "; " + std::to_string(data->size()) + " bytes: " + detail::hex(data->data(), data->size());
    aside += "\n";
    ++report.set_aside;
  };
  for (const auto& [pos, state] : verdict.rows) {
    sequence = std::max<std::int64_t>(sequence, pos);
    const std::vector<std::uint8_t>& data = scan.rows.at(pos).data;
    switch (state) {
      case detail::RowState::kSound: kept.push_back({pos, &data}); break;
      case detail::RowState::kBadLength: set_aside(pos, "the record is not of the file's record length", &data); break;
      case detail::RowState::kBadChecksum: set_aside(pos, "the record does not match its checksum", &data); break;
      case detail::RowState::kKeyTaken: set_aside(pos, "its unique " + verdict.taken.at(pos), &data); break;
    }
  }
  for (const auto& [rowid, data] : scan.outside) {
    aside += "row " + std::to_string(rowid) + ": the record is at no position of the file; " +
             std::to_string(data.size()) + " bytes: " + detail::hex(data.data(), data.size()) + "\n";
    ++report.set_aside;
  }
  for (std::uint32_t pos : scan.unreadable) {
    sequence = std::max<std::int64_t>(sequence, pos);
    set_aside(pos, "the record cannot be read", nullptr);
  }
  for (std::uint32_t pos : verdict.missing) {
    sequence = std::max<std::int64_t>(sequence, pos);
    std::string keys;
    for (std::size_t i = 0; i < scan.entries.size(); ++i)
      for (const detail::ScannedEntry& e : scan.entries[i])
        if (e.pos == pos) keys += "; key " + std::to_string(i) + " entry " + detail::hex(e.k.bytes.data(), e.k.size);
    set_aside(pos, "the record is gone, only key entries lead to it" + keys, nullptr);
  }

  if (report.set_aside > 0) {
    report.side_file = path + ".set-aside-" + std::to_string(n);
    const std::string text = "Records set aside by the repair of " + path + " on " + today() + "; the file as it was is " +
                             report.backup + ".\n" + aside;
    if (!write_new_file(report.side_file, text)) {
      report.error = "the side file for the records set aside could not be written; nothing was changed";
      return report;
    }
  }
  std::string tmp;
  detail::RecordLockOwner fresh;
  if (detail::make_temp(path, tmp, fresh) != kOk || detail::FileStore::create(tmp, scan.spec) != kOk ||
      !detail::fill_file(tmp, scan, verdict, kept, sequence)) {
    if (!tmp.empty()) detail::remove_temp(tmp);
    report.error = "the new file could not be built (is the disk full?); the file is as it was";
    return report;
  }
  ::unlink((path + "-journal").c_str());  // belongs to the file as it was, and is in its copy
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    detail::remove_temp(tmp);
    report.error = "the new file could not be put in place; the file is as it was";
    return report;
  }
  detail::sync_directory(path);
  report.repaired = true;
  report.kept = kept.size();
  return report;
}

}  // namespace recmgr
