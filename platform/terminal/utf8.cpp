// UTF-8 of single code points.
#include "platform/terminal/utf8.h"

namespace terminal {

namespace {

bool is_scalar(char32_t cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (!is_scalar(cp)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

Utf8Char decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return {Utf8Status::kIncomplete, 0, 0};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Status::kOk, lead, 1};

  std::size_t need;
  char32_t cp;
  char32_t min;  // smallest value this length may carry; below it the form is overlong
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return {Utf8Status::kInvalid, 0, 1};
  }
  std::size_t i = 1;
  for (; i < need && i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return {Utf8Status::kInvalid, 0, 1};
    cp = (cp << 6) | (b & 0x3F);
    // Reject overlong and out-of-range forms as soon as the second byte shows them, so that a
    // sequence that can never be valid is not reported as incomplete.
    if (i == 1) {
      if (need == 3 && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F)))
        return {Utf8Status::kInvalid, 0, 1};
      if (need == 4 && ((lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)))
        return {Utf8Status::kInvalid, 0, 1};
    }
  }
  if (i < need) return {Utf8Status::kIncomplete, 0, i};
  if (cp < min || !is_scalar(cp)) return {Utf8Status::kInvalid, 0, 1};
  return {Utf8Status::kOk, cp, need};
}

}  // namespace terminal
