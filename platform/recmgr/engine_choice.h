// Which engine holds an installation's record files.
//
// Without a choice, every record file is a SQLite database at its path. An installation whose users
// work on several machines names a PostgreSQL database instead, in SITE.CFG:
//
//     records postgresql "host=server dbname=vendalo user=office"
//
// The quoted text is a libpq connection string. It carries no password: libpq finds one in its
// usual places (the user's ~/.pgpass, PGPASSFILE, PGPASSWORD, or a server that trusts the user), so
// no file that the installation shares ever holds it; a connection string that carries one is
// refused (every call answers kAccessDenied). "records sqlite" names the default.
// Choosing an engine closes every handle of the engine that was in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/recmgr/recmgr.h"

namespace recmgr {

struct EngineChoice {
  enum class Kind : std::uint8_t { kSqlite, kPostgresql };
  Kind kind = Kind::kSqlite;
  std::string conninfo;  // kPostgresql: the libpq connection string

  bool operator==(const EngineChoice&) const = default;
};

// The choice a "records" setting line names, or nothing when the line is not one (another setting,
// an unknown engine, a PostgreSQL choice without its quoted connection string).
std::optional<EngineChoice> parse_records_setting(std::string_view line);

// Makes choice the engine of every later call. Answers kOk; nothing is connected until the first
// call that needs the server.
Status choose_engine(const EngineChoice& choice);
const EngineChoice& chosen_engine();

}  // namespace recmgr
