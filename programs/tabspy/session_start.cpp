// TABSPY's start settings (see session_start.h).
#include "programs/tabspy/session_start.h"

#include <array>
#include <fstream>

#include "layouts/handoff_layout.h"
#include "platform/bytes/record_bytes.h"

namespace tabspy {
namespace {

namespace h = core::handoff_rec;

// Keeps the low byte of a 16-bit word: 0x010F gives 0x0F.
std::uint8_t byte_of(std::span<const std::uint8_t> image, bytes::Field word) {
  return static_cast<std::uint8_t>(bytes::get_u16(image, word.offset) & 0xFF);
}

}  // namespace

// Sets only the colours and the fill; the session tag and rep code stay empty and users stays 1
// unless read_handoff replaces them.
StartSettings display_settings(bool colour_display) {
  StartSettings s;
  if (colour_display) {
    s.colours = {11, 10, 15, 13, 1};  // normal, frame, highlight, message, background
    s.fill = 16;
  } else {
    s.colours = {7, 7, 15, 15, 0};
    s.fill = 0;
  }
  return s;
}

// The whole image is read before the first setting is changed, so a failure leaves the caller's
// settings as they were.
HandoffRead read_handoff(const std::string& path, StartSettings& settings) {
  std::ifstream in(path, std::ios::binary);
  std::array<std::uint8_t, h::kImageSize> image{};
  // A read that meets the end of the file early sets the stream's fail state, so one test covers
  // both a missing and a short file.
  if (!in || !in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size())))
    return HandoffRead::kWrongSize;
  settings.session_tag = std::string(bytes::c_text(image, h::session_tag));
  settings.rep_code = std::string(bytes::c_text(image, h::rep_code));
  settings.colours.normal = byte_of(image, h::normal_colour);
  settings.colours.frame = byte_of(image, h::frame_colour);
  settings.colours.highlight = byte_of(image, h::highlight_colour);
  settings.colours.message = byte_of(image, h::message_colour);
  settings.colours.background = byte_of(image, h::background_colour);
  settings.fill = byte_of(image, h::fill_attribute);
  settings.users = bytes::get_i16(image, h::number_of_users.offset);
  return HandoffRead::kRead;
}

}  // namespace tabspy
