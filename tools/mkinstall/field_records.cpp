// Record blocks built from their layouts, and dumped back; see field_records.h.
#include "tools/mkinstall/field_records.h"

#include <cstdio>
#include <map>

#include "layouts/volume_records.h"
#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"

namespace mkinstall {
namespace {

// Joins the prefix and the key parts, each padded with blanks to its fixed width so that every
// part starts at a known place. The P3.DAT layout "followup" with the code "AB" gives "1AB" and
// seven blanks.
std::string make_key(const RecordLayout& layout, const std::vector<std::string>& parts) {
  std::string key(layout.prefix);
  for (std::size_t i = 0; i < layout.key_parts.size(); ++i) {
    // A part that was not given counts as blank. resize would also cut a part that is too long, so
    // build_field_record checks the number and widths of the parts before it calls this.
    std::string part = i < parts.size() ? parts[i] : "";
    part.resize(layout.key_parts[i].width, ' ');
    key += part;
  }
  return key;
}

// The field and element that a source name ("udf_name.3", "company_name") stands for.
const FieldLayout* find_field(const RecordLayout& layout, std::string_view name, int& element) {
  // Without a dot the whole name is the field name and the element is 0.
  std::string_view base = name;
  element = 0;
  if (std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    base = name.substr(0, dot);
    auto n = parse_number(name.substr(dot + 1), 0, 10000);
    if (!n) return nullptr;
    element = static_cast<int>(*n);
  }
  for (const FieldLayout& f : layout.fields)
    if (f.name == base) {
      // Equal sizes mean that the name had no dot. A repeated field has to be written with its
      // element number, so "udf_name" alone is refused, while a single field may be written with
      // or without ".0".
      if (element >= f.count || (f.count > 1 && base.size() == name.size())) return nullptr;
      return &f;
    }
  return nullptr;
}

// Width in the record of the number kinds, which is fixed by the kind and not taken from the
// layout's width. Text kinds give 0; get_value uses the field's own width for them.
std::size_t number_width(FieldKind kind) {
  switch (kind) {
    case FieldKind::byte: return 1;
    case FieldKind::u16:
    case FieldKind::i16: return 2;
    case FieldKind::u32: return 4;
    case FieldKind::f64: return 8;
    default: return 0;
  }
}

// Writes one value into a record that must already reach to the end of the element. On failure it
// returns what was expected there, worded to follow on in a source error, and leaves the record as
// it was; nullopt means success.
std::optional<std::string> put_value(std::vector<std::uint8_t>& rec, const FieldLayout& f, int element,
                                     const std::string& value) {
  // Elements lie a stride apart, which can be more than the width when entries hold several
  // fields. For low.3 of a territory record this is 14 + 3 * 24 = 86.
  const std::size_t at = f.offset + static_cast<std::size_t>(element) * f.stride;
  switch (f.kind) {
    case FieldKind::text:
      if (value.size() > f.width) return "a text of at most " + std::to_string(f.width) + " characters for " + std::string(f.name);
      bytes::set_text(rec, {at, f.width}, value);
      return std::nullopt;
    case FieldKind::cstring:
      // A value as long as the field is accepted and then has no closing NUL, so reading must stop
      // at the width. A NUL inside the value is refused because it would end the text early when
      // read back.
      if (value.size() > f.width || value.find('\0') != std::string::npos)
        return "a text of at most " + std::to_string(f.width) + " characters without NUL for " + std::string(f.name);
      // Clears the whole field first: a shorter value then ends at a NUL, and nothing remains of
      // an earlier value for the same field.
      std::fill(rec.begin() + static_cast<std::ptrdiff_t>(at), rec.begin() + static_cast<std::ptrdiff_t>(at + f.width), 0);
      std::copy(value.begin(), value.end(), rec.begin() + static_cast<std::ptrdiff_t>(at));
      return std::nullopt;
    case FieldKind::byte: {
      auto n = parse_number(value, 0, 255);
      if (!n) return "a number from 0 to 255 for " + std::string(f.name);
      rec[at] = static_cast<std::uint8_t>(*n);
      return std::nullopt;
    }
    case FieldKind::u16: {
      auto n = parse_number(value, 0, 65535);
      if (!n) return "a number from 0 to 65535 for " + std::string(f.name);
      bytes::put_u16(rec, at, static_cast<std::uint16_t>(*n));
      return std::nullopt;
    }
    case FieldKind::i16: {
      auto n = parse_number(value, -32768, 32767);
      if (!n) return "a number from -32768 to 32767 for " + std::string(f.name);
      bytes::put_i16(rec, at, static_cast<std::int16_t>(*n));
      return std::nullopt;
    }
    case FieldKind::u32: {
      auto n = parse_number(value, 0, 4294967295L);
      if (!n) return "a number from 0 to 4294967295 for " + std::string(f.name);
      bytes::put_u32(rec, at, static_cast<std::uint32_t>(*n));
      return std::nullopt;
    }
    case FieldKind::f64: {
      char* end = nullptr;
      double v = std::strtod(value.c_str(), &end);
      // strtod stops at the first character it can't use, so "12x" is refused by the comparison
      // with the end. The empty text needs its own test, since there the start and the end are the
      // same place.
      if (value.empty() || end != value.c_str() + value.size()) return "a number for " + std::string(f.name);
      bytes::put_f64(rec, at, v);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The value of one element as the source writes it; empty for a blank text or a zero number.
std::string get_value(const std::vector<std::uint8_t>& rec, const FieldLayout& f, int element) {
  const std::size_t at = f.offset + static_cast<std::size_t>(element) * f.stride;
  const std::size_t width = f.kind == FieldKind::text || f.kind == FieldKind::cstring ? f.width : number_width(f.kind);
  // A record can be shorter than its layout. An element that does not fit wholly inside it counts
  // as empty and is left out of the dump.
  if (!bytes::fits(rec, at, width)) return {};
  switch (f.kind) {
    case FieldKind::text: return std::string(bytes::text(rec, {at, f.width}));
    case FieldKind::cstring: return std::string(bytes::c_text(rec, {at, f.width}));
    // Zero numbers are dropped here and below because build_field_record starts from zero bytes,
    // so a field missing from the source comes back as zero.
    case FieldKind::byte: return rec[at] ? std::to_string(rec[at]) : "";
    case FieldKind::u16: return bytes::get_u16(rec, at) ? std::to_string(bytes::get_u16(rec, at)) : "";
    case FieldKind::i16: return bytes::get_i16(rec, at) ? std::to_string(bytes::get_i16(rec, at)) : "";
    case FieldKind::u32: return bytes::get_u32(rec, at) ? std::to_string(bytes::get_u32(rec, at)) : "";
    case FieldKind::f64: {
      double v = bytes::get_f64(rec, at);
      if (v == 0) return {};
      char buffer[40];
      // Seventeen significant digits are enough to get the same double back when the text is
      // parsed again.
      std::snprintf(buffer, sizeof buffer, "%.17g", v);
      return buffer;
    }
  }
  return {};
}

// Finds the layout by the start of the key. In P3.DAT a key that starts with "6" gives "country",
// and one that starts with "B" matches no numbered table and gives "code". Null means that the
// file has no layout for the key.
const RecordLayout* layout_of_key(const FileLayouts& layouts, std::string_view key) {
  const RecordLayout* fallback = nullptr;
  for (const RecordLayout& l : layouts.layouts) {
    // An empty prefix would match any key, so it is set aside until all the real prefixes have
    // been tried, wherever it stands in the table.
    if (l.prefix.empty()) {
      fallback = &l;
      continue;
    }
    if (key.substr(0, l.prefix.size()) == l.prefix) return &l;
  }
  return fallback;
}

// A database form record of VOLUME.SYS: the key, then the form's data from its name on.
Record volume_form_record(const FormDef& form) {
  Record r;
  r.key = form.volume_code;
  std::string db = form.database;
  // Pads the name to the ten characters of the "database" key part in volume_layouts, and would
  // cut a longer one. The stored key has to match this width exactly to be found.
  db.resize(10, ' ');
  r.key += db;
  // Room for the length word, which finish_record fills in once the size is final.
  r.bytes.assign(2, 0);
  r.bytes.insert(r.bytes.end(), r.key.begin(), r.key.end());
  // Skips the form's own length word, as the new record has one in front of its key. The form data
  // of a "02" record thus starts at 2 + 12 = 14. dump_field_records undoes this step.
  r.bytes.insert(r.bytes.end(), form.record.begin() + 2, form.record.end());
  finish_record(r.bytes);
  return r;
}

}  // namespace

// Compares the full source name. Form layouts are found too, so a caller that wants a record block
// has to test the form flag itself.
const RecordLayout* find_layout(const FileLayouts& layouts, std::string_view name) {
  for (const RecordLayout& l : layouts.layouts)
    if (l.name == name) return &l;
  return nullptr;
}

// Builds the complete record afresh from the key parts and values. A returned text says what was
// expected; out may then be partly filled and must not be used.
std::optional<std::string> build_field_record(const RecordLayout& layout, const std::vector<std::string>& key_parts,
                                              const std::vector<std::pair<std::string, std::string>>& values, Record& out) {
  if (key_parts.size() != layout.key_parts.size()) {
    std::string parts;
    for (const KeyPart& k : layout.key_parts) parts += " " + std::string(k.name);
    return "\"record " + std::string(layout.name) + parts + "\"";
  }
  for (std::size_t i = 0; i < key_parts.size(); ++i)
    if (key_parts[i].size() > layout.key_parts[i].width)
      return std::string(layout.key_parts[i].name) + " of at most " + std::to_string(layout.key_parts[i].width) + " characters";
  out.key = make_key(layout, key_parts);
  // The length comes from the layout alone, so all records of one layout are equally long however
  // few fields are given. Form layouts have length 0 and must not come here.
  out.bytes.assign(layout.length, 0);
  bytes::set_text(out.bytes, {2, out.key.size()}, out.key);
  // Text fields that the source does not name must still hold a proper empty text and not zero
  // bytes. Numbers and cstring fields stay at zero, which is their empty value.
  for (const FieldLayout& f : layout.fields)
    if (f.kind == FieldKind::text)
      for (int e = 0; e < f.count; ++e) bytes::set_text(out.bytes, {f.offset + static_cast<std::size_t>(e) * f.stride, f.width}, "");
  // Values are applied in the order given, so when a field is named twice the later value stands.
  for (const auto& [name, value] : values) {
    int element = 0;
    const FieldLayout* f = find_field(layout, name, element);
    if (!f) return "a field of record " + std::string(layout.name) + ", not " + name;
    if (auto bad = put_value(out.bytes, *f, element, value)) return bad;
  }
  finish_record(out.bytes);
  return std::nullopt;
}

// Reads the lines in one pass, with i always at the next unread line. Unindented lines open a
// block and indented lines belong to the record above them. On an error out holds the records read
// before it and is not a complete file.
std::optional<SourceError> parse_field_records(const Source& source, const FileLayouts& layouts, std::vector<Record>& out) {
  out.clear();
  const bool has_forms = std::any_of(layouts.layouts.begin(), layouts.layouts.end(), [](const RecordLayout& l) { return l.form; });
  std::size_t i = 0;
  const auto& lines = source.lines;
  while (i < lines.size()) {
    const SourceLine& line = lines[i];
    if (is_comment_or_blank(line.text)) {
      ++i;
      continue;
    }
    // Field lines are consumed together with their record further down, so an indented line seen
    // here has no record above it.
    if (line.text.front() == ' ') return source.error(line, "\"record LAYOUT KEY...\" before the record's fields");
    Words words;
    if (auto bad = split_words(line.text, words)) return source.error(line, *bad);
    if (has_forms && !words.positional.empty() && words.positional[0] == "form") {
      // The form block runs to the next record block.
      Source part{source.name, {}};
      while (i < lines.size()) {
        // Only an unindented "record " ends the block, so several forms in a row go to parse_forms
        // together. The lines keep their own numbers, and errors inside a form point at the right
        // place in the whole source.
        if (!part.lines.empty() && lines[i].text.rfind("record ", 0) == 0) break;
        part.lines.push_back(lines[i++]);
      }
      std::vector<FormDef> forms;
      if (auto bad = parse_forms(part, forms)) return bad;
      for (const FormDef& f : forms) {
        bool known = std::any_of(layouts.layouts.begin(), layouts.layouts.end(),
                                 [&](const RecordLayout& l) { return l.form && l.prefix == f.volume_code; });
        // Finds the line where the form began, for the message below. This relies on parse_forms
        // giving a line number that occurs in the source.
        const SourceLine& at = *std::find_if(lines.begin(), lines.end(), [&](const SourceLine& l) { return l.number == f.line_number; });
        if (!known) return source.error(at, "a form record code of " + std::string(layouts.file) + " in volume=");
        out.push_back(volume_form_record(f));
      }
      // i already stands at the next record line or at the end, so it must not be advanced again.
      continue;
    }
    if (words.positional.size() < 2 || words.positional[0] != "record" || !words.named.empty())
      return source.error(line, has_forms ? "\"record LAYOUT KEY...\" or a form block" : "\"record LAYOUT KEY...\"");
    const std::string& layout_name = words.positional[1];
    Record r;
    ++i;
    if (layout_name == "raw") {
      // A record no layout describes: its key and its bytes.
      if (words.positional.size() != 4) return source.error(line, "\"record raw KEY BYTES\"");
      r.key = words.positional[2];
      r.bytes.assign(words.positional[3].begin(), words.positional[3].end());
      // Raw bytes are stored as given, with no call to finish_record, so they must bring their own
      // length word. A key of 4 characters needs at least 6 bytes.
      if (r.bytes.size() < 2 + r.key.size()) return source.error(line, "record bytes that hold the length word and key");
      out.push_back(std::move(r));
      continue;
    }
    const RecordLayout* layout = find_layout(layouts, layout_name);
    if (!layout || layout->form) {
      std::string names;
      for (const RecordLayout& l : layouts.layouts)
        if (!l.form) names += " " + std::string(l.name);
      return source.error(line, "a record layout of " + std::string(layouts.file) + ":" + names);
    }
    std::vector<std::string> parts(words.positional.begin() + 2, words.positional.end());
    std::vector<std::pair<std::string, std::string>> values;
    const SourceLine* last = &line;
    // Blank lines and comments do not end a record; any other unindented line does and is left for
    // the outer loop.
    while (i < lines.size() && (lines[i].text.empty() || lines[i].text.front() == ' ' || lines[i].text.front() == '#')) {
      const SourceLine& field_line = lines[i++];
      if (is_comment_or_blank(field_line.text)) continue;
      Words fw;
      if (auto bad = split_words(field_line.text, fw)) return source.error(field_line, *bad);
      if (fw.positional.size() != 2 || !fw.named.empty()) return source.error(field_line, "\"  FIELD VALUE\", one field a line");
      int element = 0;
      // build_field_record would refuse the name as well, but checking here allows a message that
      // lists the fields to choose from. The element number is not needed.
      if (!find_field(*layout, fw.positional[0], element)) {
        std::string names;
        for (const FieldLayout& f : layout->fields) names += " " + std::string(f.name) + (f.count > 1 ? ".N" : "");
        return source.error(field_line, "a field of record " + std::string(layout->name) + ":" + names);
      }
      values.emplace_back(fw.positional[0], fw.positional[1]);
      // The whole record is rebuilt after each field line so that a bad value is reported at the
      // line that holds it.
      if (auto bad = build_field_record(*layout, parts, values, r)) return source.error(field_line, *bad);
      last = &field_line;
    }
    // A record without field lines is built and its key parts checked here for the first time;
    // last is then still the record line.
    if (auto bad = build_field_record(*layout, parts, values, r)) return source.error(*last, *bad);
    // Keys are compared after padding, so "AB" and "AB " count as the same key. Forms and raw
    // records read earlier take part too.
    for (const Record& other : out)
      if (other.key == r.key) return source.error(line, "a key not given before in " + std::string(layouts.file));
    out.push_back(std::move(r));
  }
  return std::nullopt;
}

// The reverse of parse_field_records: form records become form blocks, records that fit a layout
// become field lines, and whatever remains is written raw with all its bytes.
std::string dump_field_records(const std::vector<Record>& records, const FileLayouts& layouts) {
  std::string out = "# " + std::string(layouts.file) + ": record blocks, one field a line\n";
  for (const Record& r : records) {
    const RecordLayout* layout = layout_of_key(layouts, r.key);
    std::string key = r.key;
    while (!key.empty() && key.back() == '\0') key.pop_back();
    if (layout && layout->form) {
      // The form's own length word is set again from what is copied after it.
      constexpr std::size_t kFormText = core::database_form_rec::kForm + bytes::kKeyOffset;
      // A record too short to hold a form is dumped from a form of nothing but a zeroed length
      // word, which avoids a negative size and a copy past the record's end.
      std::vector<std::uint8_t> form(r.bytes.size() >= kFormText ? r.bytes.size() - core::database_form_rec::kForm
                                                                 : bytes::kKeyOffset,
                                     0);
      if (r.bytes.size() >= kFormText) std::copy(r.bytes.begin() + kFormText, r.bytes.end(), form.begin() + bytes::kKeyOffset);
      finish_record(form);
      const std::string db = bytes::trimmed(key.size() > 2 ? std::string_view(key).substr(2) : "");
      out += dump_form(form, std::string(layout->prefix), db);
      continue;
    }
    // The most key bytes the layout can express: the prefix and all its key parts.
    std::size_t used = layout ? layout->prefix.size() : 0;
    for (const KeyPart& k : layout ? layout->key_parts : std::vector<KeyPart>{}) used += k.width;
    // A longer key would lose its end if written as key parts, so such a record goes out raw. The
    // prefix is tested again because trailing NULs have been removed from the key since the layout
    // was chosen.
    if (!layout || key.size() > used || key.substr(0, layout->prefix.size()) != layout->prefix) {
      out += "\nrecord raw " + quoted(key) + " " + quoted(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size())) + "\n";
      continue;
    }
    out += "\nrecord " + std::string(layout->name);
    std::size_t at = layout->prefix.size();
    for (const KeyPart& k : layout->key_parts) {
      // A key that ends early gives an empty part, still written as a quoted word, because the
      // number of parts has to match the layout when the source is read.
      const std::string part = bytes::trimmed(key.size() > at ? std::string_view(key).substr(at, k.width) : "");
      out += " " + quoted(part);
      at += k.width;
    }
    out += "\n";
    for (const FieldLayout& f : layout->fields)
      for (int e = 0; e < f.count; ++e) {
        std::string value = get_value(r.bytes, f, e);
        // Blank and zero values are left out; reading the source back gives them the same values
        // by default.
        if (value.empty()) continue;
        std::string name(f.name);
        // Numbers the elements exactly as find_field expects: from 0 for repeated fields, and no
        // suffix for single ones.
        if (f.count > 1) name += "." + std::to_string(e);
        out += "  " + name + " " + quote(value) + "\n";
      }
  }
  return out;
}

}  // namespace mkinstall
