// The code list through the output channel.
#include "records/codes/code_list_output.h"

#include "devices/output_channel.h"
#include "platform/terminal/keys.h"

namespace records {

// Passes the code list's calls on to the one output channel in devices, which
// choose_code_list_output has set up and opened before it hands out this object.
bool ChannelCodeListOutput::to_screen() const {
  const bytes::Bytes state = devices::printer_state();
  return !state.empty() && state[0] == 'S';
}

bool ChannelCodeListOutput::printer_ready() {
  return !devices::output_stopped() && devices::printer_ready() != devices::kGaveUp;
}

void ChannelCodeListOutput::end_page() { devices::send_control(0); }

void ChannelCodeListOutput::write_line(std::string_view line) { devices::write_line(line); }

bool ChannelCodeListOutput::stopped() const { return devices::output_stopped(); }

// closed_ makes a second call do nothing: the destructor calls this again after an explicit close.
void ChannelCodeListOutput::close() {
  if (closed_) return;
  closed_ = true;
  devices::close_output();
}

std::unique_ptr<CodeListOutput> choose_code_list_output() {
  if (devices::printer_setup(kCodeListOutputKind) != terminal::kF9) return nullptr;
  if (devices::open_output() != 0) return nullptr;
  return std::make_unique<ChannelCodeListOutput>();
}

}  // namespace records
