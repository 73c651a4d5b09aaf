// The lookup list: 16 lettered lines a page from the list layout, under the list heading.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "reports/selection/lookup_scan.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/value_display.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace reports {
namespace {

// The progress line shows once this many records in a row did not match.
constexpr int kListShownAfter = 10;
constexpr int kHeadingRow = 4;
constexpr int kFirstLineRow = 5;
constexpr int kLineColumn = 1;
constexpr int kLineWidth = 78;

std::string column_text(const ListColumn& column, bytes::ConstBytes record) {
  const int storage = screen::field_storage_size(column.type, column.width);
  bytes::ConstBytes value;
  if (storage > 0 && bytes::fits(record, column.offset, static_cast<std::size_t>(storage)))
    value = record.subspan(column.offset, static_cast<std::size_t>(storage));
  // Every column takes exactly its width, so the columns line up under the heading.
  return value_display(column.type, column.width, column.decimals, value,
                       static_cast<std::size_t>(std::max(0, column.width)));
}

struct ListEntry {
  std::string line;
  std::string number;  // record number (key 0)
};
using Page = std::vector<ListEntry>;

void draw_page(const ListLayout& layout, const Page& page) {
  screen::Context& c = screen::ui();
  c.cells->clear({kHeadingRow, 1, kListLines + 1, kLineWidth}, c.colours.fill());
  c.cells->write_text(kHeadingRow, kLineColumn + 2, bytes::padded(layout.heading, kLineWidth - 2),
                      c.colours.on_fill(c.colours.highlight));
  for (std::size_t i = 0; i < page.size(); ++i) {
    const std::string text = std::string(1, static_cast<char>('A' + i)) + " " + page[i].line;
    c.cells->write_text(kFirstLineRow + static_cast<int>(i), kLineColumn, bytes::padded(text, kLineWidth),
                        c.colours.on_fill(c.colours.normal));
  }
}

// The pages before the one shown, the last ten of them.
void keep(std::deque<Page>& history, const Page& page) {
  history.push_back(page);
  if (history.size() > static_cast<std::size_t>(kListPagesKept)) history.pop_front();
}

int letter_of(terminal::Key key, std::size_t lines) {
  if (key > 0xFF) return -1;
  char c = static_cast<char>(key);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const int n = c - 'A';
  return n >= 0 && static_cast<std::size_t>(n) < lines ? n : -1;
}

}  // namespace

ListLayout list_layout(bytes::ConstBytes layout_record, bytes::ConstBytes heading_record) {
  namespace l = list_layout_rec;
  ListLayout layout;
  for (int i = 0; i < l::kColumns; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (!bytes::fits(layout_record, l::kTypes + at, 1)) break;
    ListColumn column;
    column.offset = bytes::get_u16(layout_record, l::kOffsets + 2 * at);
    column.width = bytes::get_i16(layout_record, l::kWidths + 2 * at);
    column.decimals = bytes::get_i16(layout_record, l::kDecimals + 2 * at);
    column.type = layout_record[l::kTypes + at];
    if (column.width <= 0 || column.width > kLineWidth || column.type > screen::kLastFieldType) continue;
    layout.columns.push_back(column);
  }
  layout.heading = std::string(bytes::text(heading_record, list_heading_rec::heading));
  return layout;
}

std::string list_line(const ListLayout& layout, bytes::ConstBytes record) {
  std::string line;
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    if (i > 0) line += ' ';
    line += column_text(layout.columns[i], record);
  }
  return line;
}

LookupResult show_list(const LookupContext& context, const LookupCriterion& criterion_in, const ListLayout& layout,
                       std::span<std::uint8_t> record) {
  LookupCriterion criterion = criterion_in;
  criterion.started = false;
  std::deque<Page> history;  // the pages before the one shown, the last ten
  Page page;
  bool at_end = false;
  bool any = false;
  for (;;) {
    // Fill a page.
    page.clear();
    while (!at_end && page.size() < static_cast<std::size_t>(kListLines)) {
      LookupResult r;
      {
        ScanProgress progress(kListShownAfter);
        r = detail::next_match(context, criterion, true, record, false, progress);
      }
      if (r == LookupResult::failed || r == LookupResult::stopped) return r;
      if (r == LookupResult::none) {
        at_end = true;
        break;
      }
      page.push_back({list_line(layout, record), detail::record_number(context, record)});
      any = true;
    }
    if (!any) {
      screen::message_box(kMsgNothingListed);
      return LookupResult::none;
    }
    if (page.empty()) {
      // The previous page held the last matches: it becomes the last page.
      page = history.back();
      history.pop_back();
    }
    // Show it and ask; PgUp walks back through the history without reading.
    std::deque<Page> ahead;  // pages PgUp went back over, shown again before reading on
    for (;;) {
      const Page& shown = page;
      draw_page(layout, shown);
      const bool last = at_end && ahead.empty();
      const terminal::Key key = screen::message_box(last ? kMsgListLast : kMsgListPage);
      if (key == terminal::kEsc) return LookupResult::cancelled;
      if (key == terminal::kF3) return LookupResult::new_record;
      if (const int n = letter_of(key, shown.size()); n >= 0) {
        const std::string& number = shown[static_cast<std::size_t>(n)].number;
        if (context.lock_found && store::network_mode()) {
          const std::int16_t locked = store::lock_record(context.file_number, number);
          if (locked == 84) {
            screen::message_box(kMsgHeldByAnother, {bytes::trimmed(bytes::without_leading_blanks(number))});
            continue;
          }
          if (locked != 0) {
            store::check_io("lock", context.file_number, locked);
            return LookupResult::failed;
          }
        }
        const std::int16_t status = store::read_record(context.file_number, number, record);
        if (status == 0 || status == 22) return LookupResult::found;
        if (status == 4) continue;  // deleted by another user since it was listed
        store::check_io("read", context.file_number, status);
        return LookupResult::failed;
      }
      if (key == terminal::kPgUp) {
        if (!history.empty()) {
          ahead.push_front(page);
          page = history.back();
          history.pop_back();
        }
        continue;
      }
      // Any other key: the next page, from those PgUp went back over first.
      if (!ahead.empty()) {
        keep(history, page);
        page = ahead.front();
        ahead.pop_front();
        continue;
      }
      if (last) return LookupResult::cancelled;
      break;
    }
    keep(history, page);
  }
}

}  // namespace reports
