// Help pages; see help_pages.h.
#include "screen/windows/help_pages.h"

#include <algorithm>
#include <vector>

#include "platform/bytes/text.h"
#include "screen/editor/form_drawing.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace screen {
namespace {

constexpr std::string_view kSharedFieldPrefix = "FLD#";
constexpr std::string_view kSharedFieldPage = "??";
// A framed screen shows this vertical line at row 3, column 0.
constexpr char kFrameLine = '\xB3';
constexpr int kFrameProbeRow = 3;
constexpr terminal::Rect kHelpArea{4, 1, 17, 78};        // rows 4 to 20
constexpr terminal::Rect kFramedHelpArea{3, 1, 19, 78};  // rows 3 to 21
constexpr int kPromptRow = 22;
constexpr int kPromptRows = 2;

// No identifier: blanks, or nothing at all (a program that wrote the record may have left zeros).
bool blank(std::string_view text) { return bytes::blank_or_nul(text); }

struct Page {
  std::string previous;  // blank for none
  std::string next;
};

// The message that asks what next under a page.
int prompt_for(const Page& page) {
  const bool previous = !blank(page.previous);
  const bool next = !blank(page.next);
  if (previous && next) return kMsgHelpBoth;
  if (previous) return kMsgHelpPreviousOnly;
  if (next) return kMsgHelpNextOnly;
  return kMsgHelpAlone;
}

// Reads the page of key and draws it over the help area; false when the page cannot be read.
bool draw_page(const store::DataFile& file, const std::string& key, Page& page) {
  std::vector<std::uint8_t> record = file.record_buffer_or(store::kUnknownRecordLength);
  const std::int16_t status = store::read_record(file.number(), key, record);
  // 22: a record longer than the buffer, which still holds what fits.
  if (status != 0 && status != recmgr::kDataBufferTooShort) return false;
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  const bytes::ConstBytes rec(record.data(), length);
  page.previous = std::string(bytes::raw_text(rec, help_rec::previous));
  page.next = std::string(bytes::raw_text(rec, help_rec::next));

  Context& c = ui();
  const bool framed = c.cells->cell(kFrameProbeRow, 0).ch == kFrameLine;
  c.cells->clear(framed ? kFramedHelpArea : kHelpArea, c.colours.fill());
  if (rec.size() > help_rec::kText) {
    bytes::ConstBytes text = rec.subspan(help_rec::kText);
    const auto nul = std::find(text.begin(), text.end(), std::uint8_t{0});
    draw_form_text(text.first(static_cast<std::size_t>(nul - text.begin())));
  }
  return true;
}

}  // namespace

std::string help_key(std::string_view help_id) {
  std::string key(help_id.substr(0, std::min(help_id.size(), kHelpIdWidth)));
  key.resize(kHelpIdWidth, ' ');
  if (key.starts_with(kSharedFieldPrefix)) key.replace(kSharedFieldPrefix.size(), kSharedFieldPage.size(), kSharedFieldPage);
  return key;
}

int show_help(std::string_view help_id) {
  if (blank(help_id)) return 0;
  const store::DataFile file(store::catalogue::kHelpFile, recmgr::kOpenReadOnly, {});
  if (!file.is_open()) return 0;

  // The screen's cells are the working copy: nothing reaches the terminal before a key is
  // awaited, so each page is drawn straight onto them and only the saved copy is needed.
  SavedRegion saved;
  if (save_region({0, 0, terminal::kScreenRows, terminal::kScreenColumns}, saved) != 0) {
    message_box(kMsgNoMemory);
    return 0;
  }

  Context& c = ui();
  std::string key = help_key(help_id);
  int shown = 1;
  for (;;) {
    Page page;
    if (!draw_page(file, key, page)) {
      shown = 0;
      break;
    }
    c.cells->clear({kPromptRow, 0, kPromptRows, terminal::kScreenColumns}, c.colours.fill());
    const terminal::Key answer = message_box(prompt_for(page));
    if (answer == terminal::kPgUp && !blank(page.previous)) {
      key = help_key(page.previous);
    } else if (answer == terminal::kPgDn && !blank(page.next)) {
      key = help_key(page.next);
    } else {
      break;
    }
  }
  restore_region(saved);
  return shown;
}

}  // namespace screen
