// The macro table and the KW3.MAC loader (see keyboard_macros.h).
#include "core/macros/keyboard_macros.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "core/session/decimal_text.h"
#include "platform/bytes/text.h"
#include "platform/os/dos_path.h"

namespace core {
namespace t = terminal;

// ---------------------------------------------------------------------------------------------
// The table.

const Macro* MacroTable::find(Key trigger) const {
  // The first match wins. The built-in macros are appended last, so a macro from the file with the
  // same trigger hides the built-in one, and of two file macros with one trigger the earlier
  // counts.
  for (const Macro& m : entries) {
    if (m.trigger == trigger) return &m;
  }
  return nullptr;
}

Macro* MacroTable::find(Key trigger) {
  // The cast is allowed because this object is not const. The pointer holds only until entries is
  // changed.
  return const_cast<Macro*>(static_cast<const MacroTable&>(*this).find(trigger));
}

std::size_t MacroTable::file_macros() const {
  // Built-ins are told apart by their trigger alone, not by where they came from.
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const Macro& m) {
    return m.trigger != kCmdDate && m.trigger != kCmdTime && m.trigger != kCmdRepCode;
  }));
}

namespace {

void add_builtins(MacroTable& table) {
  // Each body is a run of blanks whose length is fixed by its constant.
  table.entries.push_back({kCmdDate, std::vector<Key>(kDateKeys, t::kSpace)});
  table.entries.push_back({kCmdTime, std::vector<Key>(kTimeKeys, t::kSpace)});
  table.entries.push_back({kCmdRepCode, std::vector<Key>(kRepKeys, t::kSpace)});
}

// ---------------------------------------------------------------------------------------------
// Names.

MacroName key_name(Key k) { return {MacroName::Kind::kKey, k, 0}; }
MacroName command(MacroName::Kind kind) { return {kind, 0, 0}; }

// "PREFIX" followed by a number 1 to 10: that number, else 0.
int function_number(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  // Callers treat 0 as "no such key": "F10" gives 10, while "F11" is out of range and gives 0.
  const long n = decimal_value(name.substr(prefix.size()));
  return n >= 1 && n <= 10 ? static_cast<int>(n) : 0;
}

struct NamedCode {
  std::string_view name;
  Key key;
};

// These need a table of their own because function_number stops at 10. It is searched before the
// rule for names in "F", which would otherwise answer "F11" with kUnknown.
constexpr std::array kFunctionKeys11And12{
    NamedCode{"F11", t::kF11},         NamedCode{"F12", t::kF12},
    NamedCode{"SHFTF11", t::kShiftF11}, NamedCode{"SHFTF12", t::kShiftF12},
    NamedCode{"CTRLF11", t::kCtrlF11}, NamedCode{"CTRLF12", t::kCtrlF12},
    NamedCode{"ALTF11", t::kAltF11},   NamedCode{"ALTF12", t::kAltF12},
};

constexpr std::array kEditingKeys{
    NamedCode{"DEL", t::kDel},           NamedCode{"CTRLLFT", t::kCtrlLeft},
    NamedCode{"CTRLPRT", t::kCtrlPrtSc}, NamedCode{"CTRLPGUP", t::kCtrlPgUp},
    NamedCode{"CTRLRGT", t::kCtrlRight}, NamedCode{"CTRLPGDN", t::kCtrlPgDn},
    NamedCode{"CTRLHOME", t::kCtrlHome}, NamedCode{"CTRLEND", t::kCtrlEnd},
    NamedCode{"SHFTTAB", t::kShiftTab},  NamedCode{"ALTMIN", t::kAltMinus},
    NamedCode{"ALTEQUAL", t::kAltEquals}, NamedCode{"TAB", t::kTab},
    NamedCode{"BKS", t::kBackspace},     NamedCode{"ESC", t::kEsc},
};

constexpr std::array kCursorKeys{
    NamedCode{"HOME", t::kHome}, NamedCode{"LFT", t::kLeft}, NamedCode{"END", t::kEnd},
    NamedCode{"UP", t::kUp},     NamedCode{"DN", t::kDown},  NamedCode{"PGUP", t::kPgUp},
    NamedCode{"RGT", t::kRight}, NamedCode{"PGDN", t::kPgDn}, NamedCode{"INS", t::kIns},
};

// Finds exact names only; the caller has already made the name upper case.
template <std::size_t N>
std::optional<Key> lookup(const std::array<NamedCode, N>& table, std::string_view name) {
  for (const NamedCode& e : table) {
    if (e.name == name) return e.key;
  }
  return std::nullopt;
}

}  // namespace

MacroTable builtin_macros() {
  MacroTable table;
  add_builtins(table);
  return table;
}

// The names are tried in a fixed order, and the order matters: "CTRLF" is Ctrl+F before it could be
// taken for a Ctrl function key, "ALTF" is Alt+F.
MacroName convert_macro_name(std::string_view written) {
  using K = MacroName::Kind;
  // Handled before the change to upper case, so <a> and <A> stay different keys. The cast keeps
  // bytes above 127 from becoming negative.
  if (written.size() == 1) return key_name(static_cast<unsigned char>(written[0]));
  const std::string u = bytes::upper(written);
  const std::string_view n = u;

  if (n.starts_with("WAIT ")) {
    // Negative counts become 0 and large ones kMaxWaitSeconds, so the sum stored later with
    // kWaitBase stays bounded.
    const long seconds = std::clamp<long>(decimal_value(n.substr(5)), 0, kMaxWaitSeconds);
    return {K::kWait, 0, static_cast<int>(seconds)};
  }
  if (n == "DATE") return key_name(kCmdDate);
  if (n == "TIME") return key_name(kCmdTime);
  if (n == "REP") return key_name(kCmdRepCode);
  if (n == "BEGDEF") return command(K::kBeginDef);
  if (n == "ENDDEF") return command(K::kEndDef);
  if (n == "TITLE") return command(K::kTitle);
  if (n == "VFLD") return command(K::kField);
  if (n == "CHAR") return key_name(kCmdOneKey);

  if (auto k = lookup(kFunctionKeys11And12, n)) return key_name(*k);
  // Every name in "F" not found above is settled here and reaches no later rule.
  if (n.starts_with("F")) {
    const int f = function_number(n, "F");
    return f ? key_name(t::function_key(f)) : command(K::kUnknown);
  }
  if (n == "ENTER") return key_name(t::kEnter);
  if (n == "ALT0") return key_name(t::kAlt0);
  // The length test separates "ALTF", which is Alt+F, from "ALTF1", which has 5 characters and
  // goes on to the function key rule below.
  if (n.size() == 4 && n.starts_with("ALT")) {
    if (const Key k = t::alt_letter(n[3]); k != t::kNoKey) return key_name(k);
    if (n[3] >= '1' && n[3] <= '9') return key_name(t::alt_digit(n[3]));
  }
  // Control codes are the letter minus 64: "CTRLA" gives 1 and "CTRLZ" 26. "CTRLF1" has 6
  // characters and passes by.
  if (n.size() == 5 && n.starts_with("CTRL") && n[4] >= 'A' && n[4] <= 'Z') {
    return key_name(static_cast<Key>(n[4] - 64));
  }
  if (auto k = lookup(kEditingKeys, n)) return key_name(*k);
  if (const int f = function_number(n, "ALTF")) return key_name(t::function_key(f, t::Shift::kAlt));
  if (const int f = function_number(n, "SHFTF")) {
    return key_name(t::function_key(f, t::Shift::kShift));
  }
  if (const int f = function_number(n, "CTRLF")) return key_name(t::function_key(f, t::Shift::kCtrl));
  if (auto k = lookup(kCursorKeys, n)) return key_name(*k);
  // An empty name, written <>, ends up here too.
  return command(K::kUnknown);
}

// ---------------------------------------------------------------------------------------------
// The parser.

MacroParser::MacroParser() { work_.reserve(kWorkBufferWords); }

// May be called with pieces cut anywhere: a held carriage return, a half-read name and the open
// definition live in members and carry over to the next call.
void MacroParser::feed(std::string_view text) {
  for (char c : text) {
    if (ended_) return;
    // DOS text: a carriage return is held back until we know whether a line feed follows.
    if (pending_cr_) {
      pending_cr_ = false;
      // A lone carriage return is a key of its own, while a pair with a line feed only ends a line
      // of the file and is dropped.
      if (c != '\n') take('\r');
    }
    if (c == '\r') {
      pending_cr_ = true;
      continue;
    }
    if (c == 0x1A) {  // Ctrl+Z: end of a DOS text file
      ended_ = true;
      return;
    }
    take(c);
  }
}

void MacroParser::take(char c) {
  // Line ends never count, so a definition, or even a name, may run over several lines.
  if (c == '\n') return;
  // A new '<' starts the name afresh; a shorter name still unfinished is discarded.
  if (c == '<') {
    // A name already too long to be one was plain text all along.
    if (in_name_ && name_.size() == kMaxNameChars) {
      for (char p : name_) store_plain(p);
    }
    in_name_ = true;
    name_.clear();
    return;
  }
  if (in_name_) {
    if (c == '>') {
      in_name_ = false;
      convert_name();
      return;
    }
    // Exactly kMaxNameChars characters are still accepted; it takes one more that is not '>' to
    // make it plain text.
    if (name_.size() < kMaxNameChars) {
      name_.push_back(c);
      return;
    }
    // Too long for a name: what was collected is plain text, and so is this character.
    in_name_ = false;
    for (char p : name_) store_plain(p);
    name_.clear();
  }
  store_plain(c);
}

void MacroParser::store(Key word) {
  // Words beyond the limit are dropped silently, so an overlong definition keeps its beginning.
  if (work_.size() < kWorkBufferWords) work_.push_back(word);
}

void MacroParser::store_plain(char c) {
  // Only plain characters are suppressed inside a title; named keys go through store directly and
  // are kept.
  if (!title_) store(static_cast<unsigned char>(c));
}

void MacroParser::clear_definition() {
  // Leaves title_ as it is: only the TITLE name switches that.
  work_.clear();
  valid_ = true;
  field_open_ = false;
}

void MacroParser::end_definition() {
  // Judges the whole definition at once: a single unknown name in it discards everything
  // collected.
  if (!valid_ || work_.empty()) return;
  // The first word is the trigger and the rest the body: <BEGDEF><ALTA>hi<ENDDEF> makes Alt+A type
  // "h" and "i".
  const Key trigger = work_.front();
  // These keys can never be triggers; such a definition is dropped without a message.
  if (trigger == 0 || trigger == t::kEnter || trigger == t::kCtrlEnd || trigger == t::kCtrlHome) return;
  // The built-ins are added only in finish, so they take no place from the file's macros.
  if (table_.entries.size() >= kMaxFileMacros) return;
  Macro m;
  m.trigger = trigger;
  // A zero word ends the body, and whatever follows it is left out. Starting at begin() + 1 is
  // valid because work_ is not empty here.
  auto end = std::find(work_.begin() + 1, work_.end(), Key{0});
  m.body.assign(work_.begin() + 1, end);
  table_.entries.push_back(std::move(m));
}

void MacroParser::convert_name() {
  using K = MacroName::Kind;
  const MacroName n = convert_macro_name(name_);
  name_.clear();
  switch (n.kind) {
    case K::kKey:
      store(n.key);
      break;
    case K::kWait:
      // Both words or neither: a wait command without its count would swallow the next key.
      if (work_.size() + 2 <= kWorkBufferWords) {
        store(kCmdWait);
        store(static_cast<Key>(n.wait_seconds + kWaitBase));
      }
      break;
    case K::kField:
      // The same name opens and closes a field by turns; each new definition starts with the field
      // closed.
      store(field_open_ ? kCmdFieldEnd : kCmdFieldStart);
      field_open_ = !field_open_;
      break;
    case K::kBeginDef:
      // Discards whatever stood before it, including loose text and the mark left by an unknown
      // name.
      clear_definition();
      break;
    case K::kEndDef:
      // The order matters, since clearing first would leave nothing to store.
      end_definition();
      clear_definition();
      break;
    case K::kTitle:
      title_ = !title_;
      break;
    case K::kUnknown:
      // Parsing goes on, but the definition will be refused at its ENDDEF.
      valid_ = false;
      break;
  }
}

MacroTable MacroParser::finish() {
  // At the end of the input no line feed can follow any more, so a held carriage return counts as
  // a key.
  if (pending_cr_ && !ended_) take('\r');
  pending_cr_ = false;
  // Any text fed after this is ignored. A definition still without its ENDDEF is not in the table
  // and is lost.
  ended_ = true;
  MacroTable out = std::move(table_);
  table_ = {};
  // Appended last so that find meets the file's macros first.
  add_builtins(out);
  return out;
}

MacroTable parse_macros(std::string_view text) {
  MacroParser parser;
  parser.feed(text);
  return parser.finish();
}

MacroTable load_macros(std::string_view file_name, std::string_view database_directory) {
  std::vector<std::string> candidates;
  // The database's own file comes before the one found under the plain name. The first that opens
  // is used alone; the two are never merged.
  if (!database_directory.empty()) {
    std::string in_database(database_directory);
    // No backslash after a colon: "C:" means the drive's current directory, and "C:\" would be its
    // root.
    if (!os::is_separator(in_database.back()) && in_database.back() != ':') in_database += '\\';
    in_database += file_name;
    candidates.push_back(os::linux_path(in_database));
  }
  candidates.push_back(os::linux_path(file_name));

  for (const std::string& path : candidates) {
    std::error_code ec;
    // With the error code this overload does not throw; a missing file or a directory just leads
    // to the next candidate.
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) continue;
    MacroParser parser;
    char buffer[4096];
    std::size_t n;
    // The file goes through in blocks of up to 4096 bytes; a name split between two blocks is
    // still read whole, since the parser keeps its state.
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
      parser.feed(std::string_view(buffer, n));
    }
    return parser.finish();
  }
  // Without a readable file the date, time and rep code macros still exist.
  return builtin_macros();
}

}  // namespace core
