// A form of CONTROL.SYS shown for one dialog, with everything it covers put back afterwards.
//
// The printer set-up and the e-mail envelope run over whatever screen asked for a print: they
// keep the form in use and the whole screen, load their own form into the form buffer, draw it
// with F9 highlighted on the key line, and on every way out restore the caller's form and screen.
#pragma once

#include <string_view>

#include "screen/editor/form_record.h"
#include "screen/output/regions.h"

namespace devices {

inline constexpr int kMsgFormMissing = 332;

class FormScreen {
 public:
  // Loads and draws the form; loaded() says whether it is there (message 332 when not).
  explicit FormScreen(std::string_view form_name);
  ~FormScreen();
  FormScreen(const FormScreen&) = delete;
  FormScreen& operator=(const FormScreen&) = delete;

  bool loaded() const { return loaded_; }
  // Redraws F9 highlighted (after a message box or window covered the key line).
  void highlight_go_on() const;

 private:
  screen::Form saved_form_;
  screen::SavedRegion saved_screen_;
  bool loaded_ = false;
};

}  // namespace devices
