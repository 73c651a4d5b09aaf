// The launcher: a new session's hand-off file, the logo, and the hand-over to "transfer".
//
// The file's name is "KW" and six more characters: the last six digits of the process number; if
// that file exists, the third character becomes "a", "b" ... "z" until the name is free; if it is
// still taken, the last four characters count up as a number. A file left behind by a session
// that did not end normally is never reused. The file is created new (never opened over an
// existing one) and holds the launcher's image of the session.
//
// The number of users in the image is 1 unless the installation's SITE.CFG (text, optional, in the
// current directory) says "users N": an installation shared by several workstations says how many
// there are there, and more than one puts every session into network operation (user counts, record
// locks, the logon log). A value that is not a number from 1 to the greatest user count is ignored.
//
// The logo (LOGO.KW3, text, optional) is drawn on a cleared screen: blue, or black with
// MONO-SCREEN set to anything, even nothing; each character above the blank in white at its own
// row and column, so leading blanks keep the background; at most 25 lines of 80 characters.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/site_settings.h"
#include "platform/terminal/screen.h"

namespace launcher {

inline constexpr std::string_view kTransferProgram = "transfer";
inline constexpr std::string_view kLogoFile = "LOGO.KW3";
inline constexpr int kLogoSeconds = 2;
inline constexpr std::string_view kSiteFile = core::kSiteFile;

// A free hand-off file name for process number pid; empty when every candidate is taken.
std::string handoff_name(long pid, const std::function<bool(const std::string&)>& exists);

// The number of users the site settings give (core/session/site_settings.h).
using core::site_users;

// Creates the named file with the launcher's image for the tag (the launcher's first argument) and
// the number of users. Answers nothing, or what went wrong (the file's name and the reason); an
// existing file is never touched.
std::optional<std::string> create_handoff_file(const std::string& name, std::string_view tag, int users = 1);

// The system files a session opens at once: a directory without one of them is no installation,
// and a session started there would end at its first record operation.
inline constexpr std::string_view kInstallationFiles[] = {"PARM.SYS", "MENU.SYS", "VOLUME.SYS", "MESSAGES.SYS"};

// The first system file the directory lacks (exists answers for a name), or empty when it has them.
std::string missing_installation_file(const std::function<bool(const std::string&)>& exists);

// Whether MONO-SCREEN is set (to any value).
bool mono_screen();

// Draws the logo text on the screen.
void draw_logo(terminal::Screen& screen, std::istream& logo, bool mono);

}  // namespace launcher
