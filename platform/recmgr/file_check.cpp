// The check of a record file and of an installation, and the report (see file_check.h).
#include "platform/recmgr/file_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/recmgr/engine.h"
#include "platform/recmgr/file_scan.h"
#include "platform/recmgr/record_locks.h"
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr {

namespace {

namespace fs = std::filesystem;

std::string plural(std::uint64_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

namespace detail {

constexpr char kSqliteMagic[16] = "SQLite format 3";

// Tells files that a repair, a copy or a Create made, and SQLite's journals, from the record files
// themselves. A mark counts anywhere in the name, because a number or more text follows it.
// Callers pass the last path component, so a directory's name plays no part.
bool companion_name(const std::string& name) {
  return name.find(".before-repair-") != std::string::npos || name.find(".set-aside-") != std::string::npos ||
         name.find(".before-copy-") != std::string::npos ||
         name.find(".new-") != std::string::npos || name.ends_with("-journal");
}

bool looks_like_sqlite(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a pipe. A file that cannot be opened, or is shorter
  // than the 16 bytes, answers false, so a walk over a directory leaves it out.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  char head[sizeof kSqliteMagic] = {};
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kSqliteMagic, sizeof head) == 0;
}

}  // namespace detail

FileReport check_record_file(const std::string& path) {
  FileReport report;
  report.path = path;
  detail::RecordLockOwner open;
  // The shared "open" lock: no Create replaces the file while it is read.
  if (std::int16_t st = open.open_shared(path); st != kOk) {
    report.readable = false;
    report.error = "cannot be opened (status " + std::to_string(st) + ")";
    return report;
  }
  sqlite3* db = nullptr;
  detail::FileScan scan;
  std::int16_t st = detail::open_for_scan(path, db);
  if (st == kOk) st = detail::scan_file(db, scan);
  // Closed whether or not the scan worked: SQLite wants a connection closed even after a failed
  // open, and its close does nothing with a null pointer.
  detail::sqlite_api().close_v2(db);
  if (st == kNotARecordFile) {
    // readable stays true and error stays empty, so InstallationReport::ok() passes over a foreign
    // database instead of counting it as damage.
    report.record_file = false;
    return report;
  }
  if (st != kOk) {
    report.readable = false;
    report.error = "cannot be read (status " + std::to_string(st) + ")";
    return report;
  }
  detail::Verdict verdict;
  detail::judge(scan, verdict);
  detail::fill_report(scan, verdict, report);
  return report;
}

bool InstallationReport::ok() const {
  if (!leftovers.empty()) return false;
  // A repaired file passes even with findings in its report; an error text fails the whole
  // installation, whatever the other fields say.
  return std::all_of(files.begin(), files.end(), [](const FileReport& f) {
    return (f.ok() || !f.record_file || f.repaired) && f.error.empty();
  });
}

InstallationReport check_installation(const std::string& dir, bool repair) {
  InstallationReport out;
  std::vector<std::string> paths;
  std::set<std::string> leftover_of;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string path = it->path().string();
    const std::string name = it->path().filename().string();
    // For "stock.dat.new-812-5f" mark is 9, so the path remembered for the clean-up is "stock.dat"
    // in the same directory. Several leftovers of one path give one entry in the set. A leftover's
    // journal is not reported by itself: it falls through to companion_name and is skipped there.
    if (const auto mark = name.find(".new-"); mark != std::string::npos && !name.ends_with("-journal")) {
      out.leftovers.push_back(path);
      leftover_of.insert((it->path().parent_path() / name.substr(0, mark)).string());
      continue;
    }
    if (detail::companion_name(name) || !detail::looks_like_sqlite(path)) continue;
    paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
  std::sort(out.leftovers.begin(), out.leftovers.end());
  for (const std::string& path : paths) {
    FileReport report = check_record_file(path);
    // An unreadable file still has record_file set, so its repair is tried too. The repair's
    // report takes the place of the check's.
    if (repair && report.record_file && !report.ok()) report = repair_record_file(path);
    out.files.push_back(std::move(report));
  }
  if (repair) {
    for (const std::string& base : leftover_of) detail::remove_abandoned_creates(base);
    // A temporary file that a running Create holds locked survives the clean-up and so stays in
    // the report; only those that are gone are taken off the list.
    std::erase_if(out.leftovers, [](const std::string& p) { return !fs::exists(p); });
  }
  return out;
}

std::string describe(const InstallationReport& report) {
  std::string text;
  for (const FileReport& f : report.files) {
    text += f.path + ": ";
    if (!f.record_file) {
      text += "not a record file of this system; left alone\n";
      continue;
    }
    if (!f.error.empty() && !f.repaired && f.findings.empty()) {
      text += f.error + "\n";
      continue;
    }
    text += plural(f.records, "record", "records");
    text += f.findings.empty() ? ", sound" : ", damaged";
    if (f.unchecked > 0) text += " (" + plural(f.unchecked, "record", "records") + " from before checksums, not checkable)";
    text += "\n";
    for (const Finding& finding : f.findings) {
      text += "  " + finding.what + ": " + std::to_string(finding.count);
      if (!finding.positions.empty()) {
        // count can exceed the positions stored: 7 cases with 5 positions print "(positions 1, 2,
        // 3, 4, 5, ...)". The singular needs one position and a count of 1; one position with a
        // count of 3 gives "(positions 8, ...)".
        text += finding.positions.size() == 1 && finding.count == 1 ? " (position " : " (positions ";
        for (std::size_t i = 0; i < finding.positions.size(); ++i) {
          text += (i > 0 ? ", " : "") + std::to_string(finding.positions[i]);
        }
        text += finding.count > finding.positions.size() ? ", ...)" : ")";
      }
      text += "\n";
    }
    if (f.repaired) {
      text += "  repaired: " + plural(f.kept, "record", "records") + " kept";
      if (f.set_aside > 0) text += ", " + plural(f.set_aside, "record", "records") + " set aside in " + f.side_file;
      text += "; the file as it was is " + f.backup + "\n";
    } else if (!f.error.empty()) {
      text += "  not repaired: " + f.error + "\n";
    }
  }
  for (const std::string& p : report.leftovers) text += p + ": left by a Create that was cut off\n";
  text += report.ok() ? "All files are sound.\n" : "";
  return text;
}

}  // namespace recmgr
