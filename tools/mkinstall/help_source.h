// HELP.SYS from its source, and back.
//
// Source: each page begins with a line "page ID", optionally with "prev=ID" and "next=ID" naming
// the pages that PgUp and PgDn show. The page's text follows, one screen line a source line, each
// beginning with '|': the character after the bar stands in screen column 1, so indenting the text
// indents it on the screen. The first text line is screen row 4, and a page holds at most 17 lines
// (rows 4 to 20, the help area of an unframed screen) of at most 78 characters. Lines that are
// blank or begin with '#' are comments. Every page named as a previous or next page must exist.
//
// The record is that of layouts/help_layout.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layouts/help_layout.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

namespace help_rec = screen::help_rec;

struct HelpPage {
  std::string id, previous, next;
  std::vector<std::string> lines;  // screen columns from 1
  int line_number = 0;             // of the page line in its source
};

std::optional<SourceError> parse_help(const Source& source, std::vector<HelpPage>& out);
std::vector<Record> help_records(const std::vector<HelpPage>& pages);
FileShape help_file_shape();
std::string dump_help(const std::vector<Record>& records);

// Text drawn by Esc-column-row moves (help pages and form texts) laid out on a 25 x 80 grid.
std::vector<std::string> render_positioned_text(std::string_view text);
// The text that draws the given rows: each non-blank line from its first non-blank character,
// with a move in front; first_row is the row of lines[0], column_base the column of lines[i][0].
std::string positioned_text(const std::vector<std::string>& lines, int first_row, int column_base);

}  // namespace mkinstall
