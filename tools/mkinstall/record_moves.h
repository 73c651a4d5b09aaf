// Moving an installation's record files between the engines, and building one on the server.
//
// copy_installation_records is "mkinstall DIR --copy-records-to URL|sqlite": every record file of
// the installation, from the engine its SITE.CFG names to the other, checked on both sides
// (platform/recmgr/file_copy.h); SITE.CFG is switched over only when every file is the same on
// both, and the source is left as it was, so that going back is the same command the other way.
//
// place_records_on_server finishes a build whose records belong on the server: the builder makes
// every file on SQLite in its build directory as always, and this puts them onto the server file
// by file. The decision to keep or replace a file is the server's existence of it, never the
// directory's: a file the server has is kept as it is (the site's data), except the files that
// come wholly from the sources, which are replaced (when nobody has them open); with replace_all
// every file is rebuilt, and each one the server had is kept there as "NAME.before-copy-N". The
// parameter records of the files put there go into the server's BTPARMS.SYS of their directory.
// The record files are then removed from the build directory; the other files stay there and
// are put in place as for any build.
#pragma once

#include <string>
#include <vector>

#include "platform/recmgr/engine_choice.h"

namespace mkinstall {

// Answers an empty text or what went wrong; said receives what was done, file by file.
std::string copy_installation_records(const std::string& dir, const recmgr::EngineChoice& to, std::string& said);

// replaceable: the file names (in any directory) that are always rebuilt from the sources.
std::string place_records_on_server(const std::string& built, const recmgr::EngineChoice& server,
                                    const std::vector<std::string>& replaceable, bool replace_all, std::string& said);

}  // namespace mkinstall
