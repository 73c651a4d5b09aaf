// Forming data file paths from the directory texts of a database, and taking paths apart.
//
// Directory texts come from the session and the installation files in DOS style ("C:", "DATA",
// "C:\KW3\DATA"). A path is the directory text, a backslash when the text is longer than 2
// characters, and the file name: "C:" + "P1.DAT" is "C:P1.DAT" (the drive's current directory),
// "DATA" + "P1.DAT" is "DATA\P1.DAT", and an empty directory gives the bare name. A directory text
// that already ends with a separator ("C:\", "DATA\") gets no second one. The texts stay in
// DOS style here; the record manager interface turns them into Linux paths when a file is opened.
//
// Both backslash and slash separate components. A path with no separator but a drive prefix
// ("C:P1.DAT") has the drive as its directory part, so that the file and its BTPARMS.SYS are looked
// for in the same place.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The directory text, a backslash when it is longer than 2 characters (and does not already end
// with a separator), and the file name.
std::string join_path(std::string_view directory, std::string_view name);

// The directory part of a path, up to and including its last separator (or its drive prefix when
// it has no separator); empty for a bare name. directory_part(p) + name_part(p) == p.
std::string_view directory_part(std::string_view path);

// The file name of a path: what follows its directory part.
std::string_view name_part(std::string_view path);

}  // namespace store
