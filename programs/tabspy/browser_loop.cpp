// TABSPY's main prompt (see browser_loop.h).
#include "programs/tabspy/browser_loop.h"

#include <array>
#include <string>

#include "platform/bytes/text.h"
#include "programs/tabspy/file_choice.h"
#include "programs/tabspy/key_list.h"
#include "screen/output/function_key_line.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace tabspy {
namespace {

constexpr int kFileTwoColumn = 42;

void show_prompt() {
  std::string prompt(kMainPrompt);
  // As wide as the key list's prompt, so that it wipes that one.
  prompt.resize(kListPrompt.size(), ' ');
  write(kPromptRow, kPromptColumn, prompt, normal());
}

void show_file_line(const Browser& b) {
  clear_rows(b, kFileRow, kFileRow);
  if (b.file1.open) {
    write(kFileRow, kPromptColumn, "File 1: ", normal());
    write(kFileRow, kPromptColumn + 8, b.file1.name, highlight());
  }
  if (b.file2.open) {
    write(kFileRow, kFileTwoColumn, "File 2: ", normal());
    write(kFileRow, kFileTwoColumn + 8, b.file2.name, highlight());
  }
}

}  // namespace

void begin(Browser& b, const StartSettings& settings, bool from_handoff) {
  screen::ui().colours = settings.colours;
  b.fill = settings.fill;
  store::set_user_count(settings.users);
  screen::ui().cells->clear_all(b.fill);
  if (from_handoff) screen::draw_function_key_line(std::array<std::string_view, 0>{});
  // Without a BTPARMS.SYS here, files of other directories can still be opened with theirs.
  store::init_file_table().ignore();
}

void run_browser(Browser& b) {
  show_prompt();
  for (;;) {
    if (!b.keep_file_line) show_file_line(b);
    const terminal::Key key =
        screen::wait_key(kPromptRow, kPromptColumn + static_cast<int>(kMainPrompt.size()));
    b.keep_file_line = false;
    const terminal::Key upper = key < 0x80 ? static_cast<terminal::Key>(bytes::upper(static_cast<char>(key))) : key;
    if (upper == 'G') {
      choose_file(b, b.file1);
    } else if (upper == 'D') {
      list_keys(b);
      show_prompt();
    } else if (upper == 'Q') {
      return;
    }
  }
}

void finish(Browser& b, bool clear_terminal) {
  b.record.clear();
  b.file1 = BrowsedFile{};
  b.file2 = BrowsedFile{};
  store::close_all_files().ignore();  // a failure is shown by close_all_files itself
  if (!clear_terminal) clear_rows(b, kPromptRow, kLastListRow);
}

}  // namespace tabspy
