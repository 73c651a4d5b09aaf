// Source lines, words and quoted texts; see source_text.h.
#include "tools/mkinstall/source_text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace mkinstall {

// Turns text sources into numbered lines, lines into words and named values, and refusals into
// messages of one form. read_source loads a file and leaves the splitting to source_from_text;
// split_words then takes one line at a time, with read_quoted decoding the quoted parts. In these
// readers an empty optional means success, and a text says what was expected, worded to follow
// "expected ". parse_number is the other way round: empty means refused. quoted and quote write
// texts that split_words reads back.
std::string SourceError::text() const {
  std::string out = file;
  if (line > 0) out += ":" + std::to_string(line);
  out += ": expected " + expected;
  return out;
}

Source source_from_text(std::string name, std::string_view text) {
  Source source;
  source.name = std::move(name);
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    source.lines.push_back({++number, std::string(line)});
    // After a last line without a line feed this is size + 1, which ends the loop; a line feed at
    // the very end adds no empty line.
    start = end + 1;
  }
  return source;
}

std::optional<SourceError> read_source(const std::string& path, Source& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return SourceError{path, 0, "a readable file"};
  std::ostringstream all;
  all << in.rdbuf();
  // An empty file passes: inserting nothing sets the fail bit of all, not of in, and the source
  // simply has no lines.
  if (in.bad()) return SourceError{path, 0, "a readable file"};
  out = source_from_text(path, all.str());
  return std::nullopt;
}

bool is_comment_or_blank(std::string_view line) {
  // Skips spaces only, so a line that holds just a tab is not blank and goes on to the parser.
  std::size_t first = line.find_first_not_of(' ');
  return first == std::string_view::npos || line[first] == '#';
}

const std::string* Words::find(std::string_view name) const {
  // split_words accepts a repeated name, and the first one written is found here. The pointer
  // leads into named and lasts only while that is unchanged.
  for (const auto& [n, v] : named)
    if (n == name) return &v;
  return nullptr;
}

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at line[i] == '"'; i ends after the closing quote.
std::optional<std::string> read_quoted(std::string_view line, std::size_t& i, std::string& out) {
  ++i;
  while (i < line.size()) {
    char c = line[i++];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the text counts as unclosed.
    if (i >= line.size()) break;
    char e = line[i++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 'x': {
        int hi = i < line.size() ? hex_digit(line[i]) : -1;
        int lo = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
        if (hi < 0 || lo < 0) return "two hex digits after \\x";
        // For \x41 this is 4 * 16 + 1 = 65, the letter A.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return std::string("one of \\\" \\\\ \\t \\r \\n \\xNN, not \\") + e;
    }
  }
  return "a closing quote";
}

}  // namespace

std::optional<std::string> split_words(std::string_view line, Words& out) {
  out = {};
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return std::nullopt;
    if (line[i] == '"') {
      std::string text;
      if (auto bad = read_quoted(line, i, text)) return bad;
      // Without this test, "a"b would quietly become two words.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') return "a blank after the closing quote";
      out.positional.push_back(std::move(text));
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != '"') ++i;
    std::string word(line.substr(start, i - start));
    if (i < line.size() && line[i] == '=') {
      if (word.empty()) return "a name before '='";
      ++i;
      std::string value;
      if (i < line.size() && line[i] == '"') {
        if (auto bad = read_quoted(line, i, value)) return bad;
        if (i < line.size() && line[i] != ' ' && line[i] != '\t') return "a blank after the closing quote";
      } else {
        std::size_t vstart = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        value = std::string(line.substr(vstart, i - vstart));
        // An unquoted value runs to the next blank and may hold '=', so a=b=c names a with the
        // value b=c; a quote inside it, as in a=b"c", is refused.
        if (value.find('"') != std::string::npos) return "a value quoted as a whole";
      }
      out.named.emplace_back(std::move(word), std::move(value));
    } else if (i < line.size() && line[i] == '"') {
      return "a blank before the opening quote";
    } else {
      out.positional.push_back(std::move(word));
    }
  }
}

std::string quoted(std::string_view text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    // Made unsigned because a high byte may be negative as a char and would then give a wrong
    // index into digits. Byte 233 gives 14 and 9, written \xE9.
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 32 || u >= 127) {
      out += "\\x";
      out += digits[u >> 4];
      out += digits[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string quote(std::string_view text) {
  // '#' forces quotes so that a dumped line cannot start with a word that is_comment_or_blank
  // takes for a comment.
  bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 && c != '"' && c != '=' && c != '\\' && c != '#';
  });
  return plain ? std::string(text) : quoted(text);
}

std::optional<long> parse_number(std::string_view text, long least, long greatest) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not part of the number, so the end is compared
  // to refuse "12a"; a leading blank or '+' is refused as well, and ec catches a value too large
  // for long.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (value < least || value > greatest) return std::nullopt;
  return value;
}

std::optional<std::string> unknown_name(const Words& words, const std::vector<std::string_view>& allowed) {
  for (const auto& [name, value] : words.named)
    if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) return name;
  return std::nullopt;
}

}  // namespace mkinstall
