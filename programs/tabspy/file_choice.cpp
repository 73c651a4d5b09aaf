// Choosing file 1 or file 2 (see file_choice.h).
#include "programs/tabspy/file_choice.h"

#include "screen/editor/text_entry.h"
#include "screen/output/checked_format.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace tabspy {
namespace {

constexpr std::string_view kNameLabel = "File Name:";
constexpr int kNameColumn = 13;
constexpr int kNameWidth = 30;
constexpr int kErrorColumn = 45;

}  // namespace

void close_browsed(Browser& b, BrowsedFile& file) {
  if (file.open) (void)store::close_file(file.number);
  file = BrowsedFile{};
  if (&file == &b.file1) b.record.clear();
}

void notice(const Browser& b, std::string_view format, int status) {
  clear_rows(b, kNoticeRow, kNoticeRow);
  const std::string text = screen::format_message(format, {status});
  write(kNoticeRow, 2, text, kPlainWhite);
  screen::ui().cells->set_cursor(kNoticeRow, 2 + static_cast<int>(text.size()));
  (void)screen::wait_key(kNoticeRow, 2 + static_cast<int>(text.size()));
  clear_rows(b, kNoticeRow, kNoticeRow);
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
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) continue;
    int number = 0;
    const std::int16_t status = store::open_file(number, name, recmgr::kOpenNormal);
    screen::ui().cells->clear({kFileRow, kErrorColumn, 1, terminal::kScreenColumns - kErrorColumn}, b.fill);
    if (status != 0) {
      write(kFileRow, kErrorColumn, screen::format_message("File Error: %d", {status}), message());
      continue;
    }
    file.name = name;
    file.number = number;
    file.open = true;
    if (&file == &b.file1) b.record.assign(static_cast<std::size_t>(std::max(store::file_block(number)->record_length, 0)), 0);
    return true;
  }
}

}  // namespace tabspy
