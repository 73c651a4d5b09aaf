// Which engine holds an installation's record files, as its SITE.CFG says, for the installation
// builder: reading the choice, naming one on the command line, and switching SITE.CFG over.
//
// A choice on the command line is "sqlite" or a libpq connection string ("host=server
// dbname=vendalo user=office", or a postgresql:// URL). It goes into SITE.CFG inside double
// quotes, so a text with a double quote or a line break in it is refused rather than written
// as something else; so is one that carries a password, since every workstation reads SITE.CFG.
#pragma once

#include <string>
#include <string_view>

#include "platform/recmgr/engine_choice.h"

namespace mkinstall {

// The choice a command-line text names. Answers an empty text or why it cannot be one.
std::string parse_records_choice(std::string_view text, recmgr::EngineChoice& out);

// The "records" line of SITE.CFG for a choice.
std::string records_line(const recmgr::EngineChoice& choice);

// The choice of the installation in dir: its SITE.CFG's last "records" line; SQLite without one
// (or without SITE.CFG).
recmgr::EngineChoice site_records(const std::string& dir);

// Puts the choice into dir's SITE.CFG in place of its "records" lines (after the "users" line
// when there is none), keeping every other line; the new file replaces the old one whole.
// Answers an empty text or what went wrong.
std::string set_site_records(const std::string& dir, const recmgr::EngineChoice& choice);

// The same for a SITE.CFG text.
std::string with_records_line(std::string_view site, const recmgr::EngineChoice& choice);

}  // namespace mkinstall
