// Printing the code lists.
#include "records/codes/code_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "layouts/code_file_layout.h"
#include "platform/bytes/text.h"
#include "platform/terminal/keys.h"
#include "records/codes/table_form.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_record.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Prints code tables as paged lists. print_code_list asks for one table or all and for the
// destination, then hands over to print_codes or to print_all_codes, which calls print_codes table
// by table. print_codes reads the code file forward from the table's prefix and formats each
// record into lines, which a ListWriter counts and breaks into pages. A stop travels back as 0
// through both functions, so no further table is begun.
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kDateColumn = 10;
constexpr std::size_t kCentre = 45;
constexpr std::size_t kPageColumn = 70;
constexpr std::size_t kPageNumberColumn = 76;
constexpr int kHeadingLines = 3;
constexpr int kLongEntryLines = 10;

constexpr const char* kMonthAbbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Text longer than 255 characters is cut. The arguments go to a C variadic function, so strings
// must be passed as c_str() and the types must match the format.
template <class... Args>
std::string line_of(const char* format, const Args&... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Writes over what is there and keeps the line's length: text that would run past the end is cut,
// and a column past the end writes nothing.
void place(std::string& line, std::size_t column, std::string_view text) {
  if (column >= line.size()) return;
  text = text.substr(0, line.size() - column);
  line.replace(column, text.size(), text);
}

// A text of 20 characters starts at 45 - 10 = 35; one of 90 or more starts at 0.
void place_centred(std::string& line, std::string_view text) {
  const std::size_t half = text.size() / 2;
  place(line, half < kCentre ? kCentre - half : 0, text);
}

// Counts the lines of the current page and begins new pages for one table. It keeps references to
// the output, table and heading, which must outlive it. A new writer starts again at page 1, so
// each table has its own page numbers.
class ListWriter {
 public:
  ListWriter(CodeListOutput& output, const CodeTable& table, const ListHeading& heading, bool eject)
      : output_(output), table_(table), heading_(heading), eject_(eject),
        page_length_(output.to_screen() ? kScreenPageLines : kPrinterPageLines) {}

  // Room for an entry of that many lines, on a new page when the page is full.
  void make_room(int lines) {
    // The three heading lines count too, so one-line entries fill a printer page with 59 - 3 = 56
    // codes and a screen page with 17. Page 0 means nothing is written yet, which forces the first
    // heading.
    if (page_ == 0 || line_ + lines > page_length_) new_page();
  }
  void write(const std::string& text) {
    output_.write_line(bytes::trimmed(text));
    ++line_;
  }
  void new_page() {
    // A page is ended only when another begins, so the last one is not ended here. eject_ does the
    // same for the page left by the table before.
    if (page_ > 0 || eject_) output_.end_page();
    ++page_;
    line_ = 0;
    std::string first(kLineWidth, ' ');
    place(first, kDateColumn, heading_.date);
    const std::string title = table_.title.find("Codes") != std::string::npos ? table_.title : table_.title + " Codes";
    place_centred(first, title);
    // Written after the title, so that the page number wins where a long title reaches column 70.
    place(first, kPageColumn, "Page: ");
    place(first, kPageNumberColumn, line_of("%2d", page_));
    write(first);
    std::string second(kLineWidth, ' ');
    place_centred(second, heading_.database_line);
    write(second);
    write(std::string(10, ' ') + std::string(70, '-'));
  }

 private:
  CodeListOutput& output_;
  const CodeTable& table_;
  const ListHeading& heading_;
  bool eject_;
  int page_length_;
  int page_ = 0;
  int line_ = 0;
};

std::string field_text(const std::vector<std::uint8_t>& rec, bytes::Field f) {
  return std::string(bytes::c_text(rec, f));
}

void write_rep(ListWriter& w, const std::vector<std::uint8_t>& rec, const std::string& code, bool company_database) {
  namespace r = rep_code_rec;
  const std::string description = field_text(rec, code_file::description);
  w.write(line_of("          %s %20.20s Outside Line: %10.10s", code.c_str(), description.c_str(),
                  field_text(rec, r::outside_line).c_str()));
  w.write(line_of("              Alt Phone No: %s Prefix: %20.20s",
                  screen::show_phone(bytes::raw_text(rec, r::alternate_phone)).c_str(),
                  field_text(rec, r::dial_prefix).c_str()));
  w.write(line_of("                                           Suffix: %15.15s", field_text(rec, r::dial_suffix).c_str()));
  w.write(line_of("              Regional WATS: %15.15s National WATS: %15.15s",
                  field_text(rec, r::regional_wats).c_str(), field_text(rec, r::national_wats).c_str()));
  if (company_database) return;
  w.write(line_of("                      Title: %30.30s", field_text(rec, r::title).c_str()));
  w.write(line_of("                    Company: %30.30s Phone: %s", field_text(rec, r::company).c_str(),
                  screen::show_phone(bytes::raw_text(rec, r::company_phone)).c_str()));
  w.write(line_of("                    Address: %30.30s", field_text(rec, r::address(0)).c_str()));
  for (std::size_t i = 1; i < r::kAddressLines; ++i)
    w.write(line_of("                             %30.30s", field_text(rec, r::address(i)).c_str()));
}

void write_country(ListWriter& w, const std::vector<std::uint8_t>& rec, const std::string& code) {
  w.write(line_of("          %s %20.20s Address Block: %25.25s", code.c_str(),
                  field_text(rec, code_file::description).c_str(),
                  field_text(rec, country_rec::template_line(0)).c_str()));
  for (std::size_t i = 1; i < country_rec::kTemplateLines; ++i) {
    const std::string line = field_text(rec, country_rec::template_line(i));
    if (bytes::trimmed(line).empty()) continue;
    // The 49 blanks put the text under the first template line when the code has two characters:
    // 10 + 2 + 1 + 20 + 16.
    w.write(line_of("%49s%25.25s", "", line.c_str()));
  }
  w.write("");
}

// A key pressed while printing: message 18, where Esc stops the list.
bool user_stops() {
  // The pressed key is read away first, so that it is not left to answer the message.
  if (!screen::ui().keys->key_ready()) return false;
  (void)screen::ui().keys->read_key();
  return screen::message_box(kMsgStopList) == terminal::kEsc;
}

}  // namespace

std::string list_date_text() {
  const terminal::DateTime now = screen::ui().clock != nullptr ? screen::ui().clock->now() : terminal::DateTime{};
  // Without a clock the month may be out of range; the clamp keeps the index inside the twelve
  // names. 3 July 2004 gives 03-Jul-04.
  const int month = std::clamp(now.month, 1, 12);
  return line_of("%02d-%s-%02d", now.day % 100, kMonthAbbreviations[month - 1], now.year % 100);
}

ListHeading list_heading(const CodeDatabase& database) {
  ListHeading h;
  h.date = list_date_text();
  h.database_line = database.company ? std::string(kCompanyListHeading) : database.company_name + " Database";
  return h;
}

int print_codes(int code_file, const CodeTable& table, bool eject, const ListHeading& heading, bool company_database,
                CodeListOutput& output) {
  ListWriter w(output, table, heading, eject);
  // Opens the first page even for a table without codes, which then prints as a heading alone.
  w.make_room(0);
  const std::string prefix(1, table.prefix);
  std::int16_t status = store::start_read(code_file, 0, prefix);
  // Status 4 is let through unreported; the prefix check after the first read then tells whether
  // the table has codes.
  if (status != 4) store::check_io("read", code_file, status);
  std::vector<std::uint8_t> rec(code_file::kBufferSize, 0);
  for (;;) {
    // Zeroed before each read, so that a shorter record keeps nothing of the one before it.
    std::fill(rec.begin(), rec.end(), 0);
    status = store::check_io("read", code_file, store::read_forward(code_file, 0, rec));
    // The codes of a table share its prefix and come in key order, so the first other prefix ends
    // the list.
    if (status != 0 || rec[code_file::kPrefix] != static_cast<std::uint8_t>(table.prefix)) break;
    if (!output.printer_ready() || user_stops() || output.stopped()) return 0;
    const std::string code = std::string(bytes::raw_text(rec, code_file::code)).substr(0, static_cast<std::size_t>(table.code_width));
    if (table.prefix == rep_code_rec::kPrefix) {
      w.make_room(kLongEntryLines);
      write_rep(w, rec, code, company_database);
    } else if (table.prefix == country_rec::kPrefix) {
      w.make_room(kLongEntryLines);
      write_country(w, rec, code);
    } else {
      w.make_room(1);
      w.write(line_of("          %s %20.20s", code.c_str(), field_text(rec, code_file::description).c_str()));
    }
  }
  // The loop asks before a code, not after it; this catches an output stopped while the last entry
  // was written.
  return output.stopped() ? 0 : 1;
}

int print_all_codes(int code_file, const CodeDatabase& database, CodeListOutput& output) {
  // Made once, so that a run past midnight keeps one date.
  const ListHeading heading = list_heading(database);
  bool first = true;
  for (int n = 0; n <= kLastUserTable; ++n) {
    const CodeTable table = code_table(database, n);
    if (!table.valid()) continue;
    if (print_codes(code_file, table, !first, heading, database.company, output) == 0) return 0;
    // Cleared only after a table was printed, so tables skipped at the start do not cause an empty
    // page.
    first = false;
  }
  return 1;
}

void print_code_list(int control_file, int code_file, const CodeDatabase& database, const CodeTable& table) {
  CodeTable choice_form;
  choice_form.form = std::string(kChoiceForm);
  if (load_table_form(control_file, choice_form) != 0) return;
  screen::draw_form();
  const screen::Form& form = screen::form_buffer();
  if (form.field_count() == 0) return;
  std::vector<std::uint8_t> answer(16, ' ');
  answer[0] = '1';
  screen::RecordPointers pointers{answer};
  const screen::FieldDescriptor field = form.field(0);
  for (;;) {
    const terminal::Key key = screen::edit_field(field, pointers, field.row(), field.column());
    if (key == terminal::kEsc || key == terminal::kF10) return;
    if (key == terminal::kEnter && (answer[0] == '1' || answer[0] == '2')) break;
  }
  std::unique_ptr<CodeListOutput> output = choose_code_list_output();
  if (!output) return;
  const bool to_screen = output->to_screen();
  if (!to_screen) {
    const screen::Attributes& c = screen::ui().colours;
    screen::ui().cells->clear({22, 0, 2, terminal::kScreenColumns}, c.fill());
    screen::show_message_at(22, 2, c.on_fill(c.message), kMsgPrinting);
  }
  if (answer[0] == '2') {
    (void)print_all_codes(code_file, database, *output);
  } else {
    (void)print_codes(code_file, table, false, list_heading(database), database.company, *output);
  }
  // Closed before the message rows are cleared, so the message stays up until the output is
  // finished.
  output->close();
  if (!to_screen) {
    const screen::Attributes& c = screen::ui().colours;
    screen::ui().cells->clear({22, 0, 2, terminal::kScreenColumns}, c.fill());
  }
}

}  // namespace records
