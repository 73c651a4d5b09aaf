// Record files on the database server read and written whole, outside the engine's handles.
//
// The copy between the engines, and the check and repair of an installation whose records are on
// the server, work on whole files through a session of their own: a file is read into the same
// FileScan the SQLite check reads (file_scan.h), judged by the same rules, and written whole from
// the records that are kept, each at its own position, with its key entries in their old order
// and the file's highest position and duplicate place carried over, so that no position is ever
// given twice. All SQL is constant text; paths and records are parameters. Internal to
// platform/recmgr/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recmgr/file_scan.h"
#include "platform/recmgr/pg_session.h"

namespace recmgr::detail {

// Connects the session and makes the engine's tables when the database lacks them (and gives old
// tables their checksum column, pg_engine.h). Answers kOk or
// the status of the failure (kIoError: no server, a wrong password; kAccessDenied).
std::int16_t pg_connect(PgSession& s, bool make_tables);

// Gives a records table made before records carried checksums its checksum column (NULL in every
// row: "not checked"); nothing when it has one or the database has no tables. Answers kOk or the
// failure (kAccessDenied for a role that may not alter the table).
std::int16_t pg_migrate(PgSession& s);

// The paths of every record file of the database, sorted; none when it has no tables yet.
std::int16_t pg_list_files(PgSession& s, std::vector<std::string>& paths);

// The file's id, or 0 when there is no file at path.
std::int16_t pg_file_id(PgSession& s, const std::string& path, std::int64_t& id);

// The file's "open" lock for the session, until pg_unlock_file or the end of the session:
// exclusive (nobody else has the file open) or shared (as every open handle holds it). Answers
// kOk, or kFileInUse when another session holds it the other way.
std::int16_t pg_lock_file(PgSession& s, std::int64_t id, bool exclusive);
void pg_unlock_file(PgSession& s, std::int64_t id, bool exclusive);

// Reads the file whole, in one snapshot: its definition, every record, every key entry and its
// counters. Answers kOk, kFileNotFound, kNotARecordFile (a row of another format or shape) or the
// failure. The scan's records carry their checksums (none for records written before the column
// existed, or on tables that still lack it: the scan alters nothing) and no stored counts.
std::int16_t pg_scan_file(PgSession& s, const std::string& path, FileScan& out);

// Writes a new file at path, which must be free (kFileExists otherwise), from the kept records of
// a judged scan, with sequence as its highest position ever given; all of it or nothing.
std::int16_t pg_write_file(PgSession& s, const std::string& path, const FileScan& scan, const Verdict& verdict,
                           const std::vector<KeptRow>& kept, std::int64_t sequence);

// Gives the file at from the free path to (kFileExists when to is taken, kFileNotFound).
std::int16_t pg_rename_file(PgSession& s, const std::string& from, const std::string& to);

// Removes the file at path with its records and entries (kFileNotFound when there is none).
std::int16_t pg_drop_file(PgSession& s, const std::string& path);

}  // namespace recmgr::detail
