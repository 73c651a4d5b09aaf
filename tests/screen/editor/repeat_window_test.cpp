// The repeating-field window: placement and key line, editing the occurrences, deleting and
// inserting them, the keys that move and leave, code lookups beside each occurrence, and fields
// whose occurrences run past their record.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_values.h"
#include "screen/output/wait_key.h"
#include "store/record_file.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using terminal::Key;

constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr int kFieldRow = 12;
constexpr int kOffset = 100;

class RepeatWindowTest : public EditorFixture {
 protected:
  // A text field of `length` repeated `lines` times at (12, column), value at offset 100.
  FieldSpec codes(int length = 4, int lines = 3, int column = 10) {
    FieldSpec f = editor_test::text_field(kFieldRow, column, length, kOffset, 1);
    f.title = "Codes";
    f.lines = lines;
    return f;
  }
  void load(const FieldSpec& field) {
    FormWriter writer("REPTFM", "\x1b\x02\x05" "Groups");
    writer.set_key(1, "Help", "FK-001");
    writer.set_key(7, "Lookup", "FK-007");
    writer.set_key(10, "Save", "FK-010");
    writer.add_field(field);
    ASSERT_EQ(form_buffer().load(writer.record()), 0);
    draw_form();
  }
  Key run(std::initializer_list<Key> typed = {}) {
    keys().push(typed);
    const FieldDescriptor field = form_buffer().field(0);
    return repeat_window(field, records_, field.row(), field.column());
  }
  void set_occurrences(const std::vector<std::string>& values, std::size_t width = 4) {
    for (std::size_t k = 0; k < values.size(); ++k) set_value(0, kOffset + k * width, values[k]);
  }
  std::vector<std::string> occurrences(int count = 3, std::size_t width = 4) const {
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) {
      std::string v = value(0, kOffset + static_cast<std::size_t>(k) * width, width);
      out.push_back(v.erase(v.find_last_not_of(' ') + 1));
    }
    return out;
  }
  // Captures what the window shows when the script gets here.
  void capture(std::function<void()> look) { keys().push_action(std::move(look)); }
};

using Values = std::vector<std::string>;

TEST_F(RepeatWindowTest, TheWindowStandsOppositeTheFieldWithItsKeyLine) {
  load(codes());
  set_occurrences({"AA", "BB"});
  show_values(0, kToLastField, records_);
  show_clock();
  std::vector<std::string> before;
  for (int r = 0; r < terminal::kScreenRows; ++r) before.push_back(kit().row(r));

  char corner = 0;
  std::string title, lines, f2, f4, f7, f10;
  capture([&] {
    corner = kit().ch(3, 40);
    title = kit().row(3);
    lines = kit().text(4, 42, 4) + kit().text(5, 42, 4) + kit().text(6, 42, 4);
    f2 = kit().text(22, 17, 15);
    f4 = kit().text(22, 47, 15);
    f7 = kit().text(23, 17, 15);
    f10 = kit().text(23, 62, 15);
  });
  EXPECT_EQ(run({terminal::kEsc}), terminal::kEnter);
  EXPECT_EQ(corner, kTopLeft);  // a field left of column 40: the inside starts at 42
  EXPECT_NE(title.find("Codes"), std::string::npos);
  EXPECT_EQ(lines, "AA__BB      ");  // the first occurrence is being edited
  EXPECT_EQ(f2, "F2 Delete Field");
  EXPECT_EQ(f4, "F4 Insert Field");
  EXPECT_EQ(f7, "F7             ");
  EXPECT_EQ(f10, "F10 Exit       ");

  std::vector<std::string> after;
  for (int r = 0; r < terminal::kScreenRows; ++r) after.push_back(kit().row(r));
  EXPECT_EQ(after, before);
  EXPECT_EQ(form_buffer().label(7).substr(0, 6), "Lookup");
  EXPECT_EQ(form_buffer().key_help_id(7), "FK-007");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, PlacementByTheFieldsColumnAndWidth) {
  struct Case {
    int length;
    int column;
    int left_frame;   // the top left corner's column
    int right_frame;  // the top right corner's column
  };
  const Case cases[] = {
      {4, 10, 40, 48},   // width 5 (the title): inside 42 to 46
      {4, 50, 1, 9},     // right of column 39: inside from 3
      {60, 10, 15, 78},  // moved left so that the frame ends at column 78
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length * 100 + c.column);
    load(codes(c.length, 2, c.column));
    char left = 0, right = 0;
    capture([&] {
      left = kit().ch(3, c.left_frame);
      right = kit().ch(3, c.right_frame);
    });
    run({terminal::kEsc});
    EXPECT_EQ(left, kTopLeft);
    EXPECT_EQ(right, kTopRight);
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, OccurrencesAreEditedOneALineAndShownAtTheFieldAfterwards) {
  load(codes());
  keys().push_text("ab");
  keys().push(terminal::kEnter);
  keys().push_text("cd");
  keys().push(terminal::kEnter);
  keys().push_text("efgh");  // the last character ends as Enter: past the last comes the first
  keys().push_text("X");
  EXPECT_EQ(run({terminal::kEsc}), terminal::kEnter);
  EXPECT_EQ(occurrences(), (Values{"XB", "CD", "EFGH"}));
  EXPECT_EQ(kit().text(kFieldRow, 10, 4), "XB  ");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, F2DeletesAndF4InsertsOccurrences) {
  struct Case {
    const char* name;
    Values before;
    std::vector<Key> keys;
    Values after;
  };
  const Case cases[] = {
      {"deleting the only filled occurrence empties them all", {"AA"}, {terminal::kF2}, {"", "", ""}},
      {"later occurrences move up", {"AA", "BB", "CC"}, {terminal::kDown, terminal::kF2}, {"AA", "CC", ""}},
      {"inserting into a full field drops its last", {"AA", "BB", "CC"}, {terminal::kF4}, {"", "AA", "BB"}},
      {"inserting before the last", {"AA", "BB", "CC"}, {terminal::kEnd, terminal::kF4}, {"AA", "BB", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& b : buffers_) b.fill(' ');
    load(codes());
    set_occurrences(c.before);
    for (Key k : c.keys) keys().push(k);
    keys().push(terminal::kEsc);
    EXPECT_EQ(run(), terminal::kEnter);
    EXPECT_EQ(occurrences(), c.after);
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, KeysMoveBetweenOccurrencesAndLeaveAtTheEnds) {
  struct Case {
    std::vector<Key> keys;
    Key answer;
  };
  const Case cases[] = {
      {{terminal::kTab}, terminal::kTab},  // on the first occurrence
      {{terminal::kEsc}, terminal::kEnter},
      {{terminal::kF10}, terminal::kEnter},
      {{terminal::kPgDn}, terminal::kEnter},
      {{terminal::kPgUp}, terminal::kUp},
      {{terminal::kUp}, terminal::kUp},
      {{terminal::kLeft}, terminal::kLeft},
      {{terminal::kShiftTab}, terminal::kShiftTab},
      {{terminal::kDown, terminal::kDown, terminal::kDown}, terminal::kDown},
      {{terminal::kEnd, terminal::kDown}, terminal::kDown},
      {{terminal::kEnd, terminal::kHome, terminal::kUp}, terminal::kUp},
      {{terminal::kDown, terminal::kUp, terminal::kUp}, terminal::kUp},
      {{terminal::kDown, terminal::kTab, terminal::kDown}, terminal::kDown},  // Tab on the second goes on
      {{terminal::kEnter, terminal::kEnter, terminal::kEnter, terminal::kTab}, terminal::kTab},  // round to the first
      {{terminal::kF9, terminal::kF9, terminal::kDown}, terminal::kDown},  // other keys go to the next
  };
  load(codes());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    for (Key k : c.keys) keys().push(k);
    EXPECT_EQ(run(), c.answer);
    EXPECT_EQ(keys().pending(), 0u);
  }
  EXPECT_EQ(occurrences(), (Values{"", "", ""}));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, AScrollingTextIsEditedInItsStoredWidthAndStepsByIt) {
  FieldSpec wide = codes(4, 2);
  wide.width = 8;  // shown in 4 columns on the form, stored in 8
  load(wide);
  set_occurrences({"11112222", "33334444"}, 8);
  std::string first_line;
  char after_window = 0;
  capture([&] {
    first_line = kit().text(4, 42, 8);
    after_window = kit().ch(4, 50);
  });
  keys().push(terminal::kDown);
  keys().push_text("abcdefgh");  // 8 characters fit: no scrolling, no marker
  EXPECT_EQ(run({terminal::kEsc}), terminal::kEnter);
  EXPECT_EQ(first_line, "11112222");
  EXPECT_NE(after_window, '\x10');
  EXPECT_EQ(occurrences(2, 8), (Values{"11112222", "ABCDEFGH"}));
}

TEST_F(RepeatWindowTest, ACodeLookupShowsEachDescriptionBesideItsOccurrence) {
  create("P3.DAT", 3, 40, 40);
  int file = 0;
  ASSERT_EQ(store::open_file(file, "P3.DAT", recmgr::kOpenNormal), 0);
  auto rec = store_test::make_record(40, "1AB", "       Alpha Beta");
  ASSERT_EQ(store::write_record(file, "1AB", rec), 0);
  ASSERT_EQ(store::close_file(file), 0);

  FieldSpec coded = codes(2, 3);
  coded.check_kind = kCheckLookup;
  coded.lookup = {"P3.DAT", "1", 12, 20, 15, 30};
  load(coded);
  set_occurrences({"AB"}, 2);

  std::string first, f7;
  char right = 0;
  capture([&] {
    first = kit().text(4, 42, 14);
    f7 = kit().text(23, 17, 15);
    right = kit().ch(3, 42 + 26 + 1);  // width 5 + room 21 for a 20-character description
  });
  keys().push(terminal::kDown);
  keys().push_text("XY");  // not in the table: refused, edited again
  keys().push(terminal::kEnter);  // Enter at the first column keeps "XY": refused again
  keys().push(terminal::kDel);
  keys().push(terminal::kDel);
  keys().push(terminal::kEnter);  // a blank code passes
  EXPECT_EQ(run({terminal::kEsc}), terminal::kEnter);
  EXPECT_EQ(first, "AB Alpha Beta ");
  EXPECT_EQ(f7, "F7 List        ");
  EXPECT_EQ(right, kTopRight);
  EXPECT_EQ(keys().bells(), 2);
  EXPECT_EQ(occurrences(3, 2), (Values{"AB", "", ""}));
  // Back on the form: the first occurrence and its description at the field's own places.
  EXPECT_EQ(kit().text(kFieldRow, 10, 2), "AB");
  EXPECT_EQ(kit().text(15, 30, 10), "Alpha Beta");
  EXPECT_EQ(form_buffer().label(7).substr(0, 6), "Lookup");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, OnlyOccurrencesInsideTheRecordAreEdited) {
  FieldSpec tail = codes(4, 3);
  tail.value_offset = 194;  // occurrence 0 is bytes 194 to 197; the next would end at 201
  load(tail);
  char below = 0;
  capture([&] { below = kit().ch(5, 40); });  // the bottom frame right under the one line
  keys().push_text("zz");
  keys().push(terminal::kDown);  // after the last occurrence inside
  EXPECT_EQ(run(), terminal::kDown);
  EXPECT_EQ(below, '\xC0');
  EXPECT_EQ(value(0, 194, 6), "ZZ    ");

  FieldSpec past = codes(4, 3);
  past.value_offset = 198;
  load(past);
  std::string notice;
  capture([&] { notice = kit().row(22); });
  keys().push(Key{'x'});
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_NE(notice.find("outside its record"), std::string::npos);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(RepeatWindowTest, TheFormEditorOpensTheWindowForARepeatingField) {
  load_form({codes(), editor_test::text_field(14, 10, 4, 0)});
  keys().push_text("q");
  keys().push(terminal::kF10);  // leaves the window as Enter: on to the next field
  keys().push(terminal::kEsc);
  int current = 0, next = 0;
  EXPECT_EQ(edit_form(0, 0, 0, current, next, records_), terminal::kEsc);
  EXPECT_EQ(current, 1);
  EXPECT_EQ(occurrences(), (Values{"Q", "", ""}));
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace

namespace {

// Random descriptors and random keys: the window never writes outside the occurrences that lie
// inside the record, whatever the descriptor says.
TEST_F(RepeatWindowTest, RandomDescriptorsNeverWriteOutsideTheirOccurrences) {
  // Not dates and times: their entries do not end on a part-typed value they refuse, and Esc
  // would not get a script out of them.
  const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 92};
  const Key script[] = {Key{'a'}, Key{'7'}, Key{' '}, terminal::kEnter, terminal::kTab, terminal::kShiftTab,
                        terminal::kF2, terminal::kF4, terminal::kDel, terminal::kIns, terminal::kUp, terminal::kDown,
                        terminal::kHome, terminal::kEnd, terminal::kLeft, terminal::kRight, terminal::kF7,
                        terminal::kPgUp};
  std::mt19937 random(20261222);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    FieldSpec f = codes(pick(0, 60), pick(2, 40), pick(0, 79));
    f.type = types[pick(0, 13)];
    f.width = pick(0, 60);
    f.value_offset = pick(0, 230);
    f.record_number = pick(0, 5);
    f.check_kind = pick(0, 7);
    f.lookup = {"NOSUCH.DAT", "1", pick(0, 300), pick(0, 60), pick(0, 30), pick(0, 90)};
    f.value_list = "/A/B/";
    f.greatest = 10;
    load_form({f});
    for (std::size_t r = 0; r < buffers_.size(); ++r)
      for (std::size_t i = 0; i < buffers_[r].size(); ++i) buffers_[r][i] = static_cast<std::uint8_t>(i * 7 + r);
    const FieldDescriptor field = form_buffer().field(0);
    for (int k = 0; k < field.lines(); ++k) set_empty_value(field, form_value(field, records_, k));
    const auto before = buffers_;

    // The bytes the window may change: its occurrences inside the record.
    std::vector<bool> allowed(buffers_[0].size() * buffers_.size(), false);
    for (int k = 0; k < field.lines(); ++k) {
      const bytes::Bytes v = form_value(field, records_, k);
      if (v.empty()) break;
      const auto r = static_cast<std::size_t>(field.record_number());
      const auto at = static_cast<std::size_t>(v.data() - buffers_[r].data());
      for (std::size_t i = 0; i < v.size(); ++i) allowed[r * buffers_[r].size() + at + i] = true;
    }
    for (int n = pick(0, 25); n > 0; --n) keys().push(script[pick(0, 17)]);
    keys().push({terminal::kEsc, terminal::kEsc});
    repeat_window(field, records_, field.row(), field.column());

    for (std::size_t r = 0; r < buffers_.size(); ++r)
      for (std::size_t i = 0; i < buffers_[r].size(); ++i)
        if (!allowed[r * buffers_[r].size() + i]) {
          ASSERT_EQ(buffers_[r][i], before[r][i]) << "record " << r << " byte " << i;
        }
    while (!keys().done()) keys().read_key();  // what the window left of the script
  }
}

}  // namespace
