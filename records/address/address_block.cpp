// Building address blocks from the country templates.
#include "records/address/address_block.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "layouts/code_file_layout.h"
#include "platform/bytes/text.h"
#include "screen/editor/date_rules.h"
#include "screen/output/field_formats.h"
#include "store/record_file.h"

namespace records {
namespace {

using screen::FieldType;

// These numbers are the templates' own, except kCompanyCountryField, which belongs to the company
// dictionary.
constexpr int kSqueezeField = 34;
constexpr int kStateField = 27;
constexpr int kCountryField = 50;
constexpr int kCompanyCountryField = 38;  // where the templates' 50 maps to
constexpr std::size_t kMaxTextValue = 35;
constexpr char kStatePrefix = '3';

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A view of the caller's bytes, not a copy, so it must not outlive them.
std::string_view as_text(bytes::ConstBytes value) {
  return {reinterpret_cast<const char*>(value.data()), value.size()};
}

// Up to a NUL, as the stored texts are read.
std::string_view c_string(bytes::ConstBytes value) {
  std::string_view s = as_text(value);
  if (auto nul = s.find('\0'); nul != std::string_view::npos) s = s.substr(0, nul);
  return s;
}

void trim_right(std::string& s) { s = bytes::trimmed(s); }
void trim_left(std::string& s) { s = std::string(bytes::without_leading_blanks(s)); }
std::string trimmed_left(const std::string& s) { return std::string(bytes::without_leading_blanks(s)); }

std::string format(const char* f, auto... args) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, f, args...);
  return buffer;
}

// A stored date "YYYYMMDD" with a real month and day; false for anything else.
bool parse_date(std::string_view stored, screen::Date& date) {
  // The month is checked before the day because the month's length is asked for only with a month
  // from 1 to 12. "19930229" fails here: February 1993 has 28 days.
  if (stored.size() < 8) return false;
  for (std::size_t i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(stored[i]))) return false;
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (stored[i] - '0');
    return v;
  };
  date = {number(0, 4), number(4, 2), number(6, 2)};
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= screen::calendar_month_length(date.month, date.year);
}

// The letters that spell a date out need a real one and give an empty text otherwise, since the
// month indexes kMonths. "F" and the plain form pass the stored text on to show_date even when it
// is no real date.
std::string date_text(std::string_view stored, char letter, const screen::NationalSettings& settings) {
  if (bytes::blank_or_nul(stored)) return {};
  screen::Date d;
  const bool real = parse_date(stored, d);
  switch (letter) {
    case 'A':
      return real ? format("%s %d, %4d", kMonths[d.month - 1], d.day, d.year) : std::string();
    case 'B':
      return real ? format("%s %s %d, %4d", kWeekdays[screen::weekday(d)], kMonths[d.month - 1], d.day, d.year)
                  : std::string();
    case 'C':
      return real ? std::string(kWeekdays[screen::weekday(d)]) : std::string();
    case 'E':
      return real ? format("%4d", d.year) : std::string();
    case 'F':
      return screen::show_date(stored, settings);
    default: {
      // The century goes: the last two digits of the year move over the first two.
      std::string shown = screen::show_date(stored, settings);
      // A display of ten characters such as "01/05/1993" becomes "01/05/93". A shorter one is left
      // as it is.
      if (shown.size() >= 10) shown.erase(6, 2);
      return shown;
    }
  }
}

}  // namespace

// The first byte alone tells whether a line is in use.
std::string_view AddressBlock::line(int i) const {
  if (i < 0 || i >= kAddressLines) return {};
  const auto& l = lines[static_cast<std::size_t>(i)];
  if (l[0] == '\0') return {};
  return {l.data(), l.size()};
}

// Stops at the first unused line, so it counts right only because build fills the lines from the
// top without gaps.
int AddressBlock::count() const {
  int n = 0;
  while (n < kAddressLines && !line(n).empty()) ++n;
  return n;
}

// Turns one stored value into text according to the field's type. The letter matters for dates
// only.
std::string reference_text(const ReportField& field, bytes::ConstBytes value, char letter,
                           const screen::NationalSettings& settings) {
  std::string out;
  switch (static_cast<FieldType>(field.type)) {
    case FieldType::integer:
      out = std::to_string(bytes::get_i16(value, 0));
      break;
    case FieldType::tiny_integer:
      // The byte is read as signed, so 255 shows as "-1".
      out = value.empty() ? std::string() : std::to_string(static_cast<std::int8_t>(value[0]));
      break;
    case FieldType::numeric:
      out = trimmed_left(screen::format_number(bytes::get_f64(value, 0), field.length, field.decimals));
      break;
    case FieldType::dollar:
      out = "$" + trimmed_left(screen::format_number(bytes::get_f64(value, 0), field.length, 2));
      break;
    case FieldType::percent:
      out = trimmed_left(screen::format_number(bytes::get_f64(value, 0), field.length, 2)) + "%";
      break;
    case FieldType::date:
      out = date_text(c_string(value), letter, settings);
      break;
    case FieldType::phone:
      out = value.empty() ? std::string() : screen::show_phone(as_text(value), settings);
      break;
    case FieldType::time:
      if (!bytes::blank_or_nul(c_string(value))) {
        std::string_view t = c_string(value);
        // "0930" becomes "09:30". The start of the second part is held to the text's size because
        // substr throws when it begins past the end; "9" gives "9:".
        out = std::string(t.substr(0, std::min<std::size_t>(2, t.size()))) + ":" +
              std::string(t.substr(std::min<std::size_t>(2, t.size()), 2));
      }
      break;
    default: {
      // The shortest of the field's length, the 35-character limit and the bytes at hand wins, so
      // first(n) cannot reach past the value. A negative length counts as zero.
      const std::size_t n = std::min({static_cast<std::size_t>(std::max(field.length, 0)), kMaxTextValue, value.size()});
      out = std::string(c_string(value.first(n)));
      out.resize(n, ' ');
      break;
    }
  }
  trim_right(out);
  return out;
}

// What one block is built from, passed down through build, build_line and reference_value. It
// holds references to the caller's tables, so it lives no longer than the call that made it.
struct AddressBlockBuilder::Context {
  bytes::ConstBytes record;
  const ReportFieldTable& fields;
  const FieldValueTable& values;
  bool company;
  bool address_option;
};

bool AddressBlockBuilder::read_country(std::string_view code) {
  // An empty country_code_ means that nothing is kept, which is how forget_country forces a fresh
  // read.
  if (!country_code_.empty() && country_code_ == code) return true;
  // The kept code is cleared before the read and set again only after it succeeds, so a failed
  // read cannot leave a code paired with another country's template.
  country_code_.clear();
  // The buffer is zeroed each time so that a short record does not end in template lines of the
  // country read before.
  country_.assign(code_file::kBufferSize, 0);
  std::string key(1, country_rec::kPrefix);
  key += code;
  const std::int16_t status = store::read_record(code_file_, store::blank_padded_key(code_file_, key), country_);
  // A record shorter than its template reads as far as it goes; the rest stays NUL.
  if (status != 0 && status != 22) return false;
  country_code_ = std::string(code);
  return true;
}

// Looks up the description of a code under its prefix. A blank code or a failed read gives an
// empty text, and the reference then simply adds nothing to the line.
std::string AddressBlockBuilder::description(char prefix, bytes::ConstBytes code) {
  std::string value(c_string(code));
  trim_right(value);
  if (value.empty()) return {};
  // A buffer of its own, because build is still reading template lines from country_ while this
  // runs.
  std::vector<std::uint8_t> rec(code_file::kBufferSize, 0);
  const std::string key = std::string(1, prefix) + value;
  const std::int16_t status = store::read_record(code_file_, store::blank_padded_key(code_file_, key), rec);
  if (status != 0 && status != 22) return {};
  std::string out(bytes::text(rec, code_file::description));
  return out;
}

// Resolves the text between the brackets. squeeze is only ever set here, not cleared, so one
// reference to field 34 marks the whole line wherever it stands.
std::string AddressBlockBuilder::reference_value(const Context& c, std::string_view reference, bool& squeeze) {
  const std::string ref = bytes::upper(reference);
  std::size_t i = ref.find_first_not_of(' ');
  int number = 0;
  // Leading blanks are skipped, and the limit ends the number after at most five significant
  // digits, so it cannot overflow. A reference without digits has the number 0.
  for (; i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])) && number < 10000; ++i)
    number = number * 10 + (ref[i] - '0');
  const char letter = i < ref.size() ? ref[i] : '\0';
  if (number == kSqueezeField) squeeze = true;

  // The "D" may stand anywhere in the reference and is handled before any field is looked up.
  // [27D] gives the state; every other number with a "D" gives the country.
  if (ref.find('D') != std::string::npos) {
    if (number == kStateField) return description(kStatePrefix, c.values.value(kStateField));
    // The country's description: a company's country is its own field, where the templates'
    // country number maps to.
    const int country = c.company ? kCompanyCountryField : kCountryField;
    return description(country_rec::kPrefix, c.values.value(country));
  }

  if (c.company) {
    int mapped = number;
    // The squeeze test above used the template's number, not the mapped one: [44] reads company
    // field 34 without marking the line, while [34] marks it and has no company field to read.
    switch (number) {
      case 43: mapped = 33; break;
      case 44: mapped = 34; break;
      case 50: mapped = 38; break;
      case 52: mapped = 40; break;
      default: mapped = number <= 31 ? number : 0;
    }
    const ReportField* f = c.fields.field(mapped);
    if (f == nullptr || !f->defined()) return {};
    bytes::ConstBytes v = c.values.value(mapped);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(f->length, 0)), v.size());
    std::string text(c_string(v.first(n)));
    // "%*.*s": right-justified in the field's length.
    if (text.size() < n) text.insert(0, n - text.size(), ' ');
    trim_right(text);
    return text;
  }

  const ReportField* f = c.fields.field(number);
  if (f == nullptr || !f->defined()) return {};
  return reference_text(*f, c.values.value(number), letter, settings_);
}

// Expands the references first, then tidies the punctuation, squeezes and pads. The order matters,
// as each step works on what the one before it left. A blank template line gives an empty text,
// any other exactly 37 characters.
std::string AddressBlockBuilder::build_line(const Context& c, std::string_view line) {
  if (bytes::blank_or_nul(line)) return {};
  std::string out;
  bool squeeze = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '[') {
      out += line[i];
      continue;
    }
    std::size_t close = line.find(']', i + 1);
    if (close == std::string_view::npos) close = line.size();
    out += reference_value(c, line.substr(i + 1, close - i - 1), squeeze);
    // The loop's own step then passes the "]". Without one, close is the line's size and the loop
    // ends.
    i = close;
  }
  // The cut comes before the tidying, so characters past the 37th do not return when blanks or
  // commas are taken out.
  if (out.size() > kAddressLineWidth) out.resize(kAddressLineWidth);

  if (!out.empty() && (out[0] == '.' || out[0] == ',')) out[0] = ' ';
  for (std::size_t i = 1; i + 1 < out.size();) {
    if ((out[i] == '.' || out[i] == ',') && out[i - 1] == ' ' && out[i + 1] == ' ') {
      // The position stays put after an erase so that the next mark is tested too: "a , , b"
      // becomes "a , b" and then "a b". The blank before the mark remains as the separator.
      out.erase(i, 2);
    } else {
      ++i;
    }
  }

  if (squeeze) {
    std::size_t from = 0;
    if (c.company) {
      // The first character is kept apart and the runs are counted from the second. Leading blanks
      // still left are removed after the squeeze.
      from = 1;
    } else if (!bytes::blank_or_nul(out)) {
      trim_left(out);
      // Everything up to the first blank is copied as it is. A line of one word has no blank, and
      // min turns npos into the line's size.
      from = std::min(out.find(' '), out.size());
    }
    std::string squeezed = out.substr(0, from);
    // A blank is skipped when the text so far already ends in one, so "  Smith   &  Co" comes out
    // as "Smith & Co". The character at from is always copied.
    for (std::size_t i = from; i < out.size(); ++i)
      if (!(out[i] == ' ' && !squeezed.empty() && squeezed.back() == ' ' && i > from)) squeezed += out[i];
    out = squeezed;
  }
  if (c.company) trim_left(out);

  // Tested after the leading blanks are gone, so a "+" that a squeeze or the company trim brought
  // to the front is blanked as well, and that blank stays.
  if (!out.empty() && out[0] == '+') out[0] = ' ';
  // The cast keeps characters above 127 from counting as negative, and so as control characters,
  // where char is signed.
  if (!c.company)
    for (char& ch : out)
      if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
  out.resize(kAddressLineWidth, ' ');
  return out;
}

namespace {

// The country code at the offset of the record: 2 characters, "US" when blank.
std::string country_code(bytes::ConstBytes record, std::size_t offset) {
  std::string code(bytes::raw_text(record, {offset, 2}));
  if (bytes::blank_or_nul(code)) return std::string(kDefaultCountry);
  return code;
}

}  // namespace

// Builds the lines in template order and packs those that are not blank to the top. Without a
// country record the block stays all NULs.
AddressBlock AddressBlockBuilder::build(const Context& c, std::size_t country_offset) {
  AddressBlock block;
  if (!read_country(country_code(c.record, country_offset))) return block;
  std::size_t used = 0;
  for (std::size_t i = 0; i < country_rec::kTemplateLines; ++i) {
    // The line is a copy, so blanking "[37]" below leaves the kept record whole for the next
    // block, which may have the address option on.
    std::string line(bytes::raw_text(country_, country_rec::template_line(i)));
    // The stored template keeps its "[37]"; only this block goes without it.
    if (!c.company && !c.address_option)
      for (std::size_t at = line.find("[37]"); at != std::string::npos; at = line.find("[37]", at))
        line.replace(at, 4, "    ");
    const std::string built = build_line(c, line);
    if (bytes::blank_or_nul(built)) continue;
    // The built line is exactly as wide as a block line, so the copy fills it. Each template line
    // adds at most one, which keeps used within the block's 8.
    std::copy(built.begin(), built.end(), block.lines[used++].begin());
  }
  return block;
}

AddressBlock AddressBlockBuilder::contact_block(bytes::ConstBytes record, const ReportFieldTable& fields,
                                                const FieldValueTable& values, bool address_option,
                                                std::size_t country_offset) {
  return build({record, fields, values, false, address_option}, country_offset);
}

AddressBlock AddressBlockBuilder::company_block(bytes::ConstBytes record, const ReportFieldTable& fields,
                                                const FieldValueTable& values, std::size_t country_offset) {
  // The address option is passed as off but has no effect here, because build tests for a company
  // first.
  return build({record, fields, values, true, false}, country_offset);
}

}  // namespace records
