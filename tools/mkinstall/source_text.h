// Reading the installation's text sources: lines with their numbers, words, quoted texts, and the
// error that names the file, the line and what was expected there.
//
// Every source kind (messages, help pages, forms, menus, users, records, the dictionary) is a
// line-oriented text file. The parsers share these pieces so that every error reads alike:
// "data/messages.txt:12: expected a four-digit message number". A parser stops at its first
// error: a half-understood source must never become a half-built installation.
//
// Words: a line is split at blanks into words; a word may be a quoted text ("two words", with \"
// \\ \t and \xNN escapes), and a word of the form name=value gives a named value (the value may be
// quoted: title="First Name"). quote() writes a text back in the same form, so dumps parse again.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mkinstall {

// Errors, one convention a kind of step:
//  - a parser of a text source answers std::optional<SourceError>: the file, the line and what was
//    expected there;
//  - a step that builds, writes or reads files answers a Problem: what went wrong, in words that
//    name the file, for the person running mkinstall; empty when all went well. Record statuses
//    never leave a step as numbers alone: they become part of the words.
// Both are [[nodiscard]] where they are answered: a dropped problem is a half-built installation.
using Problem = std::string;

struct SourceError {
  std::string file;
  int line = 0;  // 0 when the error is about the file as a whole
  std::string expected;

  std::string text() const;
};

struct SourceLine {
  int number = 0;  // counted from 1
  std::string text;
};

struct Source {
  std::string name;  // as given, used in errors
  std::vector<SourceLine> lines;

  SourceError error(const SourceLine& line, std::string expected) const { return {name, line.number, std::move(expected)}; }
};

// Reads a whole file; a file that cannot be read is an error with line 0. Line ends (LF or CR LF)
// are dropped; tabs are kept for the parser to refuse where they do not belong.
std::optional<SourceError> read_source(const std::string& path, Source& out);
// A source from a text in memory (tests, and the dump round trip).
Source source_from_text(std::string name, std::string_view text);

// A line that holds nothing but blanks, or whose first non-blank character is '#'.
bool is_comment_or_blank(std::string_view line);

struct Words {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> named;  // in the order written

  const std::string* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
};

// Splits a line into words; on a malformed quote answers what was expected.
std::optional<std::string> split_words(std::string_view line, Words& out);

// A text in the quoted form when it needs it (blanks, quotes, '=', control or high characters, or
// empty), else as it stands.
std::string quote(std::string_view text);
// Always quoted.
std::string quoted(std::string_view text);

// A decimal number within [least, greatest]; nothing for anything else.
std::optional<long> parse_number(std::string_view text, long least, long greatest);

// Checks that every named value of a line is one of the allowed names; answers the first that is not.
std::optional<std::string> unknown_name(const Words& words, const std::vector<std::string_view>& allowed);

}  // namespace mkinstall
