// The copy of record files between the engines, their comparison, and the check on the server
// (see file_copy.h).
#include "platform/recmgr/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/file_scan.h"
#include "platform/recmgr/file_store.h"
#include "platform/recmgr/pg_files.h"
#include "platform/recmgr/pg_session.h"
#include "platform/recmgr/record_locks.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr {

namespace {

namespace fs = std::filesystem;

// companion_name knows this mark too, so files kept aside by a copy do not turn up in Side::list
// as record files to copy or check.
constexpr std::string_view kKeptMark = ".before-copy-";

// A name that stays inside the installation directory: relative, without "." or ".." parts.
bool inside(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2, finds an empty part and refuses the name. For "a" start becomes 2, past the size
  // of 1, and the loop ends.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // The names become C strings for the system calls, where a NUL would cut the path short of what
  // was checked here.
  return name.find('\0') == std::string::npos;
}

std::string status_text(std::int16_t st) { return "status " + std::to_string(st); }

// One side of a copy: the SQLite files below a directory, or the server's database. Locks taken
// are held until the side is destroyed.
class Side {
 public:
  // Only stores the connection string; the server is reached in connect(), which has to succeed
  // before the other server operations are used.
  explicit Side(const RecordPlace& place) : place_(place) {
    if (on_server()) session_.configure(place.engine.conninfo);
  }
  // A copy would hold the same entries in server_locks_ and release each lock a second time.
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;
  // The body runs before the members are destroyed, so session_ still exists for the unlocking.
  // The locks on disk go with their owners in disk_locks_.
  ~Side() {
    for (auto [id, exclusive] : server_locks_) detail::pg_unlock_file(session_, id, exclusive);
  }

  bool on_server() const { return place_.engine.kind == EngineChoice::Kind::kPostgresql; }
  std::string where(const std::string& name) const { return describe_place(place_, name); }
  // Joining an absolute name would discard the directory, which is one reason copy_record_files
  // puts every name through inside() first.
  std::string disk(const std::string& name) const { return (fs::path(place_.directory) / name).string(); }
  detail::PgSession& session() { return session_; }

  // Only the target of a copy passes true; sides that are just read, checked or compared pass
  // false. On disk there is nothing to connect, and the answer is kOk.
  std::int16_t connect(bool make_tables) { return on_server() ? detail::pg_connect(session_, make_tables) : std::int16_t{kOk}; }
  // A repair writes checksums, which tables made before them have no column for.
  std::int16_t migrate() { return on_server() ? detail::pg_migrate(session_) : std::int16_t{kOk}; }

  // Gives names relative to the installation, the form that the other methods take on either side.
  // not_ours is filled only for files on disk and may be null.
  std::int16_t list(std::vector<std::string>& names, std::vector<std::string>* not_ours) {
    names.clear();
    if (on_server()) {
      const std::int16_t st = detail::pg_list_files(session_, names);
      std::erase_if(names,
                    [](const std::string& n) { return detail::companion_name(fs::path(n).filename().string()); });
      return st;
    }
    std::error_code ec;
    const fs::path root(place_.directory);
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string file = it->path().filename().string();
      if (detail::companion_name(file) || !detail::looks_like_sqlite(it->path().string())) continue;
      // The relative path with forward slashes is what makes one name valid both below a directory
      // and on the server.
      const std::string name = it->path().lexically_relative(root).generic_string();
      detail::FileScan scan;
      // Only a database without our definition is left out. A file that fails to read in another
      // way is still listed, so that whoever works on it next reports the failure instead of
      // missing the file.
      if (scan_file(name, scan) == kNotARecordFile) {
        if (not_ours != nullptr) not_ours->push_back(name);
        continue;
      }
      names.push_back(name);
    }
    // A walk cut short is an error, not a shorter list: a caller copying everything listed would
    // otherwise leave files behind unnoticed.
    if (ec) return kIoError;
    std::sort(names.begin(), names.end());
    return kOk;
  }

  std::int16_t exists(const std::string& name, bool& found) {
    found = false;
    if (on_server()) {
      std::int64_t id = 0;
      const std::int16_t st = detail::pg_file_id(session_, name, id);
      // Id 0 stands for no such file; lock() relies on the same rule.
      found = id != 0;
      return st;
    }
    struct stat sb {};
    // lstat does not follow links, so a symbolic link that leads nowhere still counts as a taken
    // name. A missing file or directory on the way means free; other failures are reported, not
    // read as free.
    if (::lstat(disk(name).c_str(), &sb) == 0) {
      found = true;
      return kOk;
    }
    return errno == ENOENT || errno == ENOTDIR ? std::int16_t{kOk} : std::int16_t{kIoError};
  }

  // The file's "open" lock: exclusive (nobody has it open) or shared (no Create replaces it).
  std::int16_t lock(const std::string& name, bool exclusive) {
    if (on_server()) {
      std::int64_t id = 0;
      if (std::int16_t st = detail::pg_file_id(session_, name, id); st != kOk) return st;
      if (id == 0) return kFileNotFound;
      if (std::int16_t st = detail::pg_lock_file(session_, id, exclusive); st != kOk) return st;
      // Noted only once the lock is held, so the destructor releases exactly what was taken. The
      // mode is kept because the unlocking needs it.
      server_locks_.emplace_back(id, exclusive);
      return kOk;
    }
    auto owner = std::make_unique<detail::RecordLockOwner>();
    const std::int16_t st = exclusive ? owner->open_exclusive(disk(name)) : owner->open_shared(disk(name));
    if (st != kOk) return st;
    disk_locks_.push_back(std::move(owner));
    return kOk;
  }

  // Takes no lock itself; callers that need the file to stay as it is call lock() first and hold
  // it across the scan.
  std::int16_t scan_file(const std::string& name, detail::FileScan& out) {
    if (on_server()) return detail::pg_scan_file(session_, name, out);
    sqlite3* db = nullptr;
    std::int16_t st = detail::open_for_scan(disk(name), db);
    if (st == kOk) st = detail::scan_file(db, out);
    detail::sqlite_api().close_v2(db);
    return st;
  }

  // Creates a file that must not exist yet at name. kept points at record bytes inside scan, so
  // scan has to outlive the call and stay unchanged.
  std::int16_t write(const std::string& name, const detail::FileScan& scan, const detail::Verdict& verdict,
                     const std::vector<detail::KeptRow>& kept, std::int64_t sequence) {
    if (on_server()) return detail::pg_write_file(session_, name, scan, verdict, kept, sequence);
    const std::string path = disk(name);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) return kCreateIoError;
    // Built whole under a temporary name and put in place only where the place is free.
    std::string tmp;
    // Holds the temporary file locked until this method returns, past the rename; without it,
    // remove_abandoned_creates could take the file for the leftover of a killed Create and delete
    // it.
    detail::RecordLockOwner fresh;
    // Each step needs the one before it: a locked name, then an empty file of the same definition,
    // then the records. The first failure skips the rest and removes what was built.
    if (detail::make_temp(path, tmp, fresh) != kOk || detail::FileStore::create(tmp, scan.spec) != kOk ||
        !detail::fill_file(tmp, scan, verdict, kept, sequence)) {
      if (!tmp.empty()) detail::remove_temp(tmp);
      return kCreateIoError;
    }
    // The rename does not replace a file, so one that appeared at path since the caller's exists()
    // survives and the answer is kFileExists.
    const int err = detail::rename_new(tmp, path);
    if (err != 0) {
      detail::remove_temp(tmp);
      return err == EEXIST ? std::int16_t{kFileExists} : std::int16_t{kCreateIoError};
    }
    detail::sync_directory(path);
    return kOk;
  }

  // Removes the file at name; nobody may have it open.
  std::int16_t drop(const std::string& name) {
    if (std::int16_t st = lock(name, true); st != kOk) return st;
    if (on_server()) return detail::pg_drop_file(session_, name);
    // The journal has to go with its file: SQLite could take one left behind for the journal of
    // the next file at this path and roll its pages back into it. Usually there is none, so the
    // result of that second unlink is ignored.
    if (::unlink(disk(name).c_str()) != 0) return kIoError;
    ::unlink((disk(name) + "-journal").c_str());
    return kOk;
  }

  // Moves the file at name to the first free "NAME.before-copy-N"; nobody may have it open.
  std::int16_t keep_aside(const std::string& name, std::string& kept_as) {
    if (std::int16_t st = lock(name, true); st != kOk) return st;
    for (int n = 1; n < 10000; ++n) {
      // Set before the name is known to be free, so kept_as means something only when the answer
      // is kOk.
      kept_as = name + std::string(kKeptMark) + std::to_string(n);
      bool taken = false;
      if (std::int16_t st = exists(kept_as, taken); st != kOk) return st;
      if (taken) continue;
      if (on_server()) return detail::pg_rename_file(session_, name, kept_as);
      const int err = detail::rename_new(disk(name), disk(kept_as));
      // Someone else took the name between exists() and the rename; the next number is tried.
      if (err == EEXIST) continue;
      if (err != 0) return kIoError;
      detail::sync_directory(disk(name));
      return kOk;
    }
    return kIoError;
  }

 private:

  RecordPlace place_;
  detail::PgSession session_;
  // File id and whether the lock is exclusive. A file locked first shared and then exclusive has
  // two entries, and each is released.
  std::vector<std::pair<std::int64_t, bool>> server_locks_;
  std::vector<std::unique_ptr<detail::RecordLockOwner>> disk_locks_;
};

// The entries of one key in key order, duplicates in their order, as (mapped key, position).
std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> in_key_order(const std::vector<detail::ScannedEntry>& e) {
  // The tuple's order does the work: key bytes first, then the place among duplicates, then the
  // position. Entries (41, seq 7, pos 2) and (41, seq 3, pos 9) come out as 41 to 9, then 41 to 2.
  std::vector<std::tuple<std::vector<std::uint8_t>, std::int64_t, std::uint32_t>> sorted;
  sorted.reserve(e.size());
  for (const detail::ScannedEntry& x : e)
    sorted.emplace_back(std::vector<std::uint8_t>(x.k.bytes.begin(), x.k.bytes.begin() + x.k.size), x.seq, x.pos);
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> out;
  out.reserve(sorted.size());
  // seq is dropped after sorting: two files agree when duplicates stand in the same order, even if
  // the numbers giving that order differ.
  for (auto& [k, seq, pos] : sorted) out.emplace_back(std::move(k), pos);
  return out;
}

// Record and distinct-value counts are figures about the contents, not part of the definition, so
// they are zeroed before two definitions are compared byte by byte. spec is a copy; the caller's
// stays as it was.
std::vector<std::uint8_t> stored_form(FileSpec spec) {
  for (KeyDef& k : spec.keys) k.distinct_values = 0;
  spec.record_count = 0;
  return encode_file_spec(spec);
}

// The highest position the file has given: what it stores, and never below a record it holds.
std::int64_t highest_position(const detail::FileScan& scan) {
  // A stored 12 with a last record at 15 gives 15; a stored 20 with the same record gives 20,
  // since positions of deleted records count as given; a negative value and no records give 0.
  std::int64_t top = std::max<std::int64_t>(scan.sequence, 0);
  if (!scan.rows.empty()) top = std::max<std::int64_t>(top, scan.rows.rbegin()->first);
  return top;
}

// What differs between two scans of one file, or "".
std::string difference(const detail::FileScan& a, const detail::FileScan& b) {
  if (!a.readable || !b.readable) return "a file definition cannot be read";
  if (stored_form(a.spec) != stored_form(b.spec)) return "the file definitions differ";
  // Equal sizes are also what lets the loop below advance both iterators while testing only the
  // first. A row outside the valid positions on either side counts as a difference.
  if (a.rows.size() != b.rows.size() || !a.outside.empty() || !b.outside.empty())
    return "the record counts differ (" + std::to_string(a.rows.size() + a.outside.size()) + " and " +
           std::to_string(b.rows.size() + b.outside.size()) + ")";
  for (auto ia = a.rows.begin(), ib = b.rows.begin(); ia != a.rows.end(); ++ia, ++ib) {
    // Both maps run in ascending order, so the smaller position is one that only one side has:
    // with 3, 5 against 3, 6 the message names 5.
    if (ia->first != ib->first) {
      return "the records are not at the same positions (position " + std::to_string(std::min(ia->first, ib->first)) +
             ")";
    }
    if (ia->second.data != ib->second.data) return "the record at position " + std::to_string(ia->first) + " differs";
  }
  // Checked before the loop, which indexes b.entries by the size of a.entries.
  if (a.entries.size() != b.entries.size()) return "the number of keys differs";
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    if (in_key_order(a.entries[i]) != in_key_order(b.entries[i])) {
      return "key " + std::to_string(i) + " does not lead to the same records in the same order";
    }
  }
  if (highest_position(a) != highest_position(b)) {
    return "the highest position ever given differs (" + std::to_string(highest_position(a)) + " and " +
           std::to_string(highest_position(b)) + ")";
  }
  return {};
}

// Reads and judges a file; "" when it is sound, else why not.
std::string read_sound(Side& side, const std::string& name, detail::FileScan& scan, detail::Verdict& verdict) {
  // On success scan and verdict are left filled for the caller, which copies or compares from them
  // without reading again.
  const std::int16_t st = side.scan_file(name, scan);
  if (st == kNotARecordFile) return side.where(name) + " is not a record file of this system";
  if (st != kOk) return side.where(name) + " cannot be read (" + status_text(st) + ")";
  detail::judge(scan, verdict);
  if (!verdict.findings.empty()) {
    return side.where(name) + " is damaged (" + verdict.findings.front().what + "); check and repair it first";
  }
  return {};
}

std::string connection_failure(const Side& side, std::int16_t st) {
  // where("") ends with a space, so the bracket follows directly, as in "on the server (status
  // 3)".
  return "cannot reach the records " + side.where("") + "(" + status_text(st) +
         (st == kAccessDenied ? ": access denied, or a password in the connection string" : "") + ")";
}

// Rebuilds a damaged file on the server from its sound records, at their positions: the file as
// it was is kept there whole as "NAME.before-repair-N", and what cannot be kept is written to
// "NAME.set-aside-N" in the installation directory, as the repair on SQLite does. Nobody may have
// the file open.
void repair_on_server(Side& side, const std::string& name, FileReport& report) {
  // check_server_installation already holds the shared lock on this file through the same side;
  // the exclusive one comes on top.
  if (std::int16_t st = side.lock(name, true); st != kOk) {
    report.error = st == kFileInUse ? "in use: close every program that has it open, then repair again"
                                    : "cannot be opened (" + status_text(st) + ")";
    return;
  }
  detail::FileScan scan;
  detail::Verdict verdict;
  // Read again under the exclusive lock, because the caller's scan was made while others could
  // still write. Without a readable definition there is nothing to build the new file from.
  if (std::int16_t st = side.scan_file(name, scan); st != kOk || !scan.readable) {
    report.error = "the file cannot be read far enough to be rebuilt; it is as it was";
    return;
  }
  detail::judge(scan, verdict);
  int n = 1;
  // One number serves both names, so it must be free on the server and in the directory: with
  // ".before-repair-1" there and ".set-aside-2" here, n becomes 3.
  for (;; ++n) {
    bool on_server = false;
    if (side.exists(name + ".before-repair-" + std::to_string(n), on_server) != kOk) break;
    if (!on_server && !fs::exists(side.disk(name + ".set-aside-" + std::to_string(n)))) break;
  }
  std::vector<detail::KeptRow> kept;
  std::string aside;
  // Taken over all rows, also those about to be set aside. If 40 is set aside and 39 is the
  // highest kept, the new file still stores at least 40, so that position is not given to another
  // record.
  std::int64_t sequence = highest_position(scan);
  for (const auto& [pos, state] : verdict.rows) {
    const std::vector<std::uint8_t>& data = scan.rows.at(pos).data;
    std::string why;
    switch (state) {
      // This continue goes on to the next row; the other cases break out of the switch to the
      // lines that write the record to the side text.
      case detail::RowState::kSound: kept.push_back({pos, &data}); continue;
      case detail::RowState::kBadLength: why = "the record is not of the file's record length"; break;
      case detail::RowState::kBadChecksum: why = "the record does not match its checksum"; break;
      case detail::RowState::kKeyTaken: why = "its unique " + verdict.taken.at(pos); break;
    }
    aside += "position " + std::to_string(pos) + ": " + why + "; " + std::to_string(data.size()) +
             " bytes: " + detail::hex(data.data(), data.size()) + "\n";
    ++report.set_aside;
  }
  for (const auto& [rowid, data] : scan.outside) {
    aside += "row " + std::to_string(rowid) + ": the record is at no position of the file; " +
             std::to_string(data.size()) + " bytes: " + detail::hex(data.data(), data.size()) + "\n";
    ++report.set_aside;
  }
  report.backup = name + ".before-repair-" + std::to_string(n) + " on the server";
  // The side file is written before the server is touched: the records that the new file will lack
  // are on disk first, and a failure here leaves everything as it was.
  if (report.set_aside > 0) {
    report.side_file = side.disk(name + ".set-aside-" + std::to_string(n));
    std::error_code ec;
    fs::create_directories(fs::path(report.side_file).parent_path(), ec);
    const std::string text = "Records set aside by the repair of " + name + " on the server on " +
                             detail::repair_time() + "; the file as it was is " + report.backup + ".\n" + aside;
    if (!detail::write_side_file(report.side_file, text)) {
      report.error = "the side file for the records set aside could not be written; nothing was changed";
      return;
    }
  }
  const std::string backup = name + ".before-repair-" + std::to_string(n);
  // The rename both keeps the old file and frees its name for the new one, so it has to come
  // before the write.
  if (detail::pg_rename_file(side.session(), name, backup) != kOk) {
    report.error = "the file as it was could not be kept aside on the server; nothing was changed";
    return;
  }
  if (detail::pg_write_file(side.session(), name, scan, verdict, kept, sequence) != kOk) {
    // Puts the old file back under its name. If that fails too, the message gives the backup name,
    // the only place where the records then are.
    const bool back = detail::pg_rename_file(side.session(), backup, name) == kOk;
    report.error = back ? "the new file could not be written on the server; the file is as it was"
                        : "the new file could not be written on the server; the file as it was is " + backup;
    return;
  }
  // Set only after both the rename and the write succeeded; describe() and
  // InstallationReport::ok() rely on that.
  report.repaired = true;
  report.kept = kept.size();
}

}  // namespace

// An empty name describes the place itself and ends with a space, ready for more text; with a name
// there is no trailing space.
std::string describe_place(const RecordPlace& place, const std::string& name) {
  if (place.engine.kind == EngineChoice::Kind::kPostgresql) return name.empty() ? "on the server " : name + " on the server";
  return name.empty() ? "in " + place.directory + " " : (fs::path(place.directory) / name).string();
}

std::string list_record_files(const RecordPlace& place, std::vector<std::string>& names,
                              std::vector<std::string>* not_ours) {
  Side side(place);
  if (std::int16_t st = side.connect(false); st != kOk) return connection_failure(side, st);
  if (std::int16_t st = side.list(names, not_ours); st != kOk) return "cannot list the record files (" + status_text(st) + ")";
  return {};
}

std::string record_file_exists(const RecordPlace& place, const std::string& name, bool& exists) {
  exists = false;
  Side side(place);
  if (std::int16_t st = side.connect(false); st != kOk) return connection_failure(side, st);
  if (std::int16_t st = side.exists(name, exists); st != kOk) return side.where(name) + ": " + status_text(st);
  return {};
}

std::string compare_record_file(const RecordPlace& a, const RecordPlace& b, const std::string& name) {
  Side first(a), second(b);
  if (std::int16_t st = first.connect(false); st != kOk) return connection_failure(first, st);
  if (std::int16_t st = second.connect(false); st != kOk) return connection_failure(second, st);
  detail::FileScan sa, sb;
  detail::Verdict va, vb;
  // Each side has to be sound by itself before the two are compared, so damage is reported as
  // damage and not as a difference.
  if (std::string bad = read_sound(first, name, sa, va); !bad.empty()) return bad;
  if (std::string bad = read_sound(second, name, sb, vb); !bad.empty()) return bad;
  return difference(sa, sb);
}

// Works in stages: check all names, lock all sources, write the files one by one, read both sides
// again, then call then. An error while writing returns at once; files already copied stay at the
// target and in report.files.
CopyReport copy_record_files(const RecordPlace& from, const RecordPlace& to, const std::vector<std::string>& names,
                             const std::function<std::string()>& then,
                             const std::function<bool(const std::string&)>& replace) {
  CopyReport report;
  // Both sides live until the function returns, so the locks on the source files are still held
  // while then runs.
  Side source(from), target(to);
  if (std::int16_t st = source.connect(false); st != kOk) {
    report.error = connection_failure(source, st);
    return report;
  }
  if (std::int16_t st = target.connect(true); st != kOk) {
    report.error = connection_failure(target, st);
    return report;
  }
  for (const std::string& name : names) {
    if (!inside(name)) {
      report.error = "\"" + name + "\" " + source.where("") + "names no file inside the installation; nothing was copied";
      return report;
    }
  }
  // Every source file to ourselves first: nobody works in the installation while it moves.
  for (const std::string& name : names) {
    if (std::int16_t st = source.lock(name, true); st != kOk) {
      report.error = source.where(name) +
                     (st == kFileInUse ? " is in use: everybody must leave the installation first"
                                       : " cannot be opened (" + status_text(st) + ")") +
                     "; nothing was copied";
      return report;
    }
  }
  for (const std::string& name : names) {
    CopiedFile file;
    file.name = name;
    detail::FileScan scan;
    detail::Verdict verdict;
    // The source is judged before the target is touched, so a damaged source file does not cost
    // the target its existing one.
    if (std::string bad = read_sound(source, name, scan, verdict); !bad.empty()) {
      report.error = bad;
      return report;
    }
    bool taken = false;
    if (std::int16_t st = target.exists(name, taken); st != kOk) {
      report.error = target.where(name) + ": " + status_text(st);
      return report;
    }
    // replace may be empty, and is then not called. Without a yes from it, a file already at the
    // target is kept under another name rather than deleted.
    if (taken && replace && replace(name)) {
      if (std::int16_t st = target.drop(name); st != kOk) {
        report.error = target.where(name) + " cannot be replaced (" +
                       (st == kFileInUse ? std::string("in use") : status_text(st)) + ")";
        return report;
      }
    } else if (taken) {
      if (std::int16_t st = target.keep_aside(name, file.kept_as); st != kOk) {
        report.error = target.where(name) + " exists and cannot be kept aside (" +
                       (st == kFileInUse ? std::string("in use") : status_text(st)) + ")";
        return report;
      }
    }
    std::vector<detail::KeptRow> kept;
    kept.reserve(scan.rows.size());
    for (const auto& [pos, row] : scan.rows) kept.push_back({pos, &row.data});
    // The highest position goes along so that the target carries on numbering where the source
    // stopped, even when the last records had been deleted.
    if (std::int16_t st = target.write(name, scan, verdict, kept, highest_position(scan)); st != kOk) {
      report.error = "cannot write " + target.where(name) + " (" + status_text(st) + ")";
      return report;
    }
    file.records = kept.size();
    report.files.push_back(std::move(file));
  }
  // Both sides read again, each on its own, and compared.
  for (CopiedFile& file : report.files) {
    detail::FileScan a, b;
    detail::Verdict va, vb;
    std::string bad = read_sound(source, file.name, a, va);
    if (bad.empty()) bad = read_sound(target, file.name, b, vb);
    if (bad.empty()) bad = difference(a, b);
    if (!bad.empty()) {
      file.difference = bad;
      // The report keeps the first failure as its error, while the loop goes on so that each file
      // gets its own difference noted.
      if (report.error.empty()) report.error = file.name + ": " + bad;
    }
  }
  // Runs only when every file compared equal; a text it returns becomes the error of the whole
  // copy.
  if (report.error.empty() && then) report.error = then();
  return report;
}

InstallationReport check_server_installation(const RecordPlace& place, bool repair) {
  InstallationReport out;
  Side side(place);
  std::vector<std::string> names;
  std::int16_t st = side.connect(false);
  if (st == kOk && repair) st = side.migrate();
  if (st == kOk) st = side.list(names, nullptr);
  if (st != kOk) {
    // A failure to connect, migrate or list becomes an entry with readable false, so the report's
    // ok() fails instead of passing an empty list.
    FileReport r;
    r.path = side.where("");
    r.readable = false;
    r.error = "the server's record files cannot be listed (" + status_text(st) + ")";
    out.files.push_back(std::move(r));
    return out;
  }
  for (const std::string& name : names) {
    if (name.find(kKeptMark) != std::string::npos) continue;
    FileReport report;
    report.path = name;
    detail::FileScan scan;
    // A shared lock that stays until side is destroyed, after the last file. If it is refused, the
    // scan is skipped and the file is reported as unreadable.
    st = side.lock(name, false);
    if (st == kOk) st = side.scan_file(name, scan);
    if (st == kNotARecordFile) {
      report.record_file = false;
    } else if (st != kOk) {
      report.readable = false;
      report.error = "cannot be read (" + status_text(st) + ")";
    } else {
      detail::Verdict verdict;
      detail::judge(scan, verdict);
      detail::fill_report(scan, verdict, report);
      // Stored 7 with a record at 9 makes highest_position 9, which differs from 7, hence the
      // finding. Stored 9 with a last record at 7 gives 9 on both sides and is fine.
      if (scan.last_seq < 0 || highest_position(scan) != std::max<std::int64_t>(scan.sequence, 0)) {
        report.findings.push_back(Finding{"the highest position stored is below a record's position", 1, {}});
      }
      std::int64_t top_seq = 0;
      for (const auto& key : scan.entries)
        for (const detail::ScannedEntry& e : key) top_seq = std::max(top_seq, e.seq);
      // top_seq starts at 0, so a negative last_seq is found here even when the file has no
      // entries.
      if (top_seq > scan.last_seq) {
        report.findings.push_back(Finding{"the highest place among duplicates stored is below an entry's", 1, {}});
      }
      // Comes after the two checks above so that a wrong stored number alone is enough for a
      // rebuild. The findings stay in the report beside the outcome of the repair.
      if (repair && !report.findings.empty()) repair_on_server(side, name, report);
    }
    out.files.push_back(std::move(report));
  }
  return out;
}

}  // namespace recmgr
