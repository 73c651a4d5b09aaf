/*
 * Checks the decoder that turns terminal bytes into key codes, using whole strings from a table,
 * sequences cut at each length, and random bytes. decode_keys takes a finished string and returns
 * its keys in order. decode_key takes one step and answers with a result, a key and the number of
 * bytes used. Its second argument says whether a pause followed the bytes, which separates a lone
 * Esc from the start of a longer sequence. key_bytes goes the other way and is held to the same
 * forms, so encoder and decoder have to change together.
 */
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/keys.h"

namespace terminal {
namespace {

// One row of the table. The keys must match exactly and in order, so an empty list means that the
// bytes are used up and give nothing.
struct Case {
  const char* what;
  // A std::string can hold a NUL, but a row with one has to pass its length, as "a\0b" with 3
  // does; built from a plain literal the text would stop at the NUL.
  std::string bytes;
  std::vector<Key> keys;
};

// Each string arrives whole and is followed by a pause.
const std::vector<Case>& cases() {
  // Built on the first call and kept, so the returned reference stays valid. Some literals are
  // split, as in "\x1b" "a", because \x takes every hex digit that follows: "\x1ba" would be a
  // single escape too large for a char. Keep the split when adding a row whose next character is
  // 0-9, a-f or A-F.
  static const std::vector<Case> table = {
      // Plain characters, control codes, Backspace.
      {"letters and digits", "aZ0 ~", {'a', 'Z', '0', ' ', '~'}},
      {"Enter as CR", "\r", {kEnter}},
      {"LF is Ctrl-J", "\n", {10}},
      {"Tab", "\t", {kTab}},
      {"DEL is Backspace", "\x7f", {kBackspace}},
      {"Ctrl-H is Backspace", "\x08", {kBackspace}},
      {"Ctrl-A and Ctrl-Z", "\x01\x1a", {1, 26}},
      {"Ctrl-C is key 3", "\x03", {kCtrlC}},
      {"NUL makes no key", std::string("a\0b", 3), {'a', 'b'}},

      // Esc alone, twice, and as the Alt prefix.
      {"lone Esc", "\x1b", {kEsc}},
      {"Esc twice", "\x1b\x1b", {kEsc, kEsc}},
      {"Esc then Up", "\x1b\x1b[A", {kEsc, kUp}},
      {"Alt-a and Alt-A", "\x1b" "a\x1b" "A", {kAltA, kAltA}},
      {"Alt-q Alt-m Alt-z", "\x1bq\x1bm\x1bz", {kAltQ, kAltM, kAltZ}},
      {"Alt digits", "\x1b" "1\x1b" "9\x1b" "0", {kAlt1, kAlt9, kAlt0}},
      {"Alt minus and equals", "\x1b-\x1b=", {kAltMinus, kAltEquals}},
      {"Alt-O alone after a pause", "\x1bO", {kAltO}},
      {"Esc and an unmapped character", "\x1b!", {kEsc, '!'}},
      {"Esc then Enter", "\x1b\r", {kEsc, kEnter}},
      {"Esc [ alone is Esc and [", "\x1b[", {kEsc, '['}},

      // xterm, tmux and screen function keys.
      {"xterm F1-F4 (SS3)", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kF1, kF2, kF3, kF4}},
      {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12}},
      {"Shift-F1 (CSI 1;2P)", "\x1b[1;2P", {kShiftF1}},
      {"Ctrl-F2, Alt-F3, Shift-F4", "\x1b[1;5Q\x1b[1;3R\x1b[1;2S",
       {function_key(2, Shift::kCtrl), function_key(3, Shift::kAlt), function_key(4, Shift::kShift)}},
      {"Shift-F5 (tmux S-F5)", "\x1b[15;2~", {function_key(5, Shift::kShift)}},
      {"Ctrl-F5 (CSI 15;5~)", "\x1b[15;5~", {function_key(5, Shift::kCtrl)}},
      {"Alt-F7", "\x1b[18;3~", {function_key(7, Shift::kAlt)}},
      {"Shift-F10, Ctrl-F10, Alt-F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {kShiftF10, kCtrlF10, kAltF10}},
      {"F11 and F12 with shifts", "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
       {kShiftF11, kShiftF12, kCtrlF11, kCtrlF12, kAltF11, kAltF12}},
      {"Alt wins over Ctrl and Shift (Ctrl-Alt-Shift-F5)", "\x1b[15;8~", {function_key(5, Shift::kAlt)}},
      {"Ctrl wins over Shift (Ctrl-Shift-F5)", "\x1b[15;6~", {function_key(5, Shift::kCtrl)}},
      {"Meta counts as Alt", "\x1b[15;9~", {function_key(5, Shift::kAlt)}},
      {"SS3 with a modifier (older terminals)", "\x1bO2P\x1bO5Q", {kShiftF1, function_key(2, Shift::kCtrl)}},
      {"rxvt F1-F4 (CSI 11~ to 14~)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kF1, kF2, kF3, kF4}},

      // Linux console.
      {"linux F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {kF1, kF2, kF3, kF4, kF5}},
      {"linux Shift-F1 to Shift-F8",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
       {function_key(1, Shift::kShift), function_key(2, Shift::kShift), function_key(3, Shift::kShift),
        function_key(4, Shift::kShift), function_key(5, Shift::kShift), function_key(6, Shift::kShift),
        function_key(7, Shift::kShift), function_key(8, Shift::kShift)}},
      {"linux Home End Ins Del PgUp PgDn", "\x1b[1~\x1b[4~\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {kHome, kEnd, kIns, kDel, kPgUp, kPgDn}},
      {"linux CSI [ with an unknown final", "\x1b[[Zx", {'x'}},

      // Cursor and editing keys.
      {"arrows (CSI)", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
      {"arrows (SS3, keypad transmit)", "\x1bOA\x1bOB\x1bOC\x1bOD", {kUp, kDown, kRight, kLeft}},
      {"Home and End, xterm forms", "\x1b[H\x1b[F\x1bOH\x1bOF", {kHome, kEnd, kHome, kEnd}},
      {"Home and End, rxvt forms", "\x1b[7~\x1b[8~", {kHome, kEnd}},
      {"Shift-Tab", "\x1b[Z", {kShiftTab}},
      {"keypad Enter", "\x1bOM", {kEnter}},
      {"Ctrl-Left, Ctrl-Right", "\x1b[1;5D\x1b[1;5C", {kCtrlLeft, kCtrlRight}},
      {"Ctrl-Home, Ctrl-End", "\x1b[1;5H\x1b[1;5F", {kCtrlHome, kCtrlEnd}},
      {"Ctrl-Home, Ctrl-End, tilde forms", "\x1b[1;5~\x1b[4;5~", {kCtrlHome, kCtrlEnd}},
      {"Ctrl-PgUp, Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", {kCtrlPgUp, kCtrlPgDn}},
      {"Ctrl-Up, Ctrl-Down, Ctrl-Ins, Ctrl-Del", "\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~",
       {kCtrlUp, kCtrlDown, kCtrlIns, kCtrlDel}},
      {"Alt with cursor keys", "\x1b[1;3A\x1b[1;3H\x1b[6;3~", {kAltUp, kAltHome, kAltPgDn}},
      {"Shift with a cursor key is the key", "\x1b[1;2C\x1b[5;2~", {kRight, kPgUp}},
      {"a lone parameter as the modifier", "\x1b[5D", {kCtrlLeft}},

      // UTF-8 typed text into code page 437.
      {"accented letters", "\xc3\xa9\xc3\x87\xc3\xb1", {0x82, 0x80, 0xA4}},
      {"box drawing typed", "\xe2\x94\x80", {0xC4}},
      {"a character outside code page 437 is dropped", "a\xe2\x82\xac" "b", {'a', 'b'}},
      {"a glyph of the control range is not a control key", "\xe2\x96\xba\xe2\x98\xba", {}},
      {"invalid UTF-8 is dropped", "\xff\xc0\xaf" "a\x80", {'a'}},
      {"UTF-8 cut short at the end", "a\xc3", {'a'}},

      // Garbage: consumed without a key, the bytes after it decoded normally.
      {"unknown CSI final", "\x1b[99q" "a", {'a'}},
      {"unknown tilde number", "\x1b[99~" "a", {'a'}},
      {"cursor position report", "\x1b[12;40R" "a", {'a'}},
      {"private-marker reply", "\x1b[?1;2c" "a", {'a'}},
      {"SGR mouse report", "\x1b[<0;10;5M" "a", {'a'}},
      {"intermediate bytes", "\x1b[1 q" "a", {'a'}},
      {"too many parameters", "\x1b[1;2;3;4;5~" "a", {'a'}},
      {"huge parameter", "\x1b[123456789~" "a", {'a'}},
      {"control byte inside CSI", "\x1b[1\r", {kEnter}},
      {"unknown SS3 final", "\x1bOx" "a", {'a'}},
      {"CSI cut short at the end", "\x1b[1;5", {}},
  };
  return table;
}

TEST(KeyDecoder, DecodesEveryFamily) {
  // One row failing does not stop the others; the label tells which one it was.
  for (const Case& c : cases()) EXPECT_EQ(decode_keys(c.bytes), c.keys) << c.what;
}

// Sequences that may still grow are incomplete until the pause, and complete once the rest arrives.
TEST(KeyDecoder, PartialSequencesWaitForMore) {
  // Each of these has a beginning that would mean something else if a pause came there: "\x1bO"
  // alone is Alt-O, and "\x1b[" alone is Esc and '['. The decoder may not settle for that reading
  // while more bytes can come.
  const std::vector<std::pair<std::string, Key>> sequences = {
      {"\x1b[15;2~", function_key(5, Shift::kShift)},
      {"\x1b[[A", kF1},
      {"\x1bOP", kF1},
      {"\x1bO5Q", function_key(2, Shift::kCtrl)},
      {"\x1b[1;5H", kCtrlHome},
      {"\xe2\x94\x80", 0xC4},
  };
  for (const auto& [bytes, key] : sequences) {
    // Tries each proper prefix. "\x1bOP" is cut to Esc and then to Esc O; the empty prefix is left
    // to the check at the end, and the full length to the one after this loop.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      const Decoded partial = decode_key(bytes.substr(0, cut), false);
      EXPECT_EQ(partial.result, DecodeResult::kIncomplete) << key_name(key) << " cut at " << cut;
      // An incomplete answer uses nothing, so a caller can keep its bytes, append the next ones
      // and ask again from the start.
      EXPECT_EQ(partial.length, 0u);
    }
    // The extra x shows that the decoder stops where the sequence ends: for "\x1bOP" the length
    // has to be 3, with the x left for the next call.
    const Decoded whole = decode_key(bytes + "x", false);
    EXPECT_EQ(whole.result, DecodeResult::kKey);
    EXPECT_EQ(whole.key, key);
    EXPECT_EQ(whole.length, bytes.size());
  }
  // Empty input is incomplete even after a pause, so a loop that decodes to the end has to test
  // for empty input itself, as the random test below does.
  EXPECT_EQ(decode_key("", true).result, DecodeResult::kIncomplete);
}

// Every key that a terminal can send comes back as itself.
TEST(KeyDecoder, KeyBytesRoundTrip) {
  // Two sources are joined without removing duplicates. A key without a byte form that stood in
  // both would be counted twice below, and a new named key without a form raises the count as
  // well.
  std::vector<Key> keys;
  for (const NamedKey& k : named_keys()) keys.push_back(k.key);
  // Starts at 1 because a NUL byte makes no key. The loop can end because Key holds values above
  // 0xFF; in an 8-bit type k would wrap to 0 and the condition would stay true.
  for (Key k = 1; k <= 0xFF; ++k) keys.push_back(k);
  int without_form = 0;
  for (Key key : keys) {
    const std::string bytes = key_bytes(key);
    // An empty string is how key_bytes says that a key has no form. It must be skipped here, since
    // decoding it could not give the key back.
    if (bytes.empty()) {
      ++without_form;
      continue;
    }
    // Comparing with a list of one also catches a form that falls apart into several keys, such as
    // Esc and a letter. Codes from 0x80 up cannot go out as bare bytes, as the decoder drops a
    // stray high byte; 0x82 has to come back from the UTF-8 pair C3 A9.
    EXPECT_EQ(decode_keys(bytes), std::vector<Key>{key}) << key_name(key);
  }
  // Only Ctrl-PrtSc (no terminal sends it) and 127 (Backspace arrives as 8) have no form; the
  // control-range glyphs are keys of their own (Ctrl-A ...), so they round-trip as codes.
  EXPECT_EQ(without_form, 2);
  EXPECT_TRUE(key_bytes(kCtrlPrtSc).empty());
  EXPECT_EQ(key_bytes(kF1), "\x1bOP");
  EXPECT_EQ(key_bytes(function_key(5, Shift::kShift)), "\x1b[15;2~");
  EXPECT_EQ(key_bytes(kCtrlHome), "\x1b[1;5H");
  EXPECT_EQ(key_bytes(kAltA), "\x1b" "a");
}

// Random bytes: the decoder always makes progress, and never hangs on an incomplete answer once
// the input has ended.
TEST(KeyDecoder, GarbageNeverStalls) {
  // The seed is fixed and the standard defines the output of mt19937, so a failing round fails
  // again on the next run.
  std::mt19937 random(20240611);
  // Bytes that real sequences are made of. Uniform random bytes would seldom get past the first
  // byte of a sequence; these often form whole, broken and nested ones.
  const std::string alphabet = "\x1b[O;~0123456789ABCDPQRSZ\xc3\xe2\x94\x80\xa9\x7f\r a";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // The remainder is 0 to 39, so the length is 1 to 40 and the input is never empty.
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // About one byte in four can be any value, NUL included; the rest come from the alphabet.
      // The condition is evaluated before either branch, so the order of the random draws stays
      // fixed.
      bytes += (random() % 4 == 0) ? static_cast<char>(random() % 256)
                                   : alphabet[random() % alphabet.size()];
    }
    // A view into bytes, which must not change while the loop below shortens it from the front.
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const Decoded d = decode_key(rest, true);
      // These are ASSERTs because going on would do harm: a length of 0 would repeat this loop
      // forever, and a length beyond the view makes remove_prefix undefined.
      ASSERT_NE(d.result, DecodeResult::kIncomplete);
      ASSERT_GE(d.length, 1u);
      ASSERT_LE(d.length, rest.size());
      rest.remove_prefix(d.length);
    }
    // Without the pause, an answer other than kIncomplete still consumes something.
    const Decoded open = decode_key(bytes, false);
    if (open.result != DecodeResult::kIncomplete) {
      ASSERT_GE(open.length, 1u);
    }
  }
}

}  // namespace
}  // namespace terminal
