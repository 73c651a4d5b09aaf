// The file and screen outputs of the code list, and the program's destination.
#include "records/codes/code_list_output.h"

#include <algorithm>

#include "platform/terminal/keys.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"

namespace records {
namespace {

constexpr int kFirstRow = 1;
constexpr int kWaitRow = 22;
constexpr int kMsgMorePages = 18;
constexpr int kLastColumn = 79;

CodeListDestination& destination() {
  static CodeListDestination d;
  return d;
}

}  // namespace

FileCodeListOutput::FileCodeListOutput(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}

FileCodeListOutput::~FileCodeListOutput() { close(); }

void FileCodeListOutput::end_page() {
  if (file_ != nullptr) std::fputc('\f', file_);
}

void FileCodeListOutput::write_line(std::string_view line) {
  if (file_ == nullptr) return;
  std::fwrite(line.data(), 1, line.size(), file_);
  std::fputc('\n', file_);
}

void FileCodeListOutput::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

struct ScreenCodeListOutput::Saved {
  screen::SavedRegion region;
};

ScreenCodeListOutput::ScreenCodeListOutput() : saved_(std::make_unique<Saved>()) {
  (void)screen::save_region(0, 0, terminal::kScreenRows, terminal::kScreenColumns, saved_->region);
  terminal::Screen& cells = *screen::ui().cells;
  cells.clear({kFirstRow, 0, kScreenPageLines + 3, terminal::kScreenColumns}, screen::ui().colours.fill());
}

ScreenCodeListOutput::~ScreenCodeListOutput() { close(); }

// Between pages message 18 (Esc stops the list); after the last page a key of message 0 on row
// 22, which the screen then goes back from.
void ScreenCodeListOutput::wait(bool last) {
  if (!last) {
    if (screen::message_box(kMsgMorePages) == terminal::kEsc) stopped_ = true;
    return;
  }
  const screen::Attributes& c = screen::ui().colours;
  screen::ui().cells->clear({kWaitRow, 0, 2, terminal::kScreenColumns}, c.fill());
  const int length = screen::show_message_at(kWaitRow, 2, c.on_fill(c.message), screen::kMsgPressAKey);
  (void)screen::wait_key(kWaitRow, std::min(2 + length, terminal::kScreenColumns - 1));
}

void ScreenCodeListOutput::end_page() {
  if (row_ > 0 && !stopped_) wait(false);
  terminal::Screen& cells = *screen::ui().cells;
  cells.clear({kFirstRow, 0, kScreenPageLines, terminal::kScreenColumns}, screen::ui().colours.fill());
  row_ = 0;
}

void ScreenCodeListOutput::write_line(std::string_view line) {
  if (row_ >= kScreenPageLines) return;
  terminal::Screen& cells = *screen::ui().cells;
  const std::size_t width = std::min<std::size_t>(line.size(), kLastColumn);
  cells.write_text(kFirstRow + row_, 0, line.substr(0, width), screen::ui().colours.on_fill(screen::ui().colours.normal));
  ++row_;
}

void ScreenCodeListOutput::close() {
  if (closed_) return;
  closed_ = true;
  if (row_ > 0 && !stopped_) wait(true);
  screen::restore_region(saved_->region);
}

void set_code_list_destination(CodeListDestination d) { destination() = std::move(d); }

std::unique_ptr<CodeListOutput> choose_code_list_output() {
  if (destination()) return destination()();
  return std::make_unique<ScreenCodeListOutput>();
}

}  // namespace records
