// Checking and repairing record files, one by one or a whole installation.
//
// The check reads a record file as it stands, without the engine's handles: SQLite's own integrity
// check, the stored file definition, every record against its checksum, its length and its entry in
// every key, every key entry against the record it leads to, and the stored counts. It changes
// nothing. It runs while others work (under the shared "open" lock, in one read transaction, so
// that it sees one state of the file).
//
// The repair needs the file to itself (the exclusive "open" lock: nobody has it open). It keeps a
// copy of the file as it was ("<file>.before-repair-N", with its journal when one is lying beside
// it), builds a new file of the same definition from every record that reads whole and
// checks, at the same positions, with fresh key tables, counts and checksums, and renames it into
// place. No record is dropped without a word: a record that cannot be read whole or fails its
// checksum, a record whose unique key another record already has, and a position that key entries
// lead to but whose record is gone are written to "<file>.set-aside-N" (a text file: position,
// what is wrong, the record's bytes in hex when any could be read) and counted in the report.
//
// An installation is checked file by file: every record file below its directory, its databases'
// subdirectories included. Copies made by a repair are left out, and so are files that are not
// record files (which are named in the report). Leftovers of Creates that were killed are
// reported, and removed by a repair.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace recmgr {

// One kind of damage in one file: what is wrong, how many times, and the first positions.
struct Finding {
  std::string what;
  std::uint64_t count = 0;
  std::vector<std::uint32_t> positions;  // up to kShownPositions, where the damage has one
};
inline constexpr std::size_t kShownPositions = 5;

struct FileReport {
  std::string path;
  bool record_file = true;       // false: not one of ours, left alone
  bool readable = true;          // false: so damaged that nothing more could be checked
  std::uint64_t records = 0;     // rows in the record table
  std::uint64_t unchecked = 0;   // records from before checksums: read, but not checkable
  std::vector<Finding> findings; // empty: nothing wrong
  // Repair only: what was done.
  bool repaired = false;
  std::uint64_t kept = 0;
  std::uint64_t set_aside = 0;
  std::string backup;      // the copy of the file as it was
  std::string side_file;   // the records set aside, when there were any
  std::string error;       // why the repair could not be done (the file is as it was)

  bool ok() const { return record_file && readable && findings.empty(); }
};

FileReport check_record_file(const std::string& path);
FileReport repair_record_file(const std::string& path);

struct InstallationReport {
  std::vector<FileReport> files;
  std::vector<std::string> leftovers;  // temporary files of killed Creates
  bool ok() const;
};

// Every record file below dir. repair: repairs the files the check finds damaged and removes
// the leftovers that nobody is writing.
InstallationReport check_installation(const std::string& dir, bool repair);

// The report as a person reads it, one paragraph a file.
std::string describe(const InstallationReport& report);

}  // namespace recmgr
