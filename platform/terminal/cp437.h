// Code page 437: the character set of every text the system stores, shows and prints.
//
// Each of the 256 bytes is a glyph, the control range included: 16 is the marker character U+25BA,
// 179 to 218 draw boxes, 219 to 223 are the full and half blocks. Bytes go out to the terminal as
// Unicode and typed Unicode comes back as bytes; a code point with no byte of its own has no
// code page 437 form and is dropped on the way in. The mapping is one to one, so every byte survives
// a round trip; byte 0 maps to U+0000, which the screen shows as a blank.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

char32_t cp437_to_unicode(unsigned char byte);

// The byte for a code point; a few look-alikes (Greek beta for the sharp s, micro, ohm) map to the
// glyph that stands for them. Nothing for a code point that code page 437 cannot show.
std::optional<unsigned char> unicode_to_cp437(char32_t cp);

// A code page 437 text in UTF-8.
std::string cp437_to_utf8(std::string_view cp437);

// A UTF-8 text in code page 437: characters without a byte and invalid sequences are dropped.
std::string utf8_to_cp437(std::string_view utf8);

}  // namespace terminal
