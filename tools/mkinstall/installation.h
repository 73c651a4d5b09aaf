// Building a complete installation from the sources in data/.
//
// The build reads and checks every source first; only then are files written, into a fresh
// directory beside the target ("DIR.building-XXXXXX"), which takes the target's place when it is
// complete. A failed build removes its directory and leaves the target as it was.
//
// Over an existing installation the build replaces only the files that come wholly from the
// sources and that the programs never write: MESSAGES.SYS, HELP.SYS, CONTROL.SYS, CODES.SYS,
// UPPER.ALT and LOGO.KW3. The databases, VOLUME.SYS (their numbering, access and lock records),
// MENU.SYS (the users and their passwords), PARM.SYS (the start-up record the programs write),
// transfer.cfg and SITE.CFG are a site's own and stay as they are, unless replace_all is asked:
// then the old installation is kept whole under "DIR.previous-N" and the new one takes its place.
//
// On the database server (records), the decision to keep or replace a record file is the
// server's, not the directory's: see record_moves.h. The files that are not record files are
// built and put in place as above.
//
// Layout of an installation: the program directory holds the system files and BTPARMS.SYS; the
// demo contact database lies in its subdirectory DEMO (its database, activity and letters
// directory), the demo company database in FIRMS, each with its own BTPARMS.SYS.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/recmgr/engine_choice.h"

#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

struct BuildOptions {
  std::string data_directory = "data";
  std::string target;
  bool network = false;      // SITE.CFG names more than one user
  bool with_users = false;   // user records in MENU.SYS and access records in VOLUME.SYS
  bool replace_all = false;  // rebuild everything, keeping the old installation aside
  int contacts = -1;         // sample contacts of the demo database; -1: as many as its source says
  // The engine of a new installation's record files (SITE.CFG's records line); an existing
  // installation keeps the engine its SITE.CFG names, and a different one here is refused.
  std::optional<recmgr::EngineChoice> records;
};

// Answers an empty text on success, else what went wrong (a source error names file and line).
// The current directory is the same afterwards.
[[nodiscard]] Problem build_installation(const BuildOptions& options);

enum class DatabaseKind { contacts, company };

// Adds an empty database of that name and kind to the installation at options.target, building
// the installation first when there is none there. The new database is the demo database of its
// kind (DEMO for contacts, FIRMS for companies) without its sample records: the same
// dictionaries, entry forms, list layouts, territory table, code tables and code-table menus, in a
// directory of its own named after it; its record numbers start at 1. Nothing of the other
// databases changes. A name is 1 to 10 letters, digits, "-" or "_" (upper case is stored); a name
// the catalogue holds already, or whose directory exists, is refused. Answers an empty text or
// what went wrong; on a failure the installation is as it was.
std::string add_database(const BuildOptions& options, std::string_view name, DatabaseKind kind = DatabaseKind::contacts);

// The source text of any built file (by its path), or what went wrong, in error.
std::string dump_file(const std::string& path, std::string& error);

// The records and file shape a source in the form dump_file writes stands for, by the file's name
// (MESSAGES.SYS, HELP.SYS, CONTROL.SYS, MENU.SYS, PARM.SYS, VOLUME.SYS, CODES.SYS, P3.DAT, DDB.SYS,
// DCB.SYS);
// the inverse of dump_file. Answers an empty text or what went wrong.
std::string parse_file_source(const std::string& file_name, const Source& source, std::vector<Record>& records,
                              FileShape& shape);

}  // namespace mkinstall
