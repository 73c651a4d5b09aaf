// The "records" setting of SITE.CFG: which lines name which engine, and which name none.
#include "platform/recmgr/engine_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using recmgr::EngineChoice;

// Builds the expected choice for a postgresql line; conninfo is the text between the double
// quotes, so single quotes inside it are kept.
EngineChoice pg(std::string conninfo) {
  EngineChoice c;
  c.kind = EngineChoice::Kind::kPostgresql;
  c.conninfo = std::move(conninfo);
  return c;
}

TEST(RecordsSetting, NamesAnEngineOrNothing) {
  const struct {
    const char* line;
    // nullopt means the line names no engine, which differs from EngineChoice{}, the value a
    // sqlite line must give. An empty quoted string still chooses PostgreSQL, with an empty
    // conninfo.
    std::optional<EngineChoice> choice;
  } cases[] = {
      {"records sqlite", EngineChoice{}},
      {"  RECORDS  SQLite  ", EngineChoice{}},
      {"records postgresql \"host=server dbname=vendalo\"", pg("host=server dbname=vendalo")},
      {"records postgresql \"host=server application_name='front desk'\"  ",
       pg("host=server application_name='front desk'")},
      {"records postgresql \"\"", pg("")},  // libpq's defaults: PGHOST, PGDATABASE ...
      {"records postgresql host=server", std::nullopt},      // unquoted
      {"records postgresql \"host=server", std::nullopt},    // unterminated
      {"records postgresql \"a\" \"b\"", std::nullopt},      // something after it
      {"records sqlite extra", std::nullopt},
      {"records oracle \"x\"", std::nullopt},
      {"records", std::nullopt},
      {"users 4", std::nullopt},
      {"# records postgresql \"x\"", std::nullopt},
      {"", std::nullopt},
  };
  // EXPECT_EQ lets the remaining lines run after a mismatch, and the streamed line shows which one
  // failed.
  for (const auto& c : cases) EXPECT_EQ(recmgr::parse_records_setting(c.line), c.choice) << c.line;
}

}  // namespace
