// SITE.CFG: the installation's own settings, a text file in the installation directory (optional).
//
// One setting a line, "users N": how many workstations share the installation. More than one puts
// every session into network operation (user counts, record locks, the logon log). Blank lines and
// lines beginning with "#" are comments; a value that is not a number from 1 to kMaxUsers is
// ignored; without the file, or without a valid line, the count is 1. The launcher writes the count
// into every new hand-off file, and contactmgr holds a hand-off file to it.
//
// "records postgresql \"CONNINFO\"" keeps the installation's record files in a PostgreSQL database
// (platform/recmgr/engine_choice.h); without it, or with "records sqlite", they are SQLite files
// in the installation's directories. The last valid records line counts.
#pragma once

#include <istream>
#include <string_view>

#include "platform/recmgr/engine_choice.h"

namespace core {

inline constexpr std::string_view kSiteFile = "SITE.CFG";

// The number of users the settings give.
int site_users(std::istream& site);
// The number of users of the installation in the current directory.
int installation_users();

// The record engine the settings name (SQLite when they name none).
recmgr::EngineChoice site_records(std::istream& site);
// Makes the record engine of the installation in the current directory the one every record file
// call uses. Called by each program before it opens a record file.
void use_installation_records();

}  // namespace core
