// A window that edits over a form; see form_window.h.
#include "screen/editor/form_window.h"

#include <algorithm>

#include "platform/terminal/screen.h"
#include "screen/editor/form_drawing.h"
#include "screen/output/messages.h"
#include "screen/output/windows.h"

namespace screen {
namespace {
constexpr int kKeyLineRow = 22;
constexpr int kKeyLineRows = 2;
// line_window widens a window to its title's length + 4; saving that much always covers it.
constexpr int kWidestTitledWindow = static_cast<int>(kMaxWindowTitle) + 4;
}  // namespace

FormWindow::FormWindow() {
  Form& form = form_buffer();
  for (int key = 1; key <= form_rec::kFunctionKeys; ++key) {
    const auto i = static_cast<std::size_t>(key - 1);
    labels_[i] = form.label(key);
    help_ids_[i] = form.key_help_id(key);
    form.set_label(key, "");
    form.set_key_help_id(key, "");
  }
}

FormWindow::~FormWindow() {
  close();
  Form& form = form_buffer();
  for (int key = 1; key <= form_rec::kFunctionKeys; ++key) {
    const auto i = static_cast<std::size_t>(key - 1);
    form.set_label(key, labels_[i]);
    form.set_key_help_id(key, help_ids_[i]);
  }
}

void FormWindow::set_label(int key, std::string_view label) { form_buffer().set_label(key, label); }

bool FormWindow::open(const terminal::Rect& inside, std::string_view title) {
  terminal::Rect titled = inside;
  titled.width = std::max(inside.width, kWidestTitledWindow);
  const terminal::Rect area = window_area(titled);
  if (save_region(area, area_) != 0) {
    message_box(kMsgNoMemory);
    return false;
  }
  line_window(inside, title);
  return true;
}

void FormWindow::show_keys() {
  // Without memory for the copy the key line is drawn all the same; the rows then keep the
  // window's labels until the screen is drawn again.
  save_region({kKeyLineRow, 0, kKeyLineRows, terminal::kScreenColumns}, key_rows_);
  draw_form_key_line();
}

void FormWindow::close() {
  restore_region(key_rows_);
  restore_region(area_);
}

}  // namespace screen
