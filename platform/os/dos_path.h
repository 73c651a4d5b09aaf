// DOS-style path texts turned into Linux paths.
//
// Installation files, records and users write paths the way the office always has: "C:\KW3\DATA",
// "DATA\P1.DAT", "p1.dat". This turns such a text into a path the Linux file calls accept:
//
//  - a backslash and a slash both separate components; runs of separators count as one;
//  - a drive prefix "X:" stands for the directory named by the environment variable VENDALO_DRIVE_X
//    (X upper case) when it is set; otherwise the prefix is dropped, so a rooted text stays rooted and
//    a relative one stays relative to the current directory;
//  - a component that does not exist exactly is replaced by the one entry of its directory that has
//    the same name regardless of ASCII case ("p1.dat" finds "P1.DAT"); with no such entry, or with
//    several and none exact, the component is kept as written (a file about to be created).
//
// This is path forming, not a sandbox: "." and ".." are passed through as the text has them.
#pragma once

#include <string>
#include <string_view>

namespace os {

// The prefix of the environment variables that map drive letters to directories.
inline constexpr std::string_view kDriveVariablePrefix = "VENDALO_DRIVE_";

// The Linux path for a DOS-style path text. An empty text gives an empty path; a text that names
// only a drive ("C:") gives that drive's directory, or "." when the drive is not mapped.
std::string linux_path(std::string_view dos_text);

// True for the two characters that separate path components in a DOS-style text.
constexpr bool is_separator(char c) { return c == '\\' || c == '/'; }

// The drive letter of a text that begins with "X:", upper-cased; 0 when it has none.
char drive_letter(std::string_view dos_text);

}  // namespace os
