// The demo form; see demo_form.h.
#include "demo_form.h"

#include <string>

#include "screen/editor/field_value.h"
#include "screen/editor/form_record.h"

namespace formdemo {
namespace {

using screen::FieldSpec;

// Esc, column, row: moves the writing place of a form text.
std::string at(int column, int row) {
  // Column and row go in as raw bytes, not digits: at(4, 5) is the three bytes 1B 04 05. The
  // column comes first here, while box takes the row first.
  return std::string{'\x1b', static_cast<char>(column), static_cast<char>(row)};
}

// A single-line box from (top, left) to (bottom, right).
std::string box(int top, int left, int bottom, int right) {
  // The corners take two of the columns: box(4, 1, 20, 78) has 76 line characters between columns
  // 1 and 78. right must be greater than left, or the count goes negative and turns into a huge
  // size.
  const std::string across(static_cast<std::size_t>(right - left - 1), '\xC4');
  std::string text = at(left, top) + '\xDA' + across + '\xBF';
  for (int row = top + 1; row < bottom; ++row) text += at(left, row) + '\xB3' + at(right, row) + '\xB3';
  return text + at(left, bottom) + '\xC0' + across + '\xD9';
}

FieldSpec field(const char* title, int row, int type, int length, int width, int offset) {
  FieldSpec f;
  f.title = title;
  f.help_id = "FL-001";
  f.row = row;
  f.column = 22;
  f.type = type;
  f.length = length;
  f.width = width;
  f.value_offset = offset;
  return f;
}

}  // namespace

// The prompts are part of the form's text and the fields are added to the writer separately; both
// take their row from the same Line, so a prompt and its field move together.
std::vector<std::uint8_t> demo_form_record() {
  using namespace screen::field_type;
  struct Line {
    const char* prompt;
    FieldSpec spec;
  };
  FieldSpec state = field("State", 9, kCodedUpper, 2, 2, 70);
  state.check_kind = screen::kCheckList;
  state.value_list = "/NY/CA/TX/IL/";
  FieldSpec amount = field("Amount", 13, kDollar, 7, 2, 100);
  FieldSpec count = field("Visits", 14, kInteger, 4, 0, 110);
  FieldSpec notes = field("Notes", 16, screen::kTypeLinesWindow, 40, 40, 200);
  // Three lines of 40 from offset 200 reach 320, where Groups begins; more lines would need the
  // later offsets moved and kRecordSize checked.
  notes.lines = 3;
  FieldSpec groups = field("Groups", 17, kAlphaUpper, 4, 4, 320);
  groups.lines = 3;
  count.check_kind = screen::kCheckRange;
  count.least = 0;
  count.greatest = 500;
  // Each Line holds a copy of its FieldSpec, so state, amount, count, notes and groups must have
  // their extra settings before this point.
  const Line lines[] = {
      {"Name", field("Name", 6, kAlpha, 30, 40, 0)},
      {"Company", field("Company", 7, kAlphaUpper, 25, 25, 40)},
      {"Postal code", field("Postal code", 8, kZoned, 10, 10, 75)},
      {"State", state},
      {"Phone", field("Phone", 10, kPhone, 14, 20, 120)},
      {"Next call", field("Next call", 11, kDate, 8, 8, 140)},
      {"Call time", field("Call time", 12, kTime, 4, 4, 150)},
      {"Amount", amount},
      {"Visits", count},
      {"Active (Y/N)", field("Active", 15, kLogical, 1, 1, 155)},
      {"Notes", notes},
      {"Groups", groups},
  };
  // The blank after \x10 also ends the escape: without it the C of Contact would be read as
  // another hex digit.
  std::string text = box(4, 1, 20, 78) + at(4, 5) + "\x10 Contact card";
  // Prompts start at column 4 and fields at 22, which leaves 18 columns; the longest prompt,
  // "Active (Y/N)", takes 12.
  for (const Line& line : lines) text += at(4, line.spec.row) + line.prompt;
  text += at(4, 18) + "Tab, arrows, Enter move; F10 shows the record; Esc ends.";

  screen::FormWriter writer("DEMOFM", text);
  writer.set_key(1, "Help", "FK-001");
  writer.set_key(2, "Clear", "FK-002");
  writer.set_key(10, "Show record", "FK-010");
  for (const Line& line : lines) writer.add_field(line.spec);
  return writer.record();
}

}  // namespace formdemo
