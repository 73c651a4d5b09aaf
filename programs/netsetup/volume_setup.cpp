// netsetup's dialogue (see volume_setup.h).
#include "programs/netsetup/volume_setup.h"

#include <filesystem>

#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"
#include "programs/netsetup/directory_path.h"
#include "programs/netsetup/volume_install.h"
#include "store/record_file.h"

namespace netsetup {
namespace {

constexpr std::string_view kNetworkQuestion = "Is this a Network version of Vendalo 3? (Y/N): ";
constexpr std::string_view kNamePrompt = "Enter Subdirectory Name: ";
constexpr std::string_view kNotFound = "VOLUME.SAV not found?";
constexpr std::string_view kNameTooLong = "Subdirectory name longer than 66 characters";
constexpr std::string_view kNoVolumeFile = "Unable to open VOLUME.SYS";
constexpr std::string_view kDone = "Database controls reset";
// The name follows its prompt directly: 25 characters from column 10 end before column 35.
constexpr int kPromptRow = 10, kPromptColumn = 10, kNameColumn = 35;
constexpr int kNoticeRow = 12, kNoticeColumn = 10, kDoneRow = 14;

// Y or N; no key at all counts as N, which changes nothing until a directory is named.
bool ask_network(SetupTerminal& io) {
  // Any key other than Y, N or kNoKey is ignored and the wait starts again.
  io.clear_screen();
  io.write(0, 0, kNetworkQuestion, kBrightAttribute);
  for (;;) {
    const terminal::Key key = io.wait_key(0, static_cast<int>(kNetworkQuestion.size()));
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n' || key == terminal::kNoKey) return false;
  }
}

// The text stays until a key is pressed; the row is then cleared for the next notice or for the
// keys shown during the installation.
void notice(SetupTerminal& io, std::string_view text) {
  io.write(kNoticeRow, kNoticeColumn, text);
  io.wait_key(kNoticeRow, kNoticeColumn + static_cast<int>(text.size()));
  io.clear_rows(kNoticeRow, kNoticeRow + 1);
}

// The subdirectory holding VOLUME.SAV, or an empty name when the user gave up.
std::string ask_subdirectory(SetupTerminal& io, std::optional<std::string> given) {
  // Each round takes one name, from the argument or the keyboard, and leaves only with an accepted
  // name or when the user gives up.
  for (;;) {
    io.write(kPromptRow, kPromptColumn, kNamePrompt);
    std::string name;
    if (given) {
      name = *given;
      // The argument is used once. If it stayed set, a wrong one would be tried again forever and
      // the user could never type another.
      given.reset();
      io.write(kPromptRow, kNameColumn, name);
    } else {
      std::optional<std::string> typed = read_field(io, kPromptRow, kNameColumn, kTypedNameWidth);
      if (!typed) return {};
      name = *typed;
    }
    name = bytes::trimmed(name);
    std::error_code ec;
    // Measured after trimming: 66 characters pass, 67 do not. The typed field holds 30, so this
    // concerns the argument.
    if (name.size() > kMaxNameLength) {
      notice(io, kNameTooLong);
    } else if (std::filesystem::is_regular_file(os::linux_path(save_file_path(name)), ec)) {
      return name;
    } else {
      notice(io, kNotFound);
    }
    // The name goes, so that the next one is typed into a clear field.
    io.write(kPromptRow, kNameColumn, std::string(terminal::kScreenColumns - kNameColumn, ' '));
  }
}

}  // namespace

// The outcome starts as not installed, and each early return leaves it so; only the path through
// kInstalled sets it.
SetupOutcome run_setup(SetupTerminal& io, const std::optional<std::string>& argument) {
  SetupOutcome outcome;
  // Must come before install_volumes, because the user count takes effect on the files while they
  // are open.
  store::set_user_count(ask_network(io) ? kNetworkUsers : 1);
  io.clear_screen();
  std::optional<std::string> given;
  if (argument) given = bytes::upper(*argument);
  const std::string name = ask_subdirectory(io, given);
  if (name.empty()) return outcome;

  // The name is joined with the current directory, so the result can be too long for a directory
  // field even though the name itself passed its check.
  const std::string directory = database_directory(name, current_directory());
  const InstallReport report = install_volumes(name, directory, [&io](std::string_view key) {
    std::string shown(key);
    // Padded to 20 so that a short key wipes a longer one shown before it: a 12-character key gets
    // 8 blanks.
    shown.resize(20, ' ');
    io.write(kNoticeRow, kNoticeColumn, shown);
  });
  switch (report.result) {
    case InstallResult::kNoVolumeFile:
      io.write(kNoticeRow, kNoticeColumn, kNoVolumeFile, kBrightAttribute);
      outcome.closing_lines.emplace_back(kNoVolumeFile);
      return outcome;
    case InstallResult::kPathTooLong: {
      const std::string text = "Directory longer than 66 characters: " + directory;
      // The screen has room for 70 characters from column 10, and the introduction takes 37 of
      // them, so 33 of the directory show. The closing line carries it whole.
      io.write(kNoticeRow, kNoticeColumn, text.substr(0, terminal::kScreenColumns - kNoticeColumn), kBrightAttribute);
      outcome.closing_lines.push_back(text + "; nothing was copied");
      return outcome;
    }
    case InstallResult::kStopped:
      return outcome;
    case InstallResult::kInstalled:
      break;
  }
  io.clear_rows(kNoticeRow, kNoticeRow + 1);
  io.write(kDoneRow, kNoticeColumn, kDone);
  outcome.installed = true;
  outcome.closing_lines.emplace_back(kDone);
  // Skipped records do not undo the success; they are reported beside it.
  if (report.skipped > 0) {
    const std::string text = std::to_string(report.skipped) + " damaged record(s) of VOLUME.SAV not copied";
    io.write(kDoneRow + 1, kNoticeColumn, text, kBrightAttribute);
    outcome.closing_lines.push_back(text);
  }
  return outcome;
}

}  // namespace netsetup
