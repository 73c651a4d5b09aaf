// Entry form source, records and dump; see form_source.h.
#include "tools/mkinstall/form_source.h"

#include <array>
#include <cstdio>
#include <map>

#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"
#include "layouts/form_layout.h"
#include "screen/editor/form_record.h"
#include "tools/mkinstall/help_source.h"

namespace mkinstall {
namespace {

// Turns the text source of entry forms into form records, and stored records back into that
// source. parse_forms gathers one form at a time in a PendingForm: picture lines give its text and
// marks, and field lines go through parse_field. At the next form line or the end of the source,
// finish_form joins marks to fields, builds the record and has screen::Form load it as a check.
// dump_form works the other way, choosing marks itself and leaving out values equal to the
// parser's defaults. Both directions share the name tables, and a default changed on one side must
// be changed on the other.
constexpr int kColumns = 80;
constexpr int kRows = 25;
// Applies only when a picture line gives no row. dump_form writes the row each time, so dumped
// source does not depend on this value.
constexpr int kDefaultFirstRow = 4;

struct TypeName {
  int code;
  std::string_view name;
};
// Searched by name in type_code and by code in type_name, with the first match winning, so neither
// column may hold a repeat. The codes need not be consecutive: 92 follows 16.
constexpr std::array<TypeName, 18> kTypes{{{0, "alpha"},       {1, "upper"},   {2, "coded"},  {3, "coded-upper"},
                                           {4, "logical"},     {5, "zoned"},   {6, "integer"}, {7, "numeric"},
                                           {8, "dollar"},      {9, "percent"}, {10, "date"},  {11, "phone"},
                                           {12, "intl-phone"}, {13, "time"},   {14, "tiny"},  {15, "lines"},
                                           {16, "lines-window"}, {92, "upper20"}}};
// The position in the table is the check code, so the order is fixed. Codes 4 to 7 are the first
// four with 4 added, and code % 4 gives the base check: 6 % 4 = 2, so list+return is handled as a
// list.
constexpr std::array<std::string_view, 8> kChecks{"none",        "lookup",      "list",        "range",
                                                  "none+return", "lookup+open", "list+return", "range+return"};

// Names are tried before numbers, so "upper20" and "92" both give 92. A number without a name,
// such as 17, is accepted as it stands up to 255.
std::optional<int> type_code(std::string_view text) {
  for (const auto& t : kTypes)
    if (t.name == text) return t.code;
  if (auto n = parse_number(text, 0, 255)) return static_cast<int>(*n);
  return std::nullopt;
}

// A code without a name is written in decimal, which type_code reads back, so dumping a form does
// not lose an unnamed type.
std::string type_name(int code) {
  for (const auto& t : kTypes)
    if (t.code == code) return std::string(t.name);
  return std::to_string(code);
}

// Works like type_code: a name gives its position in kChecks, and otherwise a number up to 255 is
// taken. Codes from 8 on can therefore be given only as numbers.
std::optional<int> check_code(std::string_view text) {
  for (std::size_t i = 0; i < kChecks.size(); ++i)
    if (kChecks[i] == text) return static_cast<int>(i);
  if (auto n = parse_number(text, 0, 255)) return static_cast<int>(*n);
  return std::nullopt;
}

// Seventeen significant digits are enough for a double to come back unchanged when parse_double
// reads the text. The price is that 0.1 is written as 0.10000000000000001.
std::string number_text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// std::stod throws both when there is no number and when it is out of range; either becomes an
// empty result here.
std::optional<double> parse_double(const std::string& text) {
  try {
    std::size_t used = 0;
    double v = std::stod(text, &used);
    // std::stod stops at the first character it cannot use, so "12x" gives 12 with used = 2.
    // Comparing with the full size of 3 refuses such trailing text.
    if (used != text.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

// Splits "a,b,c,d" into numbers within 0..limit.
std::optional<std::vector<int>> number_list(const std::string& text, std::size_t count, long limit) {
  std::vector<int> out;
  std::size_t start = 0;
  // For "12,30" the first pass takes characters 0 to 1 and moves start to 3; the second finds no
  // comma, takes the rest and leaves the loop. The number of parts is compared with count only
  // afterwards, so too few and too many fail alike.
  while (true) {
    std::size_t comma = text.find(',', start);
    auto n = parse_number(std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start),
                          0, limit);
    if (!n) return std::nullopt;
    out.push_back(static_cast<int>(*n));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (out.size() != count) return std::nullopt;
  return out;
}

// Everything known of the form being read, until finish_form turns it into a record. fields and
// field_names run in parallel: entry i of one belongs to entry i of the other.
struct PendingForm {
  FormDef def;
  int first_row = kDefaultFirstRow;
  std::vector<std::string> picture;
  // The place is that of the '@', in screen coordinates counted from 0, not in positions within
  // the picture line.
  std::map<char, std::pair<int, int>> marks;  // name -> row, column
  // Label and help identifier of each function key; key N is at index N - 1.
  std::array<std::pair<std::string, std::string>, 10> keys{};
  std::vector<screen::FieldSpec> fields;
  std::vector<char> field_names;
};

// Fills field from one field line. The result is empty on success; otherwise it is the text of
// what was expected, which parse_forms hands to source.error with the line. The name is added to
// form.field_names only at the very end, and the caller then adds the field, which keeps the two
// lists in step.
std::optional<std::string> parse_field(const Words& words, PendingForm& form, screen::FieldSpec& field) {
  static const std::vector<std::string_view> allowed{"title", "help",   "type",  "record", "length", "width",
                                                     "check", "lines",  "mode",  "offset", "default", "file",
                                                     "prefix", "desc",  "values", "least", "greatest", "at"};
  if (auto bad = unknown_name(words, allowed)) return "one of the field's named values, not " + *bad + "=";
  if (words.positional.size() != 2 || words.positional[1].size() != 1 || !std::isalnum(static_cast<unsigned char>(words.positional[1][0])))
    return "\"field X\" with the one-character name of a mark in the picture";
  const char name = words.positional[1][0];
  for (char n : form.field_names)
    if (n == name) return std::string("a field name not used before in this form (") + name + " is a repeat)";
  // Three outcomes: the fallback when the value is not given, the number when it is within range,
  // and an empty result when it is given but bad. For length and offset the fallback is -1, which
  // lies outside their ranges and so marks a required value as missing.
  auto number = [&](std::string_view key, long least, long greatest, int fallback) -> std::optional<int> {
    const std::string* v = words.find(key);
    if (!v) return fallback;
    auto n = parse_number(*v, least, greatest);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
  };
  if (const auto* t = words.find("title")) field.title = *t;
  if (field.title.size() > 15) return "a title of at most 15 characters";
  if (const auto* h = words.find("help")) field.help_id = *h;
  if (field.help_id.size() > 6) return "a help identifier of at most 6 characters";
  const std::string* type = words.find("type");
  if (!type) return "type= for the field";
  auto code = type_code(*type);
  if (!code) return "a field type: a number or one of alpha upper coded coded-upper logical zoned integer numeric dollar percent date phone intl-phone time tiny lines lines-window upper20";
  field.type = *code;
  auto length = number("length", 1, 255, -1);
  if (!length || *length < 0) return "length= from 1 to 255";
  field.length = *length;
  // The width falls back to the length just read, so length has to be settled first. length=12
  // alone gives width 12.
  auto width = number("width", 0, 255, field.length);
  auto record = number("record", 0, 3, 0);
  auto lines = number("lines", 0, 255, 1);
  auto mode = number("mode", 0, 255, 1);
  auto offset = number("offset", 0, 65535, -1);
  if (!width) return "width= from 0 to 255";
  if (!record) return "record= from 0 to 3";
  if (!lines) return "lines= from 0 to 255";
  if (!mode) return "mode= from 0 to 255";
  if (!offset || *offset < 0) return "offset= from 0 to 65535 (the value's place in its record)";
  field.width = *width;
  field.record_number = *record;
  field.lines = *lines;
  field.mode = *mode;
  field.value_offset = *offset;
  const std::string* check = words.find("check");
  auto kind = check ? check_code(*check) : std::optional<int>(0);
  if (!kind) return "check= one of none lookup list range (with +return), or lookup+open";
  field.check_kind = *kind;
  if (const auto* d = words.find("default")) {
    // The flag is kept apart from the text so that default="" differs from giving no default at
    // all.
    field.has_default = true;
    field.default_value = *d;
    if (field.default_value.size() > static_cast<std::size_t>(field.length)) return "a default no longer than the field";
  }
  // Only codes below 8 have a meaning known here and take further values in the branches below. A
  // higher code is stored as a bare number without lookup, list or range data.
  const int base = field.check_kind % 4;
  if (field.check_kind < 8 && base == screen::kCheckLookup) {
    const std::string* file = words.find("file");
    if (!file || file->empty() || file->size() > 10) return "file= (the code file, up to 10 characters) for a lookup";
    field.lookup.file = *file;
    if (const auto* p = words.find("prefix")) field.lookup.prefix = *p;
    if (field.lookup.prefix.size() > 10) return "a prefix of at most 10 characters";
    if (const auto* d = words.find("desc")) {
      // number_list holds all four parts to 65535, which is right only for the offset; the length,
      // row and column are held to 255 separately.
      auto parts = number_list(*d, 4, 65535);
      if (!parts || (*parts)[1] > 255 || (*parts)[2] > 255 || (*parts)[3] > 255)
        return "desc=OFFSET,LENGTH,ROW,COLUMN for the description";
      field.lookup.description_offset = (*parts)[0];
      field.lookup.description_length = (*parts)[1];
      field.lookup.description_row = (*parts)[2];
      field.lookup.description_column = (*parts)[3];
    }
  } else if (field.check_kind < 8 && base == screen::kCheckList) {
    const std::string* values = words.find("values");
    // The first character is the separator, whatever it is, and must also be the last: "/Y/N/"
    // passes and "/Y/N" does not. The size test refuses a lone "/", which would otherwise count as
    // both ends.
    if (!values || values->size() < 2 || values->back() != values->front())
      return "values= with the separator first and each value closed by it, like \"/Y/N/\"";
    field.value_list = *values;
  } else if (field.check_kind < 8 && base == screen::kCheckRange) {
    const std::string* least = words.find("least");
    const std::string* greatest = words.find("greatest");
    auto l = least ? parse_double(*least) : std::nullopt;
    auto g = greatest ? parse_double(*greatest) : std::nullopt;
    if (!l || !g || *l > *g) return "least= and greatest= numbers, least not above greatest";
    field.least = *l;
    field.greatest = *g;
  }
  if (const auto* at = words.find("at")) {
    // One limit of 79 serves both parts and fits the column; the row needs the tighter test that
    // follows. So at=24,79 is the last place accepted, and at=25,0 is refused.
    auto parts = number_list(*at, 2, 79);
    if (!parts || (*parts)[0] >= kRows) return "at=ROW,COLUMN on the screen";
    field.row = (*parts)[0];
    field.column = (*parts)[1];
  } else {
    // A real row is never negative, so -1 tells finish_form to look up the mark of this field's
    // name.
    field.row = -1;  // from the mark
  }
  form.field_names.push_back(name);
  return std::nullopt;
}

// Places the fields, builds the record and checks it. Errors are reported at the given line, which
// is the form line, because they concern the form as a whole and not one line of it.
std::optional<SourceError> finish_form(const Source& source, PendingForm& p, const SourceLine& at) {
  std::vector<std::string> text_lines = p.picture;
  for (std::size_t i = 0; i < p.fields.size(); ++i) {
    screen::FieldSpec& f = p.fields[i];
    // A field with at= keeps its own place, even if the picture also has a mark of its name.
    if (f.row >= 0) continue;
    auto mark = p.marks.find(p.field_names[i]);
    if (mark == p.marks.end())
      return source.error(at, std::string("a mark @") + p.field_names[i] + " in the picture of " + p.def.name + ", or at=");
    f.row = mark->second.first;
    f.column = mark->second.second;
  }
  // The reverse check: a mark without a field line would have been blanked out of the picture and
  // left no trace, so it is an error.
  for (const auto& [name, place] : p.marks) {
    bool used = false;
    for (char n : p.field_names) used = used || n == name;
    if (!used) return source.error(at, std::string("a field line for the mark @") + name + " of form " + p.def.name);
  }
  // Column base 1 because the stored picture lines have lost their '|', which stands in column 0.
  // The first character of such a line belongs in screen column 1.
  screen::FormWriter writer(p.def.name, positioned_text(text_lines, p.first_row, 1));
  for (int k = 0; k < 10; ++k)
    if (!p.keys[k].first.empty() || !p.keys[k].second.empty()) writer.set_key(k + 1, p.keys[k].first, p.keys[k].second);
  // Fields go in as they were written, since that order is the order of entry; sorting them by
  // place would change how the form is filled in.
  for (const auto& f : p.fields) writer.add_field(f);
  p.def.record = writer.record();
  screen::Form check;
  if (std::int16_t status = check.load(p.def.record); status != 0)
    return source.error(at, "a form the screens accept; " + p.def.name + " is refused: " +
                                std::string(screen::form_error_text(status)));
  return std::nullopt;
}

}  // namespace

// Stops at the first error. Forms finished before it stay in out, so the caller must look at the
// result before using them.
std::optional<SourceError> parse_forms(const Source& source, std::vector<FormDef>& out) {
  out.clear();
  std::optional<PendingForm> form;
  bool in_picture = false;
  // Points into source.lines, which is not changed while parsing, so the pointer stays good until
  // the form is closed.
  const SourceLine* form_line = nullptr;
  std::map<std::string, int> names;
  // Finishes the open form, if there is one, and moves it to out. It runs before a new form starts
  // and once more after the last line, because a form has no closing line of its own.
  auto close = [&](const SourceLine& at) -> std::optional<SourceError> {
    if (!form) return std::nullopt;
    if (auto bad = finish_form(source, *form, *form_line)) return bad;
    (void)at;
    out.push_back(std::move(form->def));
    form.reset();
    return std::nullopt;
  };
  for (const SourceLine& line : source.lines) {
    std::string_view s = line.text;
    // Picture lines are handled before comments and blank lines are skipped. Inside a picture an
    // empty line or one beginning with '#' is therefore an error; an empty screen row is written
    // as a lone '|'.
    if (in_picture) {
      if (s == "end") {
        in_picture = false;
        continue;
      }
      if (s.empty() || s.front() != '|') return source.error(line, "a picture line beginning with '|', or \"end\"");
      std::string row(s.substr(1));
      if (row.find('\t') != std::string::npos) return source.error(line, "blanks, not tabs, in a picture");
      // The bar takes column 0, which leaves columns 1 to 79 for the text.
      if (row.size() > static_cast<std::size_t>(kColumns - 1)) return source.error(line, "a picture line of at most 79 characters");
      const int screen_row = form->first_row + static_cast<int>(form->picture.size());
      // With the first row at 4, the 21st picture line falls on row 24, the last on the screen,
      // and a 22nd would be row 25 and is refused.
      if (screen_row >= kRows) return source.error(line, "a picture that ends above screen row 25");
      // Written as c + 1 < size because size - 1 would wrap round for an empty row.
      for (std::size_t c = 0; c + 1 < row.size(); ++c) {
        if (row[c] != '@' || !std::isalnum(static_cast<unsigned char>(row[c + 1]))) continue;
        // Position c in the row is screen column c + 1, as the bar was cut off. In "|  Code: @a"
        // the '@' is at position 8, so the field starts in column 9.
        if (!form->marks.emplace(row[c + 1], std::make_pair(screen_row, static_cast<int>(c) + 1)).second)
          return source.error(line, std::string("one mark @") + row[c + 1] + " in the picture");
        // Both characters become blanks so that the mark is not stored as screen text, while the
        // text after it keeps its column.
        row[c] = row[c + 1] = ' ';
      }
      form->picture.push_back(std::move(row));
      continue;
    }
    if (is_comment_or_blank(s)) continue;
    Words words;
    if (auto bad = split_words(s, words)) return source.error(line, *bad);
    // The conditional gives a temporary string, which the reference keeps alive to the end of the
    // loop pass. An empty word matches none of the keywords and ends in the last error below.
    const std::string& what = words.positional.empty() ? std::string() : words.positional[0];
    if (what == "form") {
      if (auto bad = close(line)) return bad;
      if (words.positional.size() != 2 || words.positional[1].empty() || words.positional[1].size() > 6)
        return source.error(line, "\"form NAME\" with a name of up to 6 characters");
      if (auto bad = unknown_name(words, {"volume", "database"}))
        return source.error(line, "volume= or database=, not " + *bad + "=");
      form.emplace();
      form->def.name = words.positional[1];
      form->def.line_number = line.number;
      form_line = &line;
      if (const auto* v = words.find("volume")) {
        if (v->size() != 2) return source.error(line, "volume= with a two-character record code");
        form->def.volume_code = *v;
      }
      if (const auto* d = words.find("database")) {
        if (d->empty() || d->size() > 10) return source.error(line, "database= with a name of up to 10 characters");
        form->def.database = *d;
      }
      if (form->def.volume_code.empty() != form->def.database.empty())
        return source.error(line, "volume= and database= together, for a form kept in VOLUME.SYS");
      // The name alone need not be unique: MAIN may occur for several databases. The key joins all
      // three parts, such as "MAIN/02/DEMO", or "MAIN//" for a form without a database.
      if (!names.emplace(form->def.name + "/" + form->def.volume_code + "/" + form->def.database, line.number).second)
        return source.error(line, "a form name not used before (" + form->def.name + " is a repeat)");
      continue;
    }
    if (!form) return source.error(line, "\"form NAME\" before the form's lines");
    if (what == "key") {
      if (words.positional.size() < 2 || words.positional.size() > 4 || !words.named.empty())
        return source.error(line, "\"key N LABEL HELP-ID\" with N from 1 to 10");
      auto n = parse_number(words.positional[1], 1, 10);
      if (!n) return source.error(line, "a function key number from 1 to 10");
      std::string label = words.positional.size() > 2 ? words.positional[2] : "";
      std::string help = words.positional.size() > 3 ? words.positional[3] : "";
      if (label.size() > 12) return source.error(line, "a key label of at most 12 characters");
      if (help.size() > 6) return source.error(line, "a help identifier of at most 6 characters");
      form->keys[*n - 1] = {label, help};
    } else if (what == "picture") {
      if (!form->picture.empty()) return source.error(line, "one picture for form " + form->def.name);
      if (words.positional.size() > 2 || !words.named.empty()) return source.error(line, "\"picture\" or \"picture ROW\"");
      if (words.positional.size() == 2) {
        auto row = parse_number(words.positional[1], 0, kRows - 1);
        if (!row) return source.error(line, "a first picture row from 0 to 24");
        form->first_row = static_cast<int>(*row);
      }
      in_picture = true;
    } else if (what == "field") {
      screen::FieldSpec field;
      if (auto bad = parse_field(words, *form, field)) return source.error(line, *bad);
      form->fields.push_back(std::move(field));
    } else {
      return source.error(line, "a \"form\", \"key\", \"picture\" or \"field\" line");
    }
  }
  // The source ran out inside a picture, so there is no current line to blame; the error gives the
  // count of lines, which is the last one.
  if (in_picture) return SourceError{source.name, static_cast<int>(source.lines.size()), "\"end\" after the picture"};
  if (form) {
    if (auto bad = close(*form_line)) return bad;
  }
  return std::nullopt;
}

std::vector<Record> control_records(const std::vector<FormDef>& forms) {
  std::vector<Record> records;
  for (const FormDef& f : forms) {
    Record r;
    r.bytes = f.record;
    // The key is read from the finished record, not from FormDef::name, so key and record hold the
    // same name bytes.
    r.key = std::string(bytes::raw_text(r.bytes, screen::form_rec::name));
    records.push_back(std::move(r));
  }
  return records;
}

FileShape control_file_shape() {
  // The key width of 6 is the limit parse_forms sets on a form name; the two must change together.
  return {6, static_cast<int>(screen::form_rec::kBufferSize), static_cast<int>(screen::form_rec::kText + 1), {}};
}

// Writes source that parse_forms can read. Text is drawn on a grid first, marks are then set into
// blank cells of it, and only after that are the picture and the field lines written, as each
// field line depends on whether its mark found room.
std::string dump_form(std::span<const std::uint8_t> form_record, std::string_view volume_code,
                      std::string_view database) {
  screen::Form form;
  std::string out;
  if (std::int16_t status = form.load(form_record); status != 0) {
    return "# a form record the screens refuse: " + std::string(screen::form_error_text(status)) + "\n";
  }
  out += "\nform " + quote(bytes::text(form.buffer(), screen::form_rec::name));
  if (!volume_code.empty()) out += " volume=" + quote(volume_code) + " database=" + quote(database);
  out += "\n";
  for (int k = 1; k <= 10; ++k) {
    std::string label(bytes::text(form.buffer(), screen::form_rec::key_label(k)));
    std::string help(bytes::text(form.buffer(), screen::form_rec::key_help(k)));
    if (label.empty() && help.empty()) continue;
    // The label is written even when it is empty, because the help identifier is read by its
    // position as the fourth word of the line.
    out += "key " + std::to_string(k) + " " + quoted(label);
    if (!help.empty()) out += " " + quote(help);
    out += "\n";
  }
  auto text = form.text();
  std::vector<std::string> grid =
      render_positioned_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  // Fields are named by their order in the record, not by the names of the source they came from,
  // which the record does not hold. There are 62 such names, hence the limit in the loops below.
  const char* names = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::vector<bool> marked(static_cast<std::size_t>(form.field_count()), false);
  for (int i = 0; i < form.field_count() && i < 62; ++i) {
    screen::FieldDescriptor f = form.field(i);
    int row = f.row(), column = f.column();
    // A mark needs two blank cells and may not stand in column 0, where the bar is. Marks already
    // set count as text, so a field whose cells overlap an earlier mark gets none and is written
    // with at= instead.
    if (row < kRows && column + 1 < kColumns && grid[row][column] == ' ' && grid[row][column + 1] == ' ' && column > 0) {
      grid[row][column] = '@';
      grid[row][column + 1] = names[i];
      marked[i] = true;
    }
  }
  // Rows are measured after the marks are set, so a row holding nothing but a mark is still part
  // of the picture. Blank rows between first and last are written too, as each line's row follows
  // from its position.
  int first = -1, last = -1;
  for (int row = 0; row < kRows; ++row) {
    bool blank = grid[row].find_first_not_of(' ') == std::string::npos;
    if (!blank) {
      if (first < 0) first = row;
      last = row;
    }
  }
  if (first >= 0) {
    out += "picture " + std::to_string(first) + "\n";
    for (int row = first; row <= last; ++row) {
      const std::string line = bytes::trimmed(std::string_view(grid[row]).substr(1));
      // Column 0 is the bar itself: a form that writes there cannot be shown this way.
      out += "|" + line + "\n";
    }
    out += "end\n";
  }
  for (int i = 0; i < form.field_count(); ++i) {
    screen::FieldDescriptor f = form.field(i);
    out += std::string("field ") + (i < 62 ? names[i] : '?');
    if (!f.title().empty()) out += " title=" + quote(f.title());
    std::string help(bytes::text(f.bytes(), screen::field_desc::help_id));
    if (!help.empty()) out += " help=" + quote(help);
    out += " type=" + type_name(f.type());
    if (f.record_number() != 0) out += " record=" + std::to_string(f.record_number());
    out += " length=" + std::to_string(f.length());
    if (f.width_byte() != f.length()) out += " width=" + std::to_string(f.width_byte());
    if (f.lines() != 1) out += " lines=" + std::to_string(f.lines());
    if (f.mode() != 1) out += " mode=" + std::to_string(f.mode());
    out += " offset=" + std::to_string(f.value_offset());
    // The names cover codes 0 to 7 only; the test keeps the index inside kChecks, and higher codes
    // are written as numbers.
    if (f.check_kind() != 0)
      out += " check=" + (f.check_kind() < 8 ? std::string(kChecks[f.check_kind()]) : std::to_string(f.check_kind()));
    if (f.has_default()) {
      auto d = f.default_value();
      out += " default=" + quoted(std::string_view(reinterpret_cast<const char*>(d.data()), d.size()));
    }
    if (f.check_kind() < 8 && f.is_lookup()) {
      screen::LookupSpec l = f.lookup();
      out += " file=" + quote(l.file);
      if (!l.prefix.empty()) out += " prefix=" + quote(l.prefix);
      out += " desc=" + std::to_string(l.description_offset) + "," + std::to_string(l.description_length) + "," +
             std::to_string(l.description_row) + "," + std::to_string(l.description_column);
    } else if (f.check_kind() < 8 && f.check() == screen::kCheckList) {
      out += " values=" + quoted(f.value_list());
    } else if (f.check_kind() < 8 && f.check() == screen::kCheckRange) {
      out += " least=" + number_text(f.range_least()) + " greatest=" + number_text(f.range_greatest());
    }
    if (!marked[i]) out += " at=" + std::to_string(f.row()) + "," + std::to_string(f.column());
    out += "\n";
  }
  return out;
}

// The forms are dumped without a volume code, so their form lines carry neither volume= nor
// database=.
std::string dump_control(const std::vector<Record>& records) {
  std::string out = "# CONTROL.SYS: entry forms (picture, '@x' marks, one line a field)\n";
  for (const Record& r : records) out += dump_form(r.bytes);
  return out;
}

}  // namespace mkinstall
