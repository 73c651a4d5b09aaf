// The key list of file 1 (see key_list.h).
#include "programs/tabspy/key_list.h"

#include <algorithm>
#include <vector>

#include "platform/bytes/text.h"
#include "programs/tabspy/file_choice.h"
#include "programs/tabspy/record_view.h"
#include "screen/editor/text_entry.h"
#include "store/record_file.h"
#include "screen/output/wait_key.h"

namespace tabspy {
namespace {

constexpr int kKeyColumn = 5;
constexpr int kCommandColumn = 2;

struct Page {
  std::vector<std::string> keys;
  std::vector<char> commands;
  bool last = false;  // the file (or an error) ended the reading
};

// Tells list_from which page comes next. The commands typed on the page run after each of the
// three ends, kStop included.
enum class PassEnd { kNext, kPrevious, kStop };

// Gives one page with a blank command for each key. The keys are empty when the very first read
// fails or finds nothing, so the caller must test for that before using the page.
Page read_page(Browser& b, const std::string& start) {
  Page page;
  clear_rows(b, kFirstListRow, kLastListRow);
  const int file = b.file1.number;
  const store::OpenFileBlock* block = store::file_block(file);
  // The buffer has the file's full key length, and the whole of it goes into the page, padding and
  // zero bytes included. The commands later hand the same bytes back to the layer to find the
  // record.
  std::vector<std::uint8_t> key(block != nullptr ? static_cast<std::size_t>(block->key_length) : 0);
  // 0 or 4 (the key itself is not there): either way reading starts at the first key after it.
  store::start_read(file, 0, start).ignore();
  for (int n = 0; n < kPageKeys; ++n) {
    // Cleared before each read, so that a short record does not keep the tail of a longer one read
    // before it.
    std::fill(b.record.begin(), b.record.end(), 0);
    const std::int16_t status = store::read_forward(file, 0, b.record);
    if (status != 0) {
      // Status 9 ends the page without a notice, and keys listed before a failing read stay on the
      // page and can still take commands.
      if (status != 9) notice(b, "READ FORWARD FE: %d", status);
      page.last = true;
      break;
    }
    store::current_key(file, key).ignore();  // the file is open: the key of the record just read
    page.keys.emplace_back(key.begin(), key.end());
    write(kFirstListRow + n, kKeyColumn, page.keys.back(), highlight());
  }
  page.commands.assign(page.keys.size(), ' ');
  return page;
}

// Needs a page with at least one line, since commands[0] is read at once; list_from returns on an
// empty page before coming here. It only notes the commands, and nothing touches the files until
// the pass has ended.
PassEnd command_pass(Page& page) {
  const int lines = static_cast<int>(page.keys.size());
  int line = 0;
  for (;;) {
    const int row = kFirstListRow + line;
    const char command = page.commands[static_cast<std::size_t>(line)];
    screen::ui().cells->set_cell(row, kCommandColumn, {command, highlight()});
    const terminal::Key key = screen::wait_key(row, kCommandColumn);
    if (key == terminal::kPgDn) return PassEnd::kNext;
    if (key == terminal::kPgUp) return PassEnd::kPrevious;
    if (key == terminal::kEsc) return PassEnd::kStop;
    if (key == terminal::kUp) {
      line = line == 0 ? lines - 1 : line - 1;
      continue;
    }
    // Codes from 0x80 up do not fit a plain character, so they become a zero byte, which matches
    // no command and merely moves on.
    const char typed = key < 0x80 ? bytes::upper(static_cast<char>(key)) : '\0';
    if (!terminal::is_special(key) && (typed == ' ' || typed == 'C' || typed == 'D' || typed == 'S')) {
      page.commands[static_cast<std::size_t>(line)] = typed;
      screen::ui().cells->set_cell(row, kCommandColumn, {typed, highlight()});
    }
    line = line + 1 == lines ? 0 : line + 1;
  }
}

// Reads the line's record into the record buffer, cleared first; a failure is said.
std::int16_t read_line_record(Browser& b, const std::string& key) {
  std::fill(b.record.begin(), b.record.end(), 0);
  const std::int16_t status = store::read_record(b.file1.number, key, b.record);
  if (status != 0) notice(b, "KREAD: %d", status);
  return status;
}

// Answers false when the listing is to end (file 2 was asked for and not chosen).
bool run_commands(Browser& b, const Page& page) {
  // Each command stands alone: a failed one is reported and the next line still runs. Only giving
  // up the choice of file 2 leaves the lines below undone.
  for (std::size_t i = 0; i < page.keys.size(); ++i) {
    const std::string& key = page.keys[i];
    switch (page.commands[i]) {
      case 'D': {
        const std::int16_t status = store::delete_record(b.file1.number, key);
        if (status != 0) notice(b, "DELETE: %d", status);
        break;
      }
      case 'S': {
        const std::int16_t status = read_line_record(b, key);
        show_record(b, key, b.record, status);
        break;
      }
      case 'C': {
        // Asked once at the first C, since file 2 then stays open for later copies, on following
        // pages too. Choosing file 2 leaves the record buffer alone, as that belongs to file 1.
        if (!b.file2.open && !choose_file(b, b.file2)) return false;
        // The break leaves only the switch, so a cleared or half-filled buffer is never written to
        // file 2.
        if (read_line_record(b, key) != 0) break;
        const std::int16_t status = store::write_record(b.file2.number, key, b.record);
        if (status != 0) notice(b, "WRITE: %d", status);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

}  // namespace

// Each turn reads a page, remembers its starting key, collects the commands, runs them and picks
// the next starting key. The key must be remembered before back() is called, because back() drops
// the shown page's key first. With pages started at A, F and K, PgUp on the third drops K and F
// and answers F, which the next turn remembers again.
void list_from(Browser& b, const std::string& start) {
  PageHistory history;
  std::string key = start;
  for (;;) {
    Page page = read_page(b, key);
    history.shown(key);
    if (page.keys.empty()) return;
    const PassEnd end = command_pass(page);
    // run_commands stands first in the condition, so that the commands also run after Esc and on
    // the last page. A last page ends the listing whichever key ended the pass.
    if (!run_commands(b, page) || end == PassEnd::kStop || page.last) return;
    key = end == PassEnd::kPrevious ? history.back() : page.keys.back();
  }
}

void list_keys(Browser& b) {
  write(kPromptRow, kPromptColumn, kListPrompt, normal());
  clear_rows(b, kFirstListRow, kLastListRow);
  if (!b.file1.open) {
    write(kFileRow, kPromptColumn, "File NOT opened", normal());
    b.keep_file_line = true;
    return;
  }
  write(kFirstListRow, kPromptColumn, "Starting Key:", normal());
  const store::OpenFileBlock* block = store::file_block(b.file1.number);
  // The answer is 1 to 30 characters long: a key length of 45 asks for 30, a length of 0 or a file
  // without a block asks for 1.
  const int length = std::clamp(block != nullptr ? block->key_length : 1, 1, kMaxStartKey);
  std::string start(static_cast<std::size_t>(length), ' ');
  if (screen::enter_text(start, kFirstListRow, 16, length, 'a') == terminal::kEsc) return;
  list_from(b, start);
}

}  // namespace tabspy
