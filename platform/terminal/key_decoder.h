// Terminal input bytes -> PC key codes.
//
// A pure function over a byte string, driven by tables: the xterm family (xterm, tmux and screen,
// most emulators), the Linux console and rxvt forms of the function keys, cursor keys and editing
// keys alone and with Shift, Ctrl and Alt; Alt with letters, digits, minus and equals sent as an Esc
// prefix; Ctrl with letters as the control codes 1 to 26 (Ctrl-C included: the terminal is in raw
// mode and the application decides what a break means); typed UTF-8 turned into code page 437.
//
// The decoder never waits and never guesses ahead. When the bytes so far could be the start of a
// longer sequence (a lone Esc, half a CSI sequence, part of a UTF-8 character) it answers kIncomplete
// and the reader decides: more bytes, or, once a short pause has passed, the same bytes again with
// at_end set, which resolves them (a lone Esc is the Esc key). With at_end set it never answers
// kIncomplete for non-empty input, and every answer but kIncomplete consumes at least one byte, so a
// reader always makes progress. Sequences it does not know, replies the terminal sends unasked and
// characters that code page 437 cannot show are consumed without a key (kNone).
//
// Not decoded: 8-bit meta (the high bit as Alt), which cannot be told from UTF-8 (the ncurses
// display asks xterm, which sends it by default, for the Esc prefix instead).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/keys.h"

namespace terminal {

enum class DecodeResult : std::uint8_t {
  kKey,         // key holds the key; length bytes were used
  kNone,        // length bytes were used and make no key
  kIncomplete,  // nothing was used: more bytes may complete the sequence
};

struct Decoded {
  DecodeResult result;
  Key key;
  std::size_t length;
};

Decoded decode_key(std::string_view bytes, bool at_end);

// Every key in bytes taken as one arrival followed by a pause.
std::vector<Key> decode_keys(std::string_view bytes);

// The bytes an xterm-like terminal sends for key (the inverse of the decoder, for scripted input);
// empty for a key that no terminal sends (Ctrl-PrtSc, code 127, unknown codes).
std::string key_bytes(Key key);

}  // namespace terminal
