// The directory an installed database's records point to.
//
// The user names the subdirectory that holds VOLUME.SAV; the database, activity and letters
// directories of the installed databases become that directory, written in the DOS form every
// program reads directory texts in (platform/os/dos_path.h):
//  - a name whose second character is ":" (a drive) is used as it stands;
//  - a name that begins with a separator is rooted: it gets the current drive and ":" in front,
//    and stays rooted as it is when the current directory lies on no drive;
//  - any other name is appended, after a backslash, to the current directory.
//
// Linux has no drives, but the path layer maps a drive letter X to the directory in the
// environment variable VENDALO_DRIVE_X. The current directory lies on drive X when it is inside
// that directory (the innermost such drive wins); it is then written "X:\" and the rest of the
// path, so that every workstation that maps X to its own mount of a shared directory reads the same
// text. A current directory on no drive is written with backslashes from its root ("\srv\kw3").
#pragma once

#include <string>
#include <string_view>

namespace netsetup {

struct CurrentDirectory {
  char drive = 0;    // 'A' to 'Z', or 0 for none
  std::string text;  // drive and path in DOS form: "X:\SALES", "\srv\kw3"
};

// The current directory of the process, in DOS form.
CurrentDirectory current_directory();

// The directory text the records get for the subdirectory name (trailing blanks already removed).
std::string database_directory(std::string_view name, const CurrentDirectory& current);

}  // namespace netsetup
