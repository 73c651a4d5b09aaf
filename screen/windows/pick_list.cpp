// Pick lists; see pick_list.h.
#include "screen/windows/pick_list.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace screen {
namespace {

namespace catalogue = store::catalogue;

constexpr int kCursorMiddle = 39;  // a cursor right of it puts the window on the left
constexpr int kLeftColumn = 3;
constexpr int kRightColumn = 42;
constexpr int kLastFrameColumn = 78;
constexpr int kLeastFrameColumn = 2;  // the frame's left edge stays on the screen
constexpr int kNarrowDescription = 16;
constexpr int kDefaultDescriptionWidth = 20;
constexpr int kCodeTableDescriptionWidth = 20;
constexpr std::size_t kHistoryKeyWidth = 31;

// Code records: the key (prefix, then code) right after the length word, then the description.
constexpr std::size_t kCodePrefixOffset = bytes::kKeyOffset;
constexpr bytes::Field kCodeDescription = code_rec::description;
// Where the code stands in a key of key 1: after prefix, description and prefix (code tables), or
// after the first 7 characters (folder order of the definition files).
constexpr std::size_t kDescriptionOrderCode = 22;
constexpr std::size_t kFolderOrderCode = 7;

constexpr const char* kNameSortVariable = "NAME-SORT";
constexpr std::string_view kFolderTitle = "Folder";

enum class Order { key0, description, folder };

bool same_name(std::string_view path, std::string_view name) { return bytes::equal_folded(store::name_part(path), name); }

bool is_code_table(std::string_view path) { return same_name(path, catalogue::kCodeTableFile); }
bool is_definition_file(std::string_view path) {
  return same_name(path, catalogue::kDefinitionFile) || same_name(path, catalogue::kCompanyDefinitionFile);
}

std::string_view as_chars(bytes::ConstBytes b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Up to width characters of b from offset, as a C string would give them: they end at a NUL or at
// the end of b.
std::string c_string_part(bytes::ConstBytes b, std::size_t offset, std::size_t width) {
  if (offset >= b.size()) return {};
  std::string_view s = as_chars(b.subspan(offset, std::min(width, b.size() - offset)));
  return std::string(s.substr(0, s.find('\0')));
}

using bytes::blank;
using bytes::padded;

// The line a key chooses on a page of `lines` lines (its letter in either case), or -1.
int chosen_line(terminal::Key key, std::size_t lines) {
  if (key == 0 || key > 0xFF) return -1;
  const int line = bytes::upper(static_cast<char>(key)) - 'A';
  return (line >= 0 && static_cast<std::size_t>(line) < lines) ? line : -1;
}

struct Window {
  int column = 0;
  int width = 0;
};

Window window_for(int value_width, int description_width) {
  Window w;
  w.width = description_width < kNarrowDescription ? value_width + kDefaultDescriptionWidth
                                                   : value_width + description_width + 4;
  w.column = ui().cells->cursor().column > kCursorMiddle ? kLeftColumn : kRightColumn;
  // The frame lies one column right of the inside's last column.
  if (w.column + w.width + 1 > kLastFrameColumn) w.column = kLastFrameColumn - w.width - 1;
  w.column = std::max(w.column, kLeastFrameColumn);
  return w;
}

// One list over an open file: its order, what its lines show, and the pages it went through.
class PickList {
 public:
  PickList(const store::DataFile& file, const LookupSpec& spec, Window window, int width, bool filling, Order order)
      : file_(file),
        spec_(spec),
        window_(window),
        width_(static_cast<std::size_t>(width)),
        description_width_(static_cast<std::size_t>(pick_description_width(spec))),
        filling_(filling),
        order_(order),
        record_(file.record_buffer_or(store::kUnknownRecordLength)) {}

  std::int16_t key_number() const { return order_ == Order::key0 ? 0 : 1; }
  std::vector<std::uint8_t>& record() { return record_; }

  // Places sequential reading at key. A key that is not there places it at the next one; any
  // other failure leaves the list not knowing where it stands, so it ends there rather than show
  // lines from wherever reading last stood.
  void start_at(std::string_view key) {
    const recmgr::Status status = store::start_read(file_.number(), key_number(), key);
    if (status != recmgr::kOk && status != recmgr::kKeyNotFound) ended_ = true;
  }

  // Runs the pages; answers the chosen code, or nothing.
  std::optional<std::string> run() {
    Context& c = ui();
    for (;;) {
      codes_.clear();
      c.cells->clear({kPickListRow, window_.column, kPickListLines, window_.width}, c.colours.fill());
      bool at_end = false;
      while (codes_.size() < static_cast<std::size_t>(kPickListLines)) {
        if (!next_line()) {
          at_end = true;
          break;
        }
        // A key pressed while the page fills stops it there; the key only asked to stop.
        if (c.keys->key_ready()) {
          c.keys->read_key();
          break;
        }
      }
      if (at_end && codes_.empty()) return std::nullopt;
      const terminal::Key answer =
          message_box(at_end ? (filling_ ? kMsgListEnd : kMsgBrowseEnd) : (filling_ ? kMsgListMore : kMsgBrowseMore));
      // Browsing, the end of the list is only announced.
      if (!filling_ && at_end) return std::nullopt;
      if (const int line = filling_ ? chosen_line(answer, codes_.size()) : -1; line >= 0)
        return codes_[static_cast<std::size_t>(line)];
      if (answer == terminal::kPgUp) {
        back_one_page();
        continue;
      }
      if (at_end || answer == terminal::kEsc) return std::nullopt;
    }
  }

  int lines_shown() const { return lines_shown_; }

 private:
  // Reads the next record of the table and shows it on the next line; false at the list's end.
  bool next_line() {
    if (ended_) return false;
    std::fill(record_.begin(), record_.end(), std::uint8_t{0});
    const std::int16_t status = store::read_forward(file_.number(), 0, record_);
    if (status != 0 && status != recmgr::kDataBufferTooShort) return false;
    const store::OpenFileBlock* block = store::file_block(file_.number());
    if (block == nullptr) return false;
    const bytes::ConstBytes key(block->current_key);
    if (as_chars(key).substr(0, spec_.prefix.size()) != spec_.prefix) return false;
    if (codes_.empty()) {
      pages_.emplace_back(as_chars(key.first(kHistoryKeyWidth)));
      if (pages_.size() > static_cast<std::size_t>(kPickListPagesKept)) pages_.pop_front();
    }
    const std::string code = code_of(key);
    draw_line(codes_.size(), code);
    codes_.push_back(code);
    ++lines_shown_;
    return true;
  }

  std::string code_of(bytes::ConstBytes key) const {
    std::size_t offset = spec_.prefix.size();
    if (order_ == Order::description) offset = kDescriptionOrderCode;
    if (order_ == Order::folder) offset = kFolderOrderCode;
    return padded(c_string_part(key, offset, width_), width_);
  }

  void draw_line(std::size_t line, const std::string& code) {
    Context& c = ui();
    const int row = kPickListRow + static_cast<int>(line);
    int column = window_.column;
    if (filling_) {
      const std::string letter{static_cast<char>('A' + line), ' '};
      column += c.cells->write_text(row, column, letter, c.colours.on_fill(c.colours.normal));
    }
    const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record_), record_.size());
    const bytes::ConstBytes rec(record_.data(), length);
    const std::string description =
        padded(c_string_part(rec, static_cast<std::size_t>(std::max(spec_.description_offset, 0)), description_width_),
               description_width_);
    c.cells->write_text(row, column, " " + code + " " + description, c.colours.on_fill(c.colours.highlight));
  }

  // The page before the one shown: the current page's key is the last remembered, so the one
  // before it is read again (or the oldest remembered, when no earlier one is left).
  void back_one_page() {
    if (pages_.empty()) return;  // a page with a line has always been remembered
    if (pages_.size() >= 2) pages_.pop_back();
    const std::string key = pages_.back();
    pages_.pop_back();  // remembered again when its first line is read
    start_at(key);
  }

  const store::DataFile& file_;
  const LookupSpec& spec_;
  Window window_;
  std::size_t width_;
  std::size_t description_width_;
  bool filling_;
  Order order_;
  std::vector<std::uint8_t> record_;
  std::vector<std::string> codes_;  // of the page shown
  std::deque<std::string> pages_;   // the keys at which the last pages began
  int lines_shown_ = 0;
  bool ended_ = false;  // reading could not be placed: no more lines
};

}  // namespace

int code_list_width(char prefix) {
  switch (prefix) {
    case '0': return 30;
    case '1': return 23;
    case '6': return 13;
    case '7': return 54;
    case '8': return 22;
    case '9': return 51;
    case 'A': return 47;
    case 'B': return 8;
    case 'C': return 21;
    case 'D':
    case 'H':
    case 'W': return 16;
    case 'F': return 15;
    default: return 60;
  }
}

int pick_description_width(const LookupSpec& spec) {
  if (is_code_table(spec.file)) return kCodeTableDescriptionWidth;
  if (same_name(spec.file, catalogue::kCodesFile)) return code_list_width(spec.prefix.empty() ? '\0' : spec.prefix[0]);
  return spec.description_length > 0 ? spec.description_length : kDefaultDescriptionWidth;
}

recmgr::Status position_by_description(int file_number, std::string_view key, std::span<std::uint8_t> record) {
  const std::int16_t read = store::read_record(file_number, key, record);
  if (read != 0 && read != recmgr::kDataBufferTooShort) return read;
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  const bytes::ConstBytes rec(record.data(), length);
  std::string start = c_string_part(rec, kCodePrefixOffset, 1);
  start.resize(1, ' ');
  start += catalogue::fixed_width_key(c_string_part(rec, kCodeDescription.offset, kCodeDescription.width),
                                      kCodeDescription.width);
  const std::int16_t status = store::start_read(file_number, 1, start);
  return status == recmgr::kKeyNotFound ? std::int16_t{0} : status;
}

int pick_from_list(const LookupSpec& spec, std::optional<bytes::Bytes> value, int width, std::string_view title,
                   terminal::Key& ending_key) {
  ending_key = 0;
  width = std::max(width, 0);
  const store::DataFile file(spec.file, recmgr::kOpenReadOnly, {});
  if (!file.is_open()) return 0;

  // Without a width the codes are shown whole: the rest of key 0 after the prefix.
  const store::OpenFileBlock* block = store::file_block(file.number());
  const std::size_t key_length = block != nullptr ? static_cast<std::size_t>(std::max(block->key_length, 0)) : 0;
  if (width == 0) width = static_cast<int>(key_length > spec.prefix.size() ? key_length - spec.prefix.size() : 0);

  const Window window = window_for(width, pick_description_width(spec));
  const terminal::Rect area = window_area({kPickListRow, window.column, kPickListLines, window.width});
  SavedRegion saved;
  if (save_region(area, saved) != 0) {
    message_box(kMsgNoMemory);
    return 0;
  }
  block_window({kPickListRow, window.column, kPickListLines, window.width}, title);

  // The start key: the prefix, and the value right-justified in its width ("%*.*s") after it.
  std::string value_part;
  if (value && !value->empty()) {
    const std::string text = c_string_part(*value, 0, value->size());
    if (!blank(text)) value_part = catalogue::fixed_width_key(text, static_cast<std::size_t>(width));
  }
  std::string start = spec.prefix + value_part;
  const std::string found_key = store::blank_padded_key(file.number(), start);
  const bool found = !value_part.empty() && store::read_record(file.number(), found_key) == 0;
  while (start.size() > spec.prefix.size() && start.back() == ' ') start.pop_back();
  if (!value_part.empty() && start.size() - spec.prefix.size() >= static_cast<std::size_t>(width))
    start = spec.prefix;
  const bool prefix_only = start == spec.prefix;

  Order order = Order::key0;
  if (is_code_table(spec.file) && std::getenv(kNameSortVariable) != nullptr && (found || prefix_only)) {
    order = Order::description;
  } else if (is_definition_file(spec.file) && title.find(kFolderTitle) != std::string_view::npos) {
    order = Order::folder;
  }

  PickList list(file, spec, window, width, value.has_value(), order);
  if (order == Order::description && found) {
    if (position_by_description(file.number(), found_key, list.record()) != 0) list.start_at(start);
  } else {
    list.start_at(start);
  }

  const std::optional<std::string> chosen = list.run();
  if (list.lines_shown() == 0) message_box(kMsgListEmpty);
  if (chosen && value) {
    const std::size_t n = std::min(chosen->size(), value->size());
    std::copy_n(chosen->begin(), n, value->begin());
    ending_key = terminal::kEnter;
  } else if (value && !found) {
    std::fill(value->begin(), value->end(), std::uint8_t{' '});
  }
  restore_region(saved);
  return 1;
}

int pick_from_list(const LookupSpec& spec, bytes::Bytes value, std::string_view title, terminal::Key& ending_key) {
  const int width = static_cast<int>(value.size());
  return pick_from_list(spec, value.empty() ? std::nullopt : std::optional<bytes::Bytes>(value), width, title,
                        ending_key);
}

}  // namespace screen
