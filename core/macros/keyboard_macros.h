// Keyboard macros: the macro table and the KW3.MAC file it is loaded from.
//
// A macro is a trigger key and a body of 16-bit key codes that the player (macro_player.h) hands
// out as if they had been typed. Codes 245 to 254 are commands inside a body (kCmd* below). The
// table holds at most 50 macros: up to 47 from the file, then the three built-in ones whose bodies
// the player fills when they are used (the date, the time and the user's rep code).
//
// KW3.MAC is text: plain characters stand for themselves and line ends are ignored; a name between
// "<" and ">" is a key or a command (names are compared in upper case, except that a one-character
// name is that character as written). A definition runs from <BEGDEF> to <ENDDEF>; its first word
// is the trigger. A name of more than 20 characters is taken as plain characters. An unknown name
// discards its own definition only. <VFLD> opens and closes a typed field in turn, <CHAR> asks for
// one typed character, <WAIT n> pauses n seconds, <TITLE> ... <TITLE> is a comment.
//
// Bounds: a definition is built in a work buffer of 4096 words and words beyond it are dropped (a
// wait is stored whole or not at all), so any file loads what fits. A body never holds a 0 word (a
// NUL in the file ends the body there). A definition without a trigger,
// or with Enter, Ctrl+End or Ctrl+Home as trigger, is not kept. The file is read as DOS text: a
// carriage return before a line feed is dropped and Ctrl+Z ends the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/keys.h"

namespace core {

using Key = terminal::Key;

// Commands inside a macro body.
inline constexpr Key kCmdOneKey = 245;      // one key from the keyboard
inline constexpr Key kCmdWait = 246;        // followed by n + 256: wait n seconds
inline constexpr Key kCmdRepCode = 247;     // built-in: the user's rep code
inline constexpr Key kCmdTime = 248;        // built-in: the time
inline constexpr Key kCmdDate = 249;        // built-in: the date
inline constexpr Key kCmdFieldStart = 253;  // keys from the keyboard until Enter
inline constexpr Key kCmdFieldEnd = 254;    // end of a typed field; skipped

inline constexpr Key kWaitBase = 256;
inline constexpr int kMaxWaitSeconds = 0xFFFF - kWaitBase;

inline constexpr std::size_t kMacroTableSize = 50;
inline constexpr std::size_t kMaxFileMacros = 47;
inline constexpr std::size_t kWorkBufferWords = 4096;
inline constexpr std::size_t kMaxNameChars = 20;

// Room in the built-in bodies: " MM/DD/YYYY", " HH:MM", " RRR".
inline constexpr std::size_t kDateKeys = 11;
inline constexpr std::size_t kTimeKeys = 6;
inline constexpr std::size_t kRepKeys = 4;

struct Macro {
  Key trigger = 0;
  std::vector<Key> body;  // without its terminating 0 word
};

struct MacroTable {
  std::vector<Macro> entries;  // file macros first, then the built-in ones

  // The first macro with this trigger, or nullptr.
  const Macro* find(Key trigger) const;
  Macro* find(Key trigger);
  std::size_t file_macros() const;
};

// A table holding only the three built-in macros (what is left when there is no KW3.MAC).
MacroTable builtin_macros();

// The code a name stands for, or a command of the file syntax.
struct MacroName {
  enum class Kind { kKey, kWait, kBeginDef, kEndDef, kTitle, kField, kUnknown };
  Kind kind = Kind::kUnknown;
  Key key = 0;           // kKey
  int wait_seconds = 0;  // kWait, within 0..kMaxWaitSeconds
};
MacroName convert_macro_name(std::string_view name);

// Builds a table from KW3.MAC text fed in pieces.
class MacroParser {
 public:
  MacroParser();
  void feed(std::string_view text);
  // Ends the input (an unfinished definition is dropped) and returns the table with the built-in
  // macros added.
  MacroTable finish();

 private:
  void take(char c);
  void store(Key word);
  void store_plain(char c);
  void convert_name();
  void clear_definition();
  void end_definition();

  MacroTable table_;
  std::vector<Key> work_;
  std::string name_;
  bool in_name_ = false;
  bool valid_ = true;
  bool field_open_ = false;
  bool title_ = false;
  bool pending_cr_ = false;
  bool ended_ = false;
};

MacroTable parse_macros(std::string_view text);

// Loads file_name from the database directory (a DOS-style directory text), else from the current
// directory; with neither, only the built-in macros.
MacroTable load_macros(std::string_view file_name, std::string_view database_directory);

}  // namespace core
