// The table of SQLite calls, filled with the library's own functions.
#include "platform/recmgr/sqlite_seam.h"

namespace recmgr::detail {

namespace {

// Holds two tables of SQLite entry points: a constant master and a changeable copy that callers
// reach by reference. Entries are matched by position, so their order must follow the struct;
// step, reset and finalize share one signature and would swap without a compile error.
const SqliteApi kReal{
    sqlite3_open_v2,        sqlite3_close_v2,     sqlite3_busy_timeout,   sqlite3_db_config,
    sqlite3_exec,           sqlite3_prepare_v3,   sqlite3_finalize,       sqlite3_step,
    sqlite3_reset,          sqlite3_clear_bindings, sqlite3_bind_blob,    sqlite3_bind_int64,
    sqlite3_bind_text,      sqlite3_column_blob,  sqlite3_column_bytes,   sqlite3_column_int64,
    sqlite3_column_type,    sqlite3_column_text,  sqlite3_changes,        sqlite3_last_insert_rowid,
    sqlite3_get_autocommit, sqlite3_extended_errcode, sqlite3_db_readonly, sqlite3_file_control, sqlite3_sql,
    sqlite3_system_errno,   sqlite3_errstr,
};

// A separate copy, so replacing an entry here leaves kReal intact to restore from.
SqliteApi g_api = kReal;

}  // namespace

SqliteApi& sqlite_api() { return g_api; }
const SqliteApi& real_sqlite_api() { return kReal; }

}  // namespace recmgr::detail
