// MESSAGES.SYS source, records and dump; see message_source.h.
#include "tools/mkinstall/message_source.h"

#include <algorithm>
#include <cstdio>

#include "platform/bytes/record_bytes.h"
#include "tools/mkinstall/message_places.h"
#include "store/file_catalogue.h"

namespace mkinstall {

// Stops at the first error, when out still holds the messages read before it. Places are gathered
// along the way and checked only after the last line, so a place line may stand before or after
// the messages it lists.
std::optional<SourceError> parse_messages(const Source& source, Messages& out) {
  out.clear();
  MessagePlaces places;
  std::map<int, int> lines;  // the line of each message, for errors about its place
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    std::optional<SourceError> bad_place;
    // Tried before the number is looked for, since a place line begins with a letter and would be
    // refused there.
    if (parse_place_line(source, line, places, bad_place)) {
      if (bad_place) return bad_place;
      continue;
    }
    std::string_view s = line.text;
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
    if (digits == 0 || digits > 4) return source.error(line, "a message number of one to four digits at the start of the line");
    int number = std::stoi(std::string(s.substr(0, digits)));
    // This test has to come before s[digits] is read: with "0016" alone there is no character
    // after the number.
    if (digits == s.size()) return source.error(line, "a blank and the text of message " + std::to_string(number));
    if (s[digits] != ' ') return source.error(line, "one blank between the message number and its text");
    // Only one blank is taken off. In an unquoted line a second one belongs to the text, so "0016
    // Hi" gives " Hi".
    std::string_view rest = s.substr(digits + 1);
    std::string text;
    if (!rest.empty() && rest.front() == '"') {
      Words words;
      if (auto bad = split_words(rest, words)) return source.error(line, *bad);
      if (words.positional.size() != 1 || !words.named.empty())
        return source.error(line, "one quoted text after the message number");
      text = words.positional.front();
    } else {
      text = std::string(rest);
    }
    // The record marks the end of its text with a zero byte, so one inside the text would be taken
    // for the end.
    if (text.find('\0') != std::string::npos) return source.error(line, "a text without NUL characters");
    if (text.size() > message_rec::kMaxText)
      return source.error(line, "a text of at most " + std::to_string(message_rec::kMaxText) + " characters (it has " +
                                    std::to_string(text.size()) + ")");
    // Numbers are compared as integers, so "16" and "0016" are the same message and the second is
    // refused. The text is moved away here, which is why its length is checked first.
    if (!out.emplace(number, std::move(text)).second)
      return source.error(line, "a message number not given before (" + std::to_string(number) + " is a repeat)");
    lines[number] = line.number;
  }
  // The map runs by message number, so of several bad places the lowest number is reported, not
  // the earliest line. A missing message is reported at its place line, a text too wide at the
  // message's own line.
  for (const auto& [number, place] : places) {
    const auto it = out.find(number);
    if (it == out.end())
      return SourceError{source.name, place.line, "a placed message that the file has (" + std::to_string(number) + " is missing)"};
    if (const int columns = widest_length(it->second); columns > place.width)
      return SourceError{source.name, lines[number],
                         "a text that fits its place of " + std::to_string(place.width) + " columns (message " +
                             std::to_string(number) + " takes " + std::to_string(columns) + " with its widest arguments)"};
  }
  return std::nullopt;
}

// The records come out in rising number order, because Messages is a sorted map.
std::vector<Record> message_records(const Messages& messages) {
  std::vector<Record> records;
  for (const auto& [number, text] : messages) {
    Record r;
    r.key = store::catalogue::number_key(number, 4);
    // The extra byte stays zero and ends the text: "Ready" makes a record of the text offset plus
    // 6 bytes.
    r.bytes.assign(message_rec::text.offset + text.size() + 1, 0);
    bytes::set_text(r.bytes, message_rec::number, r.key);
    std::copy(text.begin(), text.end(), r.bytes.begin() + message_rec::text.offset);
    // Comes after the record has its final size, because the length word is taken from that size.
    finish_record(r.bytes);
    records.push_back(std::move(r));
  }
  return records;
}

// The minimum is the record of an empty text, which holds nothing but the closing zero after the
// number. It has to agree with the size that message_records gives such a record.
FileShape message_file_shape() {
  return {static_cast<int>(message_rec::number.width), static_cast<int>(message_rec::kBufferSize),
          static_cast<int>(message_rec::text.offset + 1), {}};
}

std::string dump_messages(const std::vector<Record>& records) {
  std::string out = "# MESSAGES.SYS: number, one blank, the text (quoted when it needs it)\n";
  for (const Record& r : records) {
    std::string text(bytes::c_text(r.bytes, bytes::clipped(r.bytes, message_rec::text)));
    // Quotes what parse_messages would otherwise read differently or not at all, such as a text
    // that itself begins with a quotation mark. Bytes from 127 up are quoted as well, so plain
    // lines hold only the characters 32 to 126.
    bool needs_quotes = text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '"' ||
                        std::any_of(text.begin(), text.end(), [](char c) {
                          auto u = static_cast<unsigned char>(c);
                          return u < 32 || u >= 127;
                        });
    out += r.key + " " + (needs_quotes ? quoted(text) : text) + "\n";
  }
  return out;
}

}  // namespace mkinstall
