// mkinstall: builds an installation from the text sources in data/, or prints a built file back
// in its source form.
//
//   mkinstall DIR [--network] [--users] [--replace-all] [--data DATA] [--contacts N]
//   mkinstall DIR --database NAME [--company]
//   mkinstall --dump FILE
//   mkinstall --check DIR | --repair DIR
//   mkinstall DIR ... --records sqlite|CONNINFO
//   mkinstall DIR --copy-records-to sqlite|CONNINFO
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/recmgr/file_check.h"
#include "platform/recmgr/file_copy.h"
#include "tools/mkinstall/demo_database.h"
#include "tools/mkinstall/installation.h"
#include "tools/mkinstall/record_moves.h"
#include "tools/mkinstall/site_records.h"

namespace {

// The text goes to stderr so that stdout carries only dumps and reports. The answer 2 lets a
// caller write "return usage();" and keeps a wrong command line apart from work that failed, which
// ends with 1.
int usage() {
  std::fputs(
      "usage: mkinstall DIR [--network] [--users] [--replace-all] [--data DATA] [--contacts N]\n"
      "       mkinstall DIR --database NAME [--company]\n"
      "       mkinstall --dump FILE\n"
      "       mkinstall --check DIR | --repair DIR\n"
      "  DIR            the installation to build (made, or updated when it exists)\n"
      "  --network      an installation shared by several workstations\n"
      "  --users        with the demo users and their database access (see README.md)\n"
      "  --replace-all  rebuild everything, databases included; the old installation is kept\n"
      "                 as DIR.previous-N\n"
      "  --data DATA    the source directory (default: data beside the program's source tree)\n"
      "  --contacts N   the demo database with N generated contacts (default 200, at most 1000000)\n"
      "  --database NAME  add an empty contact database NAME to the installation (built first\n"
      "                 when DIR holds none); the other databases stay as they are\n"
      "  --company      with --database: a company database (companies with their contacts)\n"
      "  --dump FILE    print a built file in its source form\n"
      "  --check DIR    check every record file of the installation; changes nothing\n"
      "  --repair DIR   check, and rebuild every damaged file (nobody may be working in it)\n"
      "  --records WHERE  where a new installation's record files go: sqlite (its directory, the\n"
      "                 default) or the libpq connection string of a PostgreSQL database\n"
      "  --copy-records-to WHERE  copy every record file of DIR to the other engine, check both\n"
      "                 sides, then switch SITE.CFG over (nobody may be working in it)\n",
      stderr);
  return 2;
}

}  // namespace

// Reads the whole command line before doing any work, then runs one mode, tested in the order
// check or repair, dump, copy of the records, and last build or added database. Options may
// therefore stand in any order, before or after DIR.
int main(int argc, char** argv) {
  try {
    mkinstall::BuildOptions options;
#ifdef VENDALO_DATA_DIRECTORY
    // A directory fixed at compile time replaces the default of BuildOptions. It is set before the
    // arguments are read, so --data still wins over it.
    options.data_directory = VENDALO_DATA_DIRECTORY;
#endif
    std::string dump, check, database;
    std::optional<recmgr::EngineChoice> copy_to;
    bool repair = false;
    bool company = false;
    for (int i = 1; i < argc; ++i) {
      std::string_view a = argv[i];
      // An option that takes a value matches only when another argument follows. As the last word
      // it falls through the whole chain, fails the DIR test because of its "-", and ends in
      // usage().
      if ((a == "--records" || a == "--copy-records-to") && i + 1 < argc) {
        recmgr::EngineChoice choice;
        // The answer is the text of what was expected, empty when the choice is good. A bad value
        // ends here with 2, like any other command line error, but with a message of its own in
        // place of the usage text.
        if (std::string bad = mkinstall::parse_records_choice(argv[++i], choice); !bad.empty()) {
          std::fprintf(stderr, "mkinstall: %s: expected %s\n", std::string(a).c_str(), bad.c_str());
          return 2;
        }
        (a == "--records" ? options.records : copy_to) = choice;
      }
      else if (a == "--network") options.network = true;
      else if (a == "--users") options.with_users = true;
      else if (a == "--replace-all") options.replace_all = true;
      else if (a == "--data" && i + 1 < argc) options.data_directory = argv[++i];
      else if (a == "--database" && i + 1 < argc && database.empty()) database = argv[++i];
      else if (a == "--company") company = true;
      else if (a == "--contacts" && i + 1 < argc) {
        if (!mkinstall::parse_contact_count(argv[++i], options.contacts)) return usage();
      }
      else if (a == "--dump" && i + 1 < argc) dump = argv[++i];
      else if ((a == "--check" || a == "--repair") && i + 1 < argc && check.empty()) {
        // The condition above wants check still empty, so "--check A --repair B" is refused and
        // one run cannot mix the two modes.
        repair = a == "--repair";
        check = argv[++i];
      }
      else if (!a.empty() && a[0] != '-' && options.target.empty()) options.target = std::string(a);
      else return usage();
    }
    if (!check.empty()) {
      if (!options.target.empty() || !dump.empty()) return usage();
      // With an error code is_directory does not throw. A path that cannot be examined is reported
      // just like one that is no directory.
      std::error_code ec;
      if (!std::filesystem::is_directory(check, ec)) {
        std::fprintf(stderr, "mkinstall: %s is not a directory\n", check.c_str());
        return 1;
      }
      // The engine is asked of the installation itself, not taken from --records, so the check
      // looks where this site keeps its records: in the directory for sqlite, otherwise on the
      // server.
      const recmgr::EngineChoice engine = mkinstall::site_records(check);
      const recmgr::InstallationReport report =
          engine.kind == recmgr::EngineChoice::Kind::kSqlite
              ? recmgr::check_installation(check, repair)
              : recmgr::check_server_installation(recmgr::RecordPlace{engine, check}, repair);
      // Nothing checked is no good news: a wrong directory must not read as a sound installation.
      if (report.files.empty()) {
        std::fprintf(stderr, "mkinstall: %s holds no record files to check\n", check.c_str());
        return 1;
      }
      const std::string text = recmgr::describe(report);
      std::fwrite(text.data(), 1, text.size(), stdout);
      // The report is printed either way; the exit status tells a script whether the check passed.
      return report.ok() ? 0 : 1;
    }
    if (!dump.empty()) {
      if (!options.target.empty()) return usage();
      std::string error;
      // Failure is told by error alone, so a dump that comes out empty is not taken for one.
      std::string text = mkinstall::dump_file(dump, error);
      if (!error.empty()) {
        std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
        return 1;
      }
      std::fwrite(text.data(), 1, text.size(), stdout);
      return 0;
    }
    // --company only chooses the kind of an added database, so without --database it is refused
    // rather than ignored.
    if (options.target.empty() || (company && database.empty())) return usage();
    if (copy_to) {
      // The destination comes from --copy-records-to alone; a --records beside it would name a
      // second engine.
      if (options.records || !database.empty()) return usage();
      std::string said;
      const std::string error = mkinstall::copy_installation_records(options.target, *copy_to, said);
      // What the copy had to say is printed before its error is looked at, so the account of a
      // failed copy is shown too.
      std::fwrite(said.data(), 1, said.size(), stdout);
      if (!error.empty()) {
        std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
        return 1;
      }
      return 0;
    }
    // An empty name means that --database was not given. Both calls answer an empty text on
    // success, so one test below serves them both.
    std::string error = database.empty() ? mkinstall::build_installation(options)
                                         : mkinstall::add_database(options, database,
                                                                   company ? mkinstall::DatabaseKind::company
                                                                           : mkinstall::DatabaseKind::contacts);
    if (!error.empty()) {
      std::fprintf(stderr, "mkinstall: %s\n", error.c_str());
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    // Exceptions from any mode end as a message and status 1 instead of terminating the program.
    std::fprintf(stderr, "mkinstall: %s\n", e.what());
    return 1;
  }
}
