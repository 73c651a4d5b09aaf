// DDB.SYS source, records and dump; see dictionary_source.h.
#include "tools/mkinstall/dictionary_source.h"

#include <array>
#include <cstdio>
#include <cctype>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"

namespace mkinstall {
namespace {

namespace dr = screen::dictionary_rec;
namespace fd = screen::field_def;
namespace cr = screen::coded_field_rec;

// Carries a field dictionary between source text, packed records and a readable dump.
// parse_dictionary checks the source into a Dictionary, dictionary_records packs that into one
// dictionary record followed by a record for each code table link, and dump_dictionary writes such
// records as source lines again. dump_through_dictionary uses a packed dictionary to show the
// values of other records. A field's number is not stored: it is the field's place in the list,
// counted from 21, so the order of the fields must be kept throughout.
constexpr int kFirstNumber = 21;
constexpr std::size_t kKeyLength = 16;
constexpr std::size_t kCodedRecordLength = 128;

// The index is the stored type code, from 0 for alpha to 14 for tiny. The switches on type below
// use the same codes, so a name can't be moved alone.
constexpr std::array<std::string_view, 15> kTypeNames{"alpha", "upper", "coded", "coded-upper", "logical",
                                                      "zoned", "integer", "numeric", "dollar", "percent",
                                                      "date", "phone", "intl-phone", "time", "tiny"};

using bytes::upper;

// Makes "FCITY" and 11 blanks from "city". A field name has at most 15 characters, so with the F
// it fits the 16 of the key.
std::string coded_key(std::string_view name) {
  std::string key = "F" + upper(name);
  key.resize(kKeyLength, ' ');
  return key;
}

}  // namespace

// A code without a name is written as its number, so a dump can still show a record with an
// unknown type.
std::string field_type_name(int type) {
  if (type >= 0 && type < static_cast<int>(kTypeNames.size())) return std::string(kTypeNames[static_cast<std::size_t>(type)]);
  return std::to_string(type);
}

// Names must match exactly, in lower case; a plain number is taken as well, so "integer" and "6"
// both give 6.
std::optional<int> field_type_code(std::string_view text) {
  for (std::size_t i = 0; i < kTypeNames.size(); ++i)
    if (kTypeNames[i] == text) return static_cast<int>(i);
  if (auto n = parse_number(text, 0, screen::kLastFieldType)) return static_cast<int>(*n);
  return std::nullopt;
}

// The bytes a value takes in a data record. Types 6 to 14 have a fixed size whatever their length
// says: a numeric with length=12 still takes 8 bytes.
int field_storage_size(int type, int length) {
  switch (type) {
    case 6: return 2;
    case 7: case 8: case 9: case 10: return 8;
    case 11: case 12: return 20;
    case 13: return 4;
    case 14: return 1;
    default: return length;
  }
}

// Stops at the first bad line, leaving in out what was read before it.
std::optional<SourceError> parse_dictionary(const Source& source, Dictionary& out) {
  out = {};
  bool have_header = false;
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line.text)) continue;
    Words w;
    if (auto bad = split_words(line.text, w)) return source.error(line, *bad);
    // A line with named words only gives an empty name here, which the checks below refuse.
    const std::string what = w.positional.empty() ? "" : w.positional[0];
    if (what == "dictionary") {
      if (have_header || w.positional.size() != 2 || w.positional[1].empty() || w.positional[1].size() > 11 || !w.named.empty())
        return source.error(line, "one \"dictionary KEY\" line first, with a key of up to 11 characters");
      out.key = w.positional[1];
      have_header = true;
      continue;
    }
    if (!have_header) return source.error(line, "\"dictionary KEY\" before the fields");
    if (what == "coded") {
      // One named word in all, and that one found as table, rules out any other name. The table is
      // a single character because its record keeps it in one byte.
      if (w.positional.size() != 2 || !w.find("table") || w.find("table")->size() != 1 || w.named.size() != 1)
        return source.error(line, "\"coded NAME table=X\"");
      out.orphan_codes.emplace_back(w.positional[1], *w.find("table"));
      continue;
    }
    if (what != "field") return source.error(line, "a \"field\" or \"coded\" line");
    if (auto bad = unknown_name(w, {"length", "at", "decimals", "option", "table"}))
      return source.error(line, "length= at= decimals= option= table=, not " + *bad + "=");
    // A fifth word can only be "lookup", so the word count alone decides f.lookup further down.
    if (w.positional.size() < 4 || w.positional.size() > 5 || (w.positional.size() == 5 && w.positional[4] != "lookup"))
      return source.error(line, "\"field NUMBER NAME TYPE length= at=\", then \"lookup\" for a lookup key");
    DictionaryField f;
    // With two fields read the next must be 23. A gap could not be kept, since the packed record
    // has no place for the number.
    const int expected_number = kFirstNumber + static_cast<int>(out.fields.size());
    auto number = parse_number(w.positional[1], 0, 9999);
    if (!number || *number != expected_number)
      return source.error(line, "field number " + std::to_string(expected_number) + " (fields are numbered in order from 21)");
    f.number = expected_number;
    f.name = w.positional[2];
    if (f.name.empty() || f.name.size() > 15) return source.error(line, "a field name of 1 to 15 characters");
    auto type = field_type_code(w.positional[3]);
    if (!type) return source.error(line, "a field type from 0 to 14 or its name (alpha upper coded ... tiny)");
    f.type = *type;
    // A missing length and a bad one end in the same error. The limit of 255 is what fits the byte
    // it is packed into.
    auto length = w.find("length") ? parse_number(*w.find("length"), 1, 255) : std::nullopt;
    if (!length) return source.error(line, "length= from 1 to 255");
    f.length = static_cast<int>(*length);
    auto at = w.find("at") ? parse_number(*w.find("at"), 2, 5289) : std::nullopt;
    if (!at) return source.error(line, "at= the value's offset in the record, from 2 (after the length word)");
    f.record_offset = static_cast<int>(*at);
    if (const auto* d = w.find("decimals")) {
      auto n = parse_number(*d, 0, 15);
      if (!n) return source.error(line, "decimals= from 0 to 15");
      f.decimals = static_cast<int>(*n);
    }
    // A dump leaves out option 2, so it reads back the same only as long as a new DictionaryField
    // starts with 2.
    if (const auto* o = w.find("option")) {
      auto n = parse_number(*o, 0, 255);
      if (!n) return source.error(line, "option= from 0 to 255");
      f.option = static_cast<int>(*n);
    }
    if (const auto* t = w.find("table")) {
      if (t->size() != 1) return source.error(line, "table= with the one-character prefix of a code table");
      f.table = *t;
    }
    f.lookup = w.positional.size() == 5;
    // Counts the lookup keys before this field is added, so the list may reach the maximum but not
    // pass it.
    if (f.lookup && std::count_if(out.fields.begin(), out.fields.end(), [](const DictionaryField& g) { return g.lookup; }) >=
                        dictionary_extra::kMaxLookupKeys)
      return source.error(line, "at most 8 lookup keys");
    if (static_cast<int>(out.fields.size()) >= dr::kMaxFields) return source.error(line, "at most 200 fields");
    out.fields.push_back(std::move(f));
  }
  if (!have_header) return SourceError{source.name, 0, "a \"dictionary KEY\" line"};
  return std::nullopt;
}

// Casts its numbers into bytes without checking them, so it relies on the ranges parse_dictionary
// enforces.
std::vector<Record> dictionary_records(const Dictionary& d) {
  std::vector<Record> records;
  Record dict;
  dict.key = d.key;
  dict.key.resize(dr::key.width, ' ');
  // The record is sized to the place where one more field would start.
  dict.bytes.assign(dr::field_offset(static_cast<int>(d.fields.size())), 0);
  bytes::set_text(dict.bytes, dr::key, dict.key);
  bytes::put_i16(dict.bytes, dr::kFieldCount, static_cast<std::int16_t>(d.fields.size()));
  int lookups = 0;
  for (std::size_t n = 0; n < d.fields.size(); ++n) {
    const DictionaryField& f = d.fields[n];
    const std::size_t at = dr::field_offset(static_cast<int>(n));
    bytes::set_text(dict.bytes, {at + fd::name.offset, fd::name.width}, f.name);
    dict.bytes[at + fd::kType] = static_cast<std::uint8_t>(f.type);
    dict.bytes[at + fd::kLength] = static_cast<std::uint8_t>(f.length);
    dict.bytes[at + fd::kDecimals] = static_cast<std::uint8_t>(f.decimals);
    dict.bytes[at + fd::kOption] = static_cast<std::uint8_t>(f.option);
    // The source counts from the record's first byte, the packed form from after the two-byte
    // length word: at=2 is stored as 0.
    bytes::put_u16(dict.bytes, at + fd::kValueOffset, static_cast<std::uint16_t>(f.record_offset - 2));
    // Stores the field's index, not its number: field 23 goes in as 2. The slots fill in field
    // order.
    if (f.lookup) dict.bytes[dictionary_extra::kLookupFields + static_cast<std::size_t>(lookups++)] = static_cast<std::uint8_t>(n);
  }
  dict.bytes[dictionary_extra::kLookupCount] = static_cast<std::uint8_t>(lookups);
  finish_record(dict.bytes);
  records.push_back(std::move(dict));

  // Reads the first character of table, so the table must not be empty; the loop below leaves out
  // fields without one.
  auto coded = [&](std::string_view name, std::string_view table) {
    Record r;
    r.key = coded_key(name);
    r.bytes.assign(kCodedRecordLength, 0);
    bytes::set_text(r.bytes, cr::key, r.key);
    r.bytes[cr::kCodedFlag] = static_cast<std::uint8_t>(cr::kCoded);
    r.bytes[cr::kTablePrefix] = static_cast<std::uint8_t>(table[0]);
    finish_record(r.bytes);
    records.push_back(std::move(r));
  };
  for (const DictionaryField& f : d.fields)
    if (!f.table.empty()) coded(f.name, f.table);
  for (const auto& [name, table] : d.orphan_codes) coded(name, table);
  return records;
}

FileShape dictionary_file_shape() { return {static_cast<int>(kKeyLength), static_cast<int>(dr::kBufferSize), 64, {}}; }

// Sorts the records by their keys first, so they may come in any order. With several dictionary
// records the last one is shown.
std::string dump_dictionary(const std::vector<Record>& records) {
  std::string out = "# DDB.SYS or DCB.SYS: the dictionary, one line a field (at= counts from the record's first byte)\n";
  const Record* dict = nullptr;
  std::vector<std::pair<std::string, char>> codes;  // key name (upper case), table
  for (const Record& r : records) {
    // Case decides here: a key starting with a small f is the dictionary, one with a capital F a
    // code table link.
    if (!r.key.empty() && r.key[0] == 'f') dict = &r;
    else if (!r.key.empty() && r.key[0] == 'F' && r.bytes.size() > cr::kTablePrefix)
      codes.emplace_back(std::string(bytes::text(r.bytes, {3, 15})), static_cast<char>(r.bytes[cr::kTablePrefix]));
  }
  std::vector<bool> used(codes.size(), false);
  if (dict) {
    const auto& b = dict->bytes;
    out += "dictionary " + quote(bytes::text(b, dr::key)) + "\n";
    // The count comes from the record, so it is held between 0 and the maximum before it sizes
    // anything.
    int count = std::clamp<int>(bytes::get_i16(b, dr::kFieldCount), 0, dr::kMaxFields);
    std::vector<bool> lookup(static_cast<std::size_t>(count), false);
    int lookups = b.size() > dictionary_extra::kLookupCount ? b[dictionary_extra::kLookupCount] : 0;
    for (int k = 0; k < lookups && k < dictionary_extra::kMaxLookupKeys; ++k) {
      int n = b[dictionary_extra::kLookupFields + static_cast<std::size_t>(k)];
      // An index beyond the field count is ignored, as it would fall outside the vector.
      if (n < count) lookup[static_cast<std::size_t>(n)] = true;
    }
    for (int n = 0; n < count; ++n) {
      const std::size_t at = dr::field_offset(n);
      // A record shorter than its count claims ends the list at the last whole field.
      if (!bytes::fits(b, at, dr::kFieldSize)) break;
      std::string name(bytes::text(b, {at + fd::name.offset, fd::name.width}));
      out += "field " + std::to_string(kFirstNumber + n) + " " + quoted(name) + " " + field_type_name(b[at + fd::kType]) +
             " length=" + std::to_string(b[at + fd::kLength]) + " at=" + std::to_string(bytes::get_u16(b, at + fd::kValueOffset) + 2);
      if (b[at + fd::kDecimals]) out += " decimals=" + std::to_string(b[at + fd::kDecimals]);
      if (b[at + fd::kOption] != 2) out += " option=" + std::to_string(b[at + fd::kOption]);
      // Takes the first unused link whose name matches without regard to case. Marking it used
      // lets two fields of one name each have their own.
      for (std::size_t c = 0; c < codes.size(); ++c)
        if (!used[c] && codes[c].first == upper(name)) {
          out += " table=" + quote(std::string(1, codes[c].second));
          used[c] = true;
          break;
        }
      if (lookup[static_cast<std::size_t>(n)]) out += " lookup";
      out += "\n";
    }
  }
  // Links that no field took become "coded" lines, which parse_dictionary puts in orphan_codes.
  for (std::size_t c = 0; c < codes.size(); ++c)
    if (!used[c]) out += "coded " + quote(codes[c].first) + " table=" + quote(std::string(1, codes[c].second)) + "\n";
  return out;
}

// Walks the dictionary's fields once for each record. Empty values and zero numbers are left out,
// so a missing line means blank or zero, or a field the record is too short for.
std::string dump_through_dictionary(const std::vector<Record>& records, const Record& dictionary) {
  const auto& d = dictionary.bytes;
  const int count = std::clamp<int>(bytes::get_i16(d, dr::kFieldCount), 0, dr::kMaxFields);
  std::string out = "# data records shown through the dictionary: field number, name, value\n";
  for (const Record& r : records) {
    out += "\nrecord " + quoted(bytes::raw_text(r.bytes, {2, 10})) + "\n";
    for (int n = 0; n < count; ++n) {
      const std::size_t at = dr::field_offset(n);
      if (!bytes::fits(d, at, dr::kFieldSize)) break;
      const int type = d[at + fd::kType];
      const std::size_t value = 2 + bytes::get_u16(d, at + fd::kValueOffset);
      const std::size_t width = static_cast<std::size_t>(field_storage_size(type, d[at + fd::kLength]));
      // Passes over this field only, since a later field may lie nearer the record's start and
      // still fit.
      if (!bytes::fits(r.bytes, value, width)) continue;
      std::string text;
      char number[48];
      switch (type) {
        case 6: if (int v = bytes::get_i16(r.bytes, value)) text = std::to_string(v); break;
        // The byte is read as signed, so 255 shows as -1.
        case 14: if (int v = static_cast<std::int8_t>(r.bytes[value])) text = std::to_string(v); break;
        case 7: case 8: case 9:
          // Only numeric uses the field's own decimals; dollar and percent show two, so 1234.5
          // becomes 1234.50.
          if (double v = bytes::get_f64(r.bytes, value); v != 0) {
            std::snprintf(number, sizeof number, "%.*f", type == 7 ? d[at + fd::kDecimals] : 2, v);
            text = number;
          }
          break;
        // The other types are shown as text, among them dates at 8 bytes, phones at 20 and times
        // at 4.
        default: text = std::string(bytes::text(r.bytes, {value, width}));
      }
      if (text.empty()) continue;
      out += "  " + std::to_string(kFirstNumber + n) + " " + quoted(bytes::text(d, {at + fd::name.offset, fd::name.width})) +
             " " + quote(text) + "\n";
    }
  }
  return out;
}

}  // namespace mkinstall
