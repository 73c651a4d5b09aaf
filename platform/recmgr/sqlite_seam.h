// The one door to SQLite.
//
// Every SQLite call the engine makes goes through the table of function pointers below, never to
// the library directly. In normal use the table holds the library's own functions; a test swaps
// single entries for wrappers that fail chosen calls (SQLITE_BUSY, SQLITE_FULL, SQLITE_IOERR ...) to
// show that every operation answers with a status and leaves the file as it was. Nothing outside
// platform/recmgr/ and its tests includes this header.
#pragma once

#include <sqlite3.h>

namespace recmgr::detail {

struct SqliteApi {
  int (*open_v2)(const char* path, sqlite3** db, int flags, const char* vfs);
  int (*close_v2)(sqlite3* db);
  int (*busy_timeout)(sqlite3* db, int ms);
  int (*db_config)(sqlite3* db, int op, ...);
  int (*exec)(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* arg,
              char** errmsg);
  int (*prepare_v3)(sqlite3* db, const char* sql, int bytes, unsigned int flags, sqlite3_stmt** stmt,
                    const char** tail);
  int (*finalize)(sqlite3_stmt* stmt);
  int (*step)(sqlite3_stmt* stmt);
  int (*reset)(sqlite3_stmt* stmt);
  int (*clear_bindings)(sqlite3_stmt* stmt);
  int (*bind_blob)(sqlite3_stmt* stmt, int index, const void* data, int bytes, void (*dtor)(void*));
  int (*bind_int64)(sqlite3_stmt* stmt, int index, sqlite3_int64 value);
  int (*bind_text)(sqlite3_stmt* stmt, int index, const char* text, int bytes, void (*dtor)(void*));
  const void* (*column_blob)(sqlite3_stmt* stmt, int col);
  int (*column_bytes)(sqlite3_stmt* stmt, int col);
  sqlite3_int64 (*column_int64)(sqlite3_stmt* stmt, int col);
  int (*column_type)(sqlite3_stmt* stmt, int col);
  const unsigned char* (*column_text)(sqlite3_stmt* stmt, int col);
  int (*changes)(sqlite3* db);
  sqlite3_int64 (*last_insert_rowid)(sqlite3* db);
  int (*get_autocommit)(sqlite3* db);
  int (*extended_errcode)(sqlite3* db);
  int (*db_readonly)(sqlite3* db, const char* schema);
  int (*file_control)(sqlite3* db, const char* schema, int op, void* arg);
  const char* (*sql)(sqlite3_stmt* stmt);
  int (*system_errno)(sqlite3* db);
  const char* (*errstr)(int rc);
};

// The table in use. Tests may change its entries between calls of the engine and must put the
// real ones back (real_sqlite_api) before they end.
SqliteApi& sqlite_api();
const SqliteApi& real_sqlite_api();

}  // namespace recmgr::detail
