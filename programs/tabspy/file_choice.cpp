// Choosing file 1 or file 2 (see file_choice.h).
#include "programs/tabspy/file_choice.h"

#include <filesystem>

#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"
#include "screen/editor/text_entry.h"
#include "screen/output/checked_format.h"
#include "store/record_file.h"

namespace tabspy {
namespace {

constexpr std::string_view kNameLabel = "File Name:";
constexpr int kNameColumn = 13;
constexpr int kNameWidth = 30;
constexpr int kErrorColumn = 45;

// The layer answers "already open" for any open path that ends with the name asked for
// ("DATA\P1.DAT" for "P1.DAT"): only the very file counts as the one asked for.
bool same_file(int number, const std::string& name) {
  const store::OpenFileBlock* block = store::file_block(number);
  if (block == nullptr) return false;
  const std::filesystem::path open(os::linux_path(block->path)), asked(os::linux_path(name));
  return open.lexically_normal() == asked.lexically_normal();
}

}  // namespace

void close_browsed(Browser& b, BrowsedFile& file) {
  BrowsedFile& other = &file == &b.file1 ? b.file2 : b.file1;
  if (file.open && file.owned) {
    if (other.open && other.number == file.number) {
      other.owned = true;
    } else {
      store::close_file(file.number).ignore();  // a file only looked into: nothing to lose
    }
  }
  file = BrowsedFile{};
  if (&file == &b.file1) b.record.clear();
}

bool choose_file(Browser& b, BrowsedFile& file) {
  close_browsed(b, file);
  // The first question clears the file line; after a failed open the error stays beside it.
  screen::ui().cells->clear({kFileRow, kPromptColumn, 1, terminal::kScreenColumns - kPromptColumn}, b.fill);
  for (;;) {
    write(kFileRow, kPromptColumn, kNameLabel, normal());
    screen::ui().cells->clear({kFileRow, kPromptColumn + static_cast<int>(kNameLabel.size()), 1,
                               kErrorColumn - kPromptColumn - static_cast<int>(kNameLabel.size())},
                              b.fill);
    std::string name(kNameWidth, ' ');
    if (screen::enter_text(name, kFileRow, kNameColumn, kNameWidth, 'A') == terminal::kEsc) return false;
    name = bytes::trimmed(name);
    if (name.empty()) continue;
    int number = 0;
    const std::int16_t status = store::open_file(number, name, recmgr::kOpenNormal);
    screen::ui().cells->clear({kFileRow, kErrorColumn, 1, terminal::kScreenColumns - kErrorColumn}, b.fill);
    if (status != 0 && !(status == store::kAlreadyOpen && same_file(number, name))) {
      write(kFileRow, kErrorColumn, screen::format_message("File Error: %d", {status}), message());
      continue;
    }
    file.name = name;
    file.number = number;
    file.open = true;
    file.owned = status == 0;
    if (&file == &b.file1) b.record.assign(static_cast<std::size_t>(std::max(store::file_block(number)->record_length, 0)), 0);
    return true;
  }
}

}  // namespace tabspy
