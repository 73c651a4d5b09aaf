// Moving an installation's record files from one engine to the other, and checking them on either.
//
// An installation's record files are either SQLite files below its directory or the files of the
// database server its settings name; either way a file is known by its path relative to the
// installation directory, as the programs name it there ("MENU.SYS", "DEMO/P1.DAT").
//
// The copy takes every file whole, record for record at its own position, with its file
// definition, its key entries (duplicates in the order they had) and its highest position ever
// given, so that the positions other files hold stay true and none is given twice afterwards.
// Then it reads both sides again, each on its own, and compares them: the file definitions, every
// position and record, the entries of every key in key order, the counts and the highest
// position. Only when every file is the same on both sides is `then` called (the caller switches
// the installation over there); the source is never changed.
//
// Nobody may be working while the copy runs: it holds every source file's exclusive "open" lock
// from the first file read until `then` has returned, so that no user can change a record that
// has been copied already, or open a file that is being switched away from. A file of the same
// name already at the destination is not overwritten: it is kept under "NAME.before-copy-N".
// A damaged source file is not copied (check and repair it first).
//
// The check of an installation on the server reads each file in one snapshot under its shared
// "open" lock and judges it by the rules of the SQLite check (file_check.h): the file definition,
// every record's length, every record against its entry in every key and every entry against its
// record, unique values held once, and the highest position and duplicate place against what is
// stored. The server keeps no checksums of records and no stored counts, so those two checks
// have nothing to read there. The repair there needs the file to itself, renames the file as it
// was to "NAME.before-repair-N" on the server, writes a new one from every sound record at its
// position, and writes what it cannot keep to "NAME.set-aside-N" in the installation directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/recmgr/engine_choice.h"
#include "platform/recmgr/file_check.h"

namespace recmgr {

struct RecordPlace {
  EngineChoice engine;
  std::string directory;  // the installation directory
};

// Where a file of the place is, for a message: its path on disk, or "NAME on the server".
std::string describe_place(const RecordPlace& place, const std::string& name);

// The names of every record file of the place, sorted: below the directory every SQLite file
// (without what a repair, a copy or a Create keeps beside one), or every file of the server's
// database. not_ours, when given, receives the SQLite files below the directory that are not
// record files of this system (left out of names). Answers an empty text or what went wrong.
std::string list_record_files(const RecordPlace& place, std::vector<std::string>& names,
                              std::vector<std::string>* not_ours = nullptr);

// Whether the place holds a record file of that name. Answers an empty text or what went wrong.
std::string record_file_exists(const RecordPlace& place, const std::string& name, bool& exists);

struct CopiedFile {
  std::string name;
  std::uint64_t records = 0;
  std::string kept_as;     // the destination's earlier file of that name, when there was one
  std::string difference;  // empty: both sides hold the same
};

struct CopyReport {
  std::vector<CopiedFile> files;
  std::string error;                  // why the copy stopped, or what differs; empty: done
  bool ok() const { return error.empty(); }
};

// Copies the named files (from list_record_files) from one place to the other, compares them,
// and calls then when all are the same; then answers an empty text or what went wrong. A file in
// the way at the destination is kept aside, unless replace says yes for its name: then it is
// replaced (when nobody has it open).
CopyReport copy_record_files(const RecordPlace& from, const RecordPlace& to, const std::vector<std::string>& names,
                             const std::function<std::string()>& then,
                             const std::function<bool(const std::string&)>& replace = {});

// What differs between the file of that name at the two places, or an empty text when both hold
// the same; a side that cannot be read is a difference.
std::string compare_record_file(const RecordPlace& a, const RecordPlace& b, const std::string& name);

// check_installation (file_check.h) for an installation on the server; repair: rebuilds the
// damaged files there.
InstallationReport check_server_installation(const RecordPlace& place, bool repair);

}  // namespace recmgr
