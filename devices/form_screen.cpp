// A dialog's form over the caller's screen (see form_screen.h).
#include "devices/form_screen.h"

#include <vector>

#include "store/data_file.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/screen.h"
#include "screen/editor/form_drawing.h"
#include "screen/output/function_key_line.h"
#include "screen/output/messages.h"
#include "store/file_catalogue.h"

namespace devices {
namespace {
constexpr int kGoOnKey = 9;  // F9
}

// The caller's form is copied in the initialiser list and the screen saved before anything else
// runs, because load() overwrites the shared form buffer and even the missing-form message draws
// on the screen.
FormScreen::FormScreen(std::string_view form_name) : saved_form_(screen::form_buffer()) {
  screen::save_region({0, 0, terminal::kScreenRows, terminal::kScreenColumns}, saved_screen_);
  std::vector<std::uint8_t> record;
  {
    store::DataFile control(store::catalogue::kControlFile, recmgr::kOpenReadOnly, "open control.sys");
    if (control.is_open() && control.read(form_name, record, "read form")) loaded_ = screen::form_buffer().load(record) == 0;
  }
  if (!loaded_) {
    screen::message_box(kMsgFormMissing, {form_name});
    return;
  }
  screen::draw_form();
  highlight_go_on();
}

// Runs after a failed load too, so the caller gets its form and screen back whether or not this
// form was ever drawn.
FormScreen::~FormScreen() {
  screen::form_buffer() = saved_form_;
  screen::restore_region(saved_screen_);
}

void FormScreen::highlight_go_on() const {
  // The drawing call counts keys from 0 and label() from 1, so F9 is drawn as index 8 with label
  // 9.
  screen::draw_function_key(kGoOnKey - 1, screen::form_buffer().label(kGoOnKey), true);
}

}  // namespace devices
