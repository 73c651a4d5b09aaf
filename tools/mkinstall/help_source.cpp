// HELP.SYS source, records and dump; see help_source.h.
#include "tools/mkinstall/help_source.h"

#include <map>
#include <set>

#include "platform/bytes/record_bytes.h"
#include "platform/bytes/text.h"

namespace mkinstall {
namespace {

// Turns help page source into HELP.SYS records and back, and holds the positioned text format that
// the entry forms share. In that format this byte is followed by a column byte and a row byte, and
// the characters after them run on from that place. parse_help collects and checks the pages, and
// help_records stores their lines through positioned_text. dump_help draws the stored text with
// render_positioned_text and cuts the page area out of the grid.
constexpr char kMove = 27;
constexpr int kRows = 25;
constexpr int kColumns = 80;

// Accepts codes 33 to 126, that is printable ASCII without the blank, since a blank could not be
// told from padding.
bool valid_id(std::string_view id) {
  return !id.empty() && id.size() <= help_rec::kIdWidth &&
         std::all_of(id.begin(), id.end(), [](char c) { return c > 32 && c < 127; });
}

}  // namespace

// Draws positioned text on a blank screen of 25 rows by 80 columns. The bytes 27, 3, 4, 'A', 'B'
// put A at row 4, column 3 and B beside it.
std::vector<std::string> render_positioned_text(std::string_view text) {
  std::vector<std::string> grid(kRows, std::string(kColumns, ' '));
  int row = 0, column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A move counts only when both of its bytes are there; a move byte too near the end is drawn
    // like any other character.
    if (text[i] == kMove && i + 2 < text.size()) {
      column = static_cast<unsigned char>(text[i + 1]);
      row = static_cast<unsigned char>(text[i + 2]);
      i += 2;
      continue;
    }
    // Characters off the screen are dropped but still advance the column. Text does not wrap to
    // the next row, and bad coordinates cannot write outside the grid.
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns) grid[row][column] = text[i];
    ++column;
  }
  return grid;
}

// Writes one move and one run of text for each line that is not blank. Leading blanks go into the
// column and inner blanks stay in the text. With first_row 4 and column_base 1, the second line "
// Code" becomes 27, 3, 5 and "Code".
std::string positioned_text(const std::vector<std::string>& lines, int first_row, int column_base) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = bytes::trimmed(lines[i]);
    std::size_t first = line.find_first_not_of(' ');
    // A blank line takes no bytes, but it still counts in i, so the lines below it keep their
    // rows.
    if (first == std::string::npos) continue;
    text += kMove;
    text += static_cast<char>(column_base + static_cast<int>(first));
    text += static_cast<char>(first_row + static_cast<int>(i));
    text += line.substr(first);
  }
  return text;
}

// Text lines belong to the latest page line, so the page is put into out before its text is read.
std::optional<SourceError> parse_help(const Source& source, std::vector<HelpPage>& out) {
  out.clear();
  std::map<std::string, int> seen;
  for (const SourceLine& line : source.lines) {
    std::string_view s = line.text;
    if (!s.empty() && s.front() == '|') {
      if (out.empty()) return source.error(line, "a \"page ID\" line before the first text line");
      HelpPage& page = out.back();
      std::string text(s.substr(1));
      if (text.find('\t') != std::string::npos) return source.error(line, "blanks, not tabs, in a help line");
      if (static_cast<int>(bytes::trimmed(text).size()) > help_rec::kLineWidth)
        return source.error(line, "a help line of at most " + std::to_string(help_rec::kLineWidth) + " characters");
      if (static_cast<int>(page.lines.size()) >= help_rec::kLines)
        return source.error(line, "at most " + std::to_string(help_rec::kLines) + " lines on page " + page.id);
      page.lines.push_back(bytes::trimmed(std::move(text)));
      continue;
    }
    if (is_comment_or_blank(s)) continue;
    Words words;
    if (auto bad = split_words(s, words)) return source.error(line, *bad);
    if (words.positional.size() != 2 || words.positional[0] != "page" || !valid_id(words.positional[1]))
      return source.error(line, "\"page ID\" (an identifier of up to 6 characters) or a text line beginning with '|'");
    if (auto name = unknown_name(words, {"prev", "next"})) return source.error(line, "prev= or next=, not " + *name + "=");
    HelpPage page;
    page.id = words.positional[1];
    page.line_number = line.number;
    if (const auto* p = words.find("prev")) page.previous = *p;
    if (const auto* n = words.find("next")) page.next = *n;
    for (const std::string* link : {&page.previous, &page.next})
      if (!link->empty() && !valid_id(*link)) return source.error(line, "a page identifier of up to 6 characters");
    if (!seen.emplace(page.id, line.number).second)
      return source.error(line, "a page identifier not used before (" + page.id + " is a repeat)");
    out.push_back(std::move(page));
  }
  // Links are checked only when all pages are known, because next= usually names a page further
  // down. The error points to the line of the page that holds the link.
  for (const HelpPage& page : out)
    for (const std::string* link : {&page.previous, &page.next})
      if (!link->empty() && !seen.count(*link))
        return SourceError{source.name, page.line_number, "a page named " + *link + " (linked from " + page.id + ")"};
  // Blank lines at the end of a page leave nothing in the record, so they are dropped; those
  // between text lines stay, as they set the rows.
  for (auto& page : out)
    while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
  return std::nullopt;
}

std::vector<Record> help_records(const std::vector<HelpPage>& pages) {
  std::vector<Record> records;
  for (const HelpPage& page : pages) {
    std::string text = positioned_text(page.lines, help_rec::kFirstRow, help_rec::kFirstColumn);
    // A page without text still gets a single move to its first place, so the stored text is never
    // empty.
    if (text.empty()) text = {kMove, static_cast<char>(help_rec::kFirstColumn), static_cast<char>(help_rec::kFirstRow)};
    Record r;
    // The extra byte stays zero and ends the text. The vector has its full size before the fields
    // and the text are copied in, as neither copy makes it grow.
    r.bytes.assign(help_rec::kText + text.size() + 1, 0);
    bytes::set_text(r.bytes, help_rec::id, page.id);
    bytes::set_text(r.bytes, help_rec::previous, page.previous);
    bytes::set_text(r.bytes, help_rec::next, page.next);
    std::copy(text.begin(), text.end(), r.bytes.begin() + help_rec::kText);
    finish_record(r.bytes);
    r.key = std::string(bytes::raw_text(r.bytes, help_rec::id));
    records.push_back(std::move(r));
  }
  return records;
}

FileShape help_file_shape() {
  // The kText + 4 is the shortest record help_records makes: three bytes for a lone move and one
  // for the closing zero.
  return {static_cast<int>(help_rec::kIdWidth), help_rec::kMaximumLength, static_cast<int>(help_rec::kText + 4), {}};
}

std::string dump_help(const std::vector<Record>& records) {
  std::string out = "# HELP.SYS: \"page ID prev= next=\", then the page, '|' standing in screen column 0\n";
  for (const Record& r : records) {
    auto field = [&](bytes::Field f) { return std::string(bytes::text(r.bytes, f)); };
    out += "\npage " + quote(field(help_rec::id));
    if (auto p = field(help_rec::previous); !p.empty()) out += " prev=" + quote(p);
    if (auto n = field(help_rec::next); !n.empty()) out += " next=" + quote(n);
    out += "\n";
    std::string_view text = bytes::c_text(r.bytes, {help_rec::kText, r.bytes.size() - help_rec::kText});
    std::vector<std::string> grid = render_positioned_text(text);
    // Starts at the last row of the page area and goes up past blank rows, so a page without text
    // is written as its page line alone.
    int last = help_rec::kFirstRow + help_rec::kLines - 1;
    while (last >= help_rec::kFirstRow && bytes::trimmed(grid[last]).empty()) --last;
    for (int row = help_rec::kFirstRow; row <= last; ++row)
      out += "|" + bytes::trimmed(grid[row].substr(help_rec::kFirstColumn, help_rec::kLineWidth)) + "\n";
  }
  return out;
}

}  // namespace mkinstall
