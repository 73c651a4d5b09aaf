// The "copy this address block to every country" question and the copy.
#include "records/codes/country_blocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layouts/code_file_layout.h"
#include "records/codes/code_maintenance.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Asks whether one address block goes to every country, and writes it into the country records.
// The two functions do not call each other: the copy neither asks nor checks that the question was
// answered. Both save the two rows from row 22, show their message there and restore the rows at
// the end. The copy makes two passes over the open code file, first collecting keys and then
// rewriting record by record.
constexpr int kQuestionRow = 22;
constexpr int kQuestionColumn = 2;

void clear_message_rows() {
  const screen::Attributes& c = screen::ui().colours;
  screen::ui().cells->clear({kQuestionRow, 0, 2, terminal::kScreenColumns}, c.fill());
}

}  // namespace

bool confirm_copy_address_block() {
  screen::SavedRegion saved;
  (void)screen::save_region({kQuestionRow, 0, 2, terminal::kScreenColumns}, saved);
  const screen::Attributes& c = screen::ui().colours;
  bool yes = false;
  std::string answer(3, ' ');
  for (;;) {
    clear_message_rows();
    const int length = screen::show_message_at(kQuestionRow, kQuestionColumn, c.on_fill(c.message), kMsgCopyAddressBlock);
    // One column is left free after the message: with a length of 30 the answer starts at column
    // 33. The cap keeps all three characters on the screen behind a longer message.
    const int column = std::min(kQuestionColumn + length + 1, terminal::kScreenColumns - 4);
    const terminal::Key key = screen::enter_text(answer, kQuestionRow, column, 3, 'A');
    // The answer stays three characters wide, hence the blank in "NO ". Esc is tested first, so
    // leaving with "YES" typed still means no.
    if (key == terminal::kEsc || answer == "NO ") break;
    if (answer == "YES") {
      yes = true;
      break;
    }
  }
  screen::restore_region(saved);
  return yes;
}

int copy_address_block(int code_file, bytes::ConstBytes block) {
  screen::SavedRegion saved;
  (void)screen::save_region({kQuestionRow, 0, 2, terminal::kScreenColumns}, saved);
  clear_message_rows();
  const screen::Attributes& c = screen::ui().colours;
  screen::show_message_at(kQuestionRow, kQuestionColumn, c.on_fill(c.message), kMsgCopyingAddressBlock);

  // The keys first, then each record by its key: rewriting while reading in order would depend
  // on where a rewrite leaves the reading place.
  std::vector<std::string> keys;
  std::vector<std::uint8_t> rec(code_file::kBufferSize, 0);
  const std::string prefix(1, country_rec::kPrefix);
  std::int16_t status = store::start_read(code_file, 0, prefix);
  // The prefix alone is not a whole key, so status 4 is expected and not passed to check_io as an
  // error.
  if (status != 4) store::check_io("read", code_file, status);
  while (store::check_io("read", code_file, store::read_forward(code_file, 0, rec)) == 0 &&
         rec[code_file::kPrefix] == static_cast<std::uint8_t>(country_rec::kPrefix))
    keys.emplace_back(bytes::raw_text(rec, code_file::key));

  int rewritten = 0;
  for (const std::string& key : keys) {
    // Skipped before anything is read, so a country that cannot be locked needs no unlock and is
    // not counted.
    if (store::check_io("lock", code_file, store::lock_record(code_file, key)) != 0) continue;
    // The buffer is shared by all the records, so it is cleared to keep one country's bytes out of
    // the next.
    std::fill(rec.begin(), rec.end(), 0);
    if (store::check_io("read", code_file, store::read_record(code_file, key, rec)) == 0) {
      // A country stored shorter is written with the full country length.
      bytes::put_u16(rec, code_file::kLengthWord, static_cast<std::uint16_t>(country_rec::kLength));
      // A block shorter than the field replaces just its own length: 150 bytes leave the last 50
      // of the 200 as read.
      std::copy_n(block.begin(), std::min(block.size(), country_rec::address_block.width),
                  rec.begin() + static_cast<std::ptrdiff_t>(country_rec::address_block.offset));
      store::check_io("write", code_file, store::write_record(code_file, key, rec));
      ++rewritten;
    }
    // Reached after a failed read or write too, so the lock does not outlast this turn of the
    // loop.
    store::check_io("unlock", code_file, store::unlock_record(code_file, key));
  }
  screen::restore_region(saved);
  return rewritten;
}

}  // namespace records
