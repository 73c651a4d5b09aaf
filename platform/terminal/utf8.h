// UTF-8 encoding and decoding of single code points.
//
// The terminal speaks UTF-8 while the system's texts are code page 437, so every character crosses
// this boundary twice: out to the screen and in from the keyboard. The decoder is strict (no overlong
// forms, no surrogates, nothing above U+10FFFF) and tells a sequence that is merely cut short, which
// more input may complete, from one that can never be valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace terminal {

// Appends the UTF-8 form of cp; a value that is not a Unicode scalar value appends U+FFFD.
void append_utf8(std::string& out, char32_t cp);

enum class Utf8Status { kOk, kIncomplete, kInvalid };

struct Utf8Char {
  Utf8Status status;
  char32_t cp;          // valid only with kOk
  std::size_t length;   // bytes used (kOk), bytes seen so far (kIncomplete), 1 (kInvalid)
};

// Decodes the code point at the start of bytes. Empty input is kIncomplete with length 0.
Utf8Char decode_utf8(std::string_view bytes);

}  // namespace terminal
