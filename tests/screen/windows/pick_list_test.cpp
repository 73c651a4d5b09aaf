// Pick lists: where a list starts and in what order, choosing and leaving, paging, the window's
// place and width, browsing, and files that cannot be listed.
#include "screen/windows/pick_list.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/recmgr/recmgr.h"
#include "screen/editor/field_editor.h"
#include "screen/output/regions.h"
#include "store/record_manager.h"
#include "windows_fixture.h"

namespace {

using namespace screen;
using windows_test::code_key;
using windows_test::code_record;
using windows_test::Key;

// The activity table of the tests and, after it, one code of another table that no list of
// table "0" may show.
std::vector<std::vector<std::uint8_t>> fruit_codes() {
  return {code_record('0', "AAA", "Zebra"), code_record('0', "ABC", "Apple"), code_record('0', "ABD", "Mango"),
          code_record('0', "BCD", "Kiwi"), code_record('1', "ABE", "Other table")};
}

const LookupSpec kActivities{"P3.DAT", "0", 12, 20, 0, 0};

// Sets NAME-SORT for a scope.
class NameSort {
 public:
  explicit NameSort(bool on) {
    if (on) {
      ::setenv("NAME-SORT", "", 1);
    } else {
      ::unsetenv("NAME-SORT");
    }
  }
  ~NameSort() { ::unsetenv("NAME-SORT"); }
  NameSort(const NameSort&) = delete;
  NameSort& operator=(const NameSort&) = delete;
};

class PickListTest : public windows_test::WindowsFixture {
 protected:
  // Runs the list for a value of its own width; answers the result and leaves value and the
  // ending key in value_ and ending_.
  int pick(const LookupSpec& spec, std::string value, std::string_view title = "Activity") {
    value_.assign(value.begin(), value.end());
    return pick_from_list(spec, bytes::Bytes(value_), title, ending_);
  }
  std::string value() const { return std::string(value_.begin(), value_.end()); }

  // The codes shown in snapshot n by a list at column x with letters: value width characters
  // after the letter and a blank, one per line until the first empty line.
  std::vector<std::string> codes_in(std::size_t n, int x, int width) const {
    std::vector<std::string> codes;
    for (int r = kPickListRow; r < kPickListRow + kPickListLines; ++r) {
      std::string code = snap_text(n, r, x + 3, width);
      if (code == std::string(static_cast<std::size_t>(width), ' ')) break;
      codes.push_back(code);
    }
    return codes;
  }

  std::vector<std::uint8_t> value_;
  Key ending_ = 99;
};

TEST_F(PickListTest, TheListStartsAtTheValueInKeyOrDescriptionOrder) {
  make_code_table(fruit_codes());
  const struct {
    bool name_sort;
    const char* value;
    std::vector<std::string> codes;
    const char* after_esc;  // a value found stays, any other is blanked
  } cases[] = {
      // A partial code: from the first code at or after it, in code order, whatever NAME-SORT says.
      {false, "AB ", {"ABC", "ABD", "BCD"}, "   "},
      {true, "AB ", {"ABC", "ABD", "BCD"}, "   "},
      {false, "B  ", {"BCD"}, "   "},
      // A full code lists the whole table; with NAME-SORT an existing one lists by description
      // from its own, and an unknown one the whole table by description.
      {false, "ABD", {"AAA", "ABC", "ABD", "BCD"}, "ABD"},
      {true, "ABD", {"ABD", "AAA"}, "ABD"},
      {true, "QQQ", {"ABC", "BCD", "ABD", "AAA"}, "   "},
      // No value part at all.
      {false, "   ", {"AAA", "ABC", "ABD", "BCD"}, "   "},
      {true, "   ", {"ABC", "BCD", "ABD", "AAA"}, "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + (c.name_sort ? " NAME-SORT" : ""));
    const NameSort name_sort(c.name_sort);
    snaps_.clear();
    snap();
    keys().push(terminal::kEsc);
    EXPECT_EQ(pick(kActivities, c.value), 1);
    ASSERT_EQ(snaps_.size(), 1u);
    EXPECT_EQ(codes_in(0, 42, 3), c.codes);
    EXPECT_EQ(snap_row(0, 22), "  M73 last");
    EXPECT_EQ(value(), c.after_esc);
    EXPECT_EQ(ending_, 0);
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, ALineShowsItsLetterCodeAndDescriptionAndALetterChoosesIt) {
  make_code_table(fruit_codes());
  const Attributes& colours = kit().colours();
  snap();
  keys().push(Key{'b'});  // either case
  EXPECT_EQ(pick(kActivities, "AB "), 1);
  EXPECT_EQ(value(), "ABD");
  EXPECT_EQ(ending_, terminal::kEnter);

  // Window at column 42, 27 wide (3 + 20 + 4): "A " in normal, " ABC " and the description in
  // highlight, inside a block frame with the title.
  EXPECT_EQ(snap_text(0, 4, 42, 27), "A  ABC Apple" + std::string(15, ' '));
  EXPECT_EQ(snap_text(0, 5, 42, 27), "B  ABD Mango" + std::string(15, ' '));
  EXPECT_EQ(snaps_[0].cell(4, 42).attr, colours.on_fill(colours.normal));
  EXPECT_EQ(snaps_[0].cell(4, 44).attr, colours.on_fill(colours.highlight));
  EXPECT_EQ(snaps_[0].cell(4, 60).attr, colours.on_fill(colours.highlight));
  EXPECT_EQ(snaps_[0].cell(3, 40).ch, '\xDC');
  EXPECT_EQ(snaps_[0].cell(4, 40).ch, '\xDD');
  EXPECT_EQ(snaps_[0].cell(4, 70).ch, '\xDE');
  EXPECT_EQ(snaps_[0].cell(21, 70).ch, '\xDF');
  EXPECT_NE(snap_row(0, 3).find("Activity "), std::string::npos);
  // A letter past the lines shown chooses nothing: with three lines, D ends the list.
  keys().push(Key{'D'});
  EXPECT_EQ(pick(kActivities, "AB "), 1);
  EXPECT_EQ(ending_, 0);
  EXPECT_EQ(value(), "   ");
}

TEST_F(PickListTest, ADescriptionEndsAtItsNulOrItsRecord) {
  std::vector<std::uint8_t> nul = code_record('0', "AAA", "Ap");
  nul[14] = 0;  // "Ap", NUL, then blanks that are not the description's
  nul[15] = 'X';
  std::vector<std::uint8_t> shorter = code_record('0', "BBB", "Banana");
  bytes::put_u16(shorter, 0, 15);  // the record ends after "Ban"
  make_code_table({nul, shorter});
  snap();
  keys().push(terminal::kEsc);
  EXPECT_EQ(pick(kActivities, "   "), 1);
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(snap_text(0, 4, 42, 27), "A  AAA Ap" + std::string(18, ' '));
  EXPECT_EQ(snap_text(0, 5, 42, 27), "B  BBB Ban" + std::string(17, ' '));
}

TEST_F(PickListTest, EscLeavesAValidValueAndBlanksAnUnknownOne) {
  make_code_table(fruit_codes());
  for (const char* v : {"ABC", "ABX"}) {
    SCOPED_TRACE(v);
    keys().push(terminal::kEsc);
    EXPECT_EQ(pick(kActivities, v), 1);
    EXPECT_EQ(value(), std::string(v) == "ABC" ? "ABC" : "   ");
    EXPECT_EQ(ending_, 0);
  }
  // Lower-case letters are the same code: keys compare as upper case.
  keys().push(terminal::kEsc);
  EXPECT_EQ(pick(kActivities, "abc"), 1);
  EXPECT_EQ(value(), "abc");
}

TEST_F(PickListTest, AnEmptyTableShowsMessage21) {
  make_code_table({code_record('1', "ABE", "Other table")});
  const terminal::Screen before = kit().cells;
  for (const char* v : {"AB ", "   "}) {
    SCOPED_TRACE(v);
    snaps_.clear();
    snap();
    keys().push(Key{'a'});
    EXPECT_EQ(pick(kActivities, v), 1);
    ASSERT_EQ(snaps_.size(), 1u);
    EXPECT_EQ(snap_row(0, 22), "  M21 none");
    EXPECT_EQ(snap_text(0, 4, 42, 27), std::string(27, ' '));
    EXPECT_EQ(value(), "   ");
    EXPECT_EQ(ending_, 0);
  }
  expect_screen(before);
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, PagesOf17LinesGoOnWithAnyKeyAndBackWithPgUp) {
  std::vector<std::vector<std::uint8_t>> codes;
  for (int n = 0; n < 40; ++n) {
    const std::string code = "C" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    codes.push_back(code_record('0', code, "Desc " + code));
  }
  make_code_table(codes);
  // Page 1 (C00-C16), page 2 (C17-C33), back to 1, 2 again, page 3 (C34-C39: the end), back to
  // 2, where C chooses C19.
  for (Key key : {Key{'x'}, terminal::kPgUp, terminal::kPgDn, Key{' '}, terminal::kPgUp, Key{'c'}}) {
    snap();
    keys().push(key);
  }
  EXPECT_EQ(pick(kActivities, "   "), 1);
  EXPECT_EQ(value(), "C19");
  EXPECT_EQ(ending_, terminal::kEnter);
  ASSERT_EQ(snaps_.size(), 6u);
  const struct {
    const char* first;
    std::size_t lines;
    const char* prompt;
  } pages[] = {{"C00", 17, "  M19 more"}, {"C17", 17, "  M19 more"}, {"C00", 17, "  M19 more"},
               {"C17", 17, "  M19 more"}, {"C34", 6, "  M73 last"},  {"C17", 17, "  M19 more"}};
  for (std::size_t n = 0; n < snaps_.size(); ++n) {
    const std::vector<std::string> shown = codes_in(n, 42, 3);
    ASSERT_FALSE(shown.empty()) << n;
    EXPECT_EQ(shown.front(), pages[n].first) << n;
    EXPECT_EQ(shown.size(), pages[n].lines) << n;
    EXPECT_EQ(snap_text(n, 4, 42, 1), "A") << n;
    EXPECT_EQ(snap_row(n, 22), pages[n].prompt) << n;
  }
  EXPECT_EQ(keys().overruns(), 0);
}

// The record engine, failing every Get Equal with an I/O error once armed.
struct FailingGetEqual {
  static inline bool armed = false;
  static std::int16_t call(std::int16_t op, recmgr::PositionBlock& pos, std::span<std::uint8_t> data,
                           std::uint16_t& data_len, std::span<std::uint8_t> key, std::int16_t key_number) {
    if (armed && op == recmgr::kGetEqual) return recmgr::kIoError;
    return recmgr::call(op, pos, data, data_len, key, key_number);
  }
};

// PgUp places reading at the page before; when that fails the list cannot know where it stands
// and ends, instead of showing the lines after the page it was on as if they were the page before.
TEST_F(PickListTest, AFailedStartOfThePageBeforeEndsTheList) {
  std::vector<std::vector<std::uint8_t>> codes;
  for (int n = 0; n < 40; ++n) codes.push_back(code_record('0', "C" + std::to_string(10 + n), "Desc"));
  make_code_table(codes);
  snap();
  keys().push(Key{'x'});
  snap();
  keys().push_action([] { FailingGetEqual::armed = true; });
  keys().push(terminal::kPgUp);
  snap();
  keys().push(terminal::kEsc);
  store::set_engine_call(&FailingGetEqual::call);
  const int result = pick(kActivities, "   ");
  store::set_engine_call(nullptr);
  FailingGetEqual::armed = false;
  EXPECT_EQ(result, 1);
  ASSERT_EQ(snaps_.size(), 2u) << "no page after the failed PgUp";
  EXPECT_EQ(codes_in(1, 42, 3).front(), "C27");
  EXPECT_EQ(value(), "   ") << "nothing chosen";
}

TEST_F(PickListTest, PgUpGoesBackAtMostTenPages) {
  std::vector<std::vector<std::uint8_t>> codes;
  for (int n = 0; n < 12 * kPickListLines; ++n) {
    std::string code = std::to_string(1000 + n);
    codes.push_back(code_record('0', code, "Desc"));
  }
  make_code_table(codes);
  for (int page = 1; page < 12; ++page) press(Key{'x'});
  for (int back = 0; back < 10; ++back) press(terminal::kPgUp);
  snap();
  keys().push(terminal::kEsc);
  EXPECT_EQ(pick({"P3.DAT", "0", 12, 20, 0, 0}, "    "), 1);
  ASSERT_EQ(snaps_.size(), 1u);
  // From page 12 the pages remembered are 3 to 12: nine PgUps reach page 3, the tenth stays.
  EXPECT_EQ(codes_in(0, 42, 4).front(), std::to_string(1000 + 2 * kPickListLines));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, AKeyPressedWhileAPageFillsStopsItThere) {
  make_code_table(fruit_codes());
  keys().push(Key{'z'});  // waiting before the list starts: dropped after the first line
  snap();
  keys().push(Key{'a'});
  EXPECT_EQ(pick(kActivities, "   "), 1);
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(codes_in(0, 42, 3), std::vector<std::string>{"AAA"});
  EXPECT_EQ(snap_row(0, 22), "  M19 more");
  EXPECT_EQ(value(), "AAA");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, TheWindowStandsAwayFromTheCursorAndEndsByColumn78) {
  make_code_table(fruit_codes());
  std::vector<std::uint8_t> wide(80, ' ');
  bytes::put_u16(wide, 0, 80);
  bytes::set_text(wide, {2, 10}, "7AB");
  bytes::set_text(wide, {12, 60}, std::string(60, 'w'));
  std::vector<std::uint8_t> narrow = wide;
  bytes::set_text(narrow, {2, 10}, "BAB");
  make_file("CODES.SYS", 10, 80, 80, {{"7AB       ", wide}, {"BAB       ", narrow}});
  std::vector<std::uint8_t> other = wide;
  bytes::set_text(other, {2, 10}, "QAB");
  make_file("OTHER.DAT", 10, 80, 80, {{"QAB       ", other}});

  const struct {
    int cursor;
    LookupSpec spec;
    int width;        // inside: value width 2 + description width + 4, or + 20 when narrow
    int description;  // characters of description shown
    int column;
    std::string line;  // letter and code, then the description
  } cases[] = {
      {40, {"P3.DAT", "0", 12, 5, 0, 0}, 26, 20, 3, "A  AA Zebra"},  // P3.DAT: always 20 wide
      {39, {"P3.DAT", "0", 12, 5, 0, 0}, 26, 20, 42, "A  AA Zebra"},
      {10, {"CODES.SYS", "7", 12, 0, 0, 0}, 60, 54, 17, "A  AB " + std::string(54, 'w')},  // moved left
      {10, {"CODES.SYS", "B", 12, 0, 0, 0}, 22, 8, 42, "A  AB " + std::string(8, 'w')},    // narrow
      {10, {"OTHER.DAT", "Q", 12, 0, 0, 0}, 26, 20, 42, "A  AB " + std::string(20, 'w')},  // 0 means 20
      {70, {"OTHER.DAT", "Q", 12, 30, 0, 0}, 36, 30, 3, "A  AB " + std::string(30, 'w')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec.file + " " + c.spec.prefix + " cursor " + std::to_string(c.cursor));
    kit().cells.set_cursor(10, c.cursor);
    snaps_.clear();
    snap();
    keys().push(terminal::kEsc);
    EXPECT_EQ(pick(c.spec, "  "), 1);
    ASSERT_EQ(snaps_.size(), 1u);
    EXPECT_EQ(snaps_[0].cell(4, c.column - 2).ch, '\xDD');
    EXPECT_EQ(snaps_[0].cell(4, c.column + c.width + 1).ch, '\xDE');
    std::string line = c.line;
    line.resize(static_cast<std::size_t>(6 + c.description), ' ');
    EXPECT_EQ(snap_text(0, 4, c.column, c.width), line + std::string(static_cast<std::size_t>(c.width) - line.size(), ' '));
  }
  EXPECT_EQ(pick_description_width({"C:\\KW3\\CODES.SYS", "D", 0, 0, 0, 0}), 16);
  EXPECT_EQ(pick_description_width({"CODES.SYS", "", 0, 0, 0, 0}), 60);
  EXPECT_EQ(pick_description_width({"DATA\\P3.DAT", "2", 0, 40, 0, 0}), 20);
  EXPECT_EQ(pick_description_width({"CP3.DAT", "2", 0, 40, 0, 0}), 40);
}

TEST_F(PickListTest, BrowsingShowsNoLettersAndChoosesNothing) {
  make_code_table(fruit_codes());
  Key ending = 99;
  snap();
  keys().push(Key{'a'});
  EXPECT_EQ(pick_from_list(kActivities, std::nullopt, 3, "Activity", ending), 1);
  EXPECT_EQ(ending, 0);
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(snap_text(0, 4, 42, 27), " AAA Zebra" + std::string(17, ' '));
  EXPECT_EQ(snap_row(0, 22), "  M20 end");
  EXPECT_EQ(keys().overruns(), 0);

  // The editor's form with no value: the whole code after the prefix, between pages message 18.
  std::vector<std::vector<std::uint8_t>> codes;
  for (int n = 0; n < 20; ++n) codes.push_back(code_record('0', "K" + std::to_string(10 + n), "Desc"));
  make_code_table(codes);
  snaps_.clear();
  snap();
  keys().push(Key{'a'});
  snap();
  keys().push(Key{'a'});
  EXPECT_EQ(pick_from_list(kActivities, bytes::Bytes(), "Activity", ending), 1);
  EXPECT_EQ(ending, 0);
  ASSERT_EQ(snaps_.size(), 2u);
  EXPECT_EQ(snap_text(0, 4, 42, 12), " K10       D");
  EXPECT_EQ(snap_row(0, 22), "  M18 browse more");
  EXPECT_EQ(snap_text(1, 4, 42, 5), " K27 ");
  EXPECT_EQ(snap_row(1, 22), "  M20 end");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, AFileThatCannotBeOpenedOrNoMemoryShowsNoList) {
  const terminal::Screen before = kit().cells;
  EXPECT_EQ(pick({"NOSUCH.DAT", "0", 12, 20, 0, 0}, "AB "), 0);
  EXPECT_EQ(ending_, 0);
  EXPECT_EQ(value(), "AB ");
  EXPECT_EQ(keys().reads(), 0);

  make_code_table(fruit_codes());
  detail::fail_next_region_saves(1);
  snap();
  keys().push(Key{'a'});
  EXPECT_EQ(pick(kActivities, "AB "), 0);
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(snap_row(0, 22), "  M30 memory");
  EXPECT_EQ(value(), "AB ");
  expect_screen(before);
}

TEST_F(PickListTest, FolderTitlesListDefinitionsByFolder) {
  // A definition record: prefix, name (10), folder (6), description (20); key 1 is prefix,
  // folder and name, so the name stands from the key's 8th character.
  auto definition = [](std::string_view name, std::string_view folder, std::string_view description) {
    std::vector<std::uint8_t> rec(40, ' ');
    bytes::put_u16(rec, 0, 40);
    rec[2] = 'R';
    bytes::set_text(rec, {3, 10}, name);
    bytes::set_text(rec, {13, 6}, folder);
    bytes::set_text(rec, {19, 20}, description);
    return rec;
  };
  make_two_key_file("P5.DAT", 40, 11, {{3, 1}, {14, 6}, {4, 10}},
                    {{"RALPHA     ", definition("ALPHA", "ZZ", "Last folder")},
                     {"RBETA      ", definition("BETA", "AA", "First folder")},
                     {"RGAMMA     ", definition("GAMMA", "MM", "Middle")}});
  const LookupSpec reports{"P5.DAT", "R", 19, 20, 0, 0};
  for (const char* title : {"Report Folder", "Reports"}) {
    SCOPED_TRACE(title);
    snaps_.clear();
    snap();
    keys().push(terminal::kEsc);
    EXPECT_EQ(pick(reports, "          ", title), 1);
    ASSERT_EQ(snaps_.size(), 1u);
    const std::vector<std::string> expected = std::string(title) == "Reports"
                                                  ? std::vector<std::string>{"ALPHA     ", "BETA      ", "GAMMA     "}
                                                  : std::vector<std::string>{"BETA      ", "GAMMA     ", "ALPHA     "};
    EXPECT_EQ(codes_in(0, 42, 10), expected);
  }
}

TEST_F(PickListTest, F7OnALookupFieldFillsItWithTheCodeChosen) {
  make_code_table(fruit_codes());
  FieldSpec f;
  f.title = "Activity";
  f.row = 5;
  f.column = 50;  // right of column 39: the list stands on the left
  f.length = 3;
  f.width = 3;
  f.check_kind = kCheckLookupNeverRefuses;
  f.lookup = {"P3.DAT", "0", 12, 20, 5, 60};
  FormWriter writer("PICKFM", "");
  writer.add_field(f);
  ASSERT_EQ(form_buffer().load(writer.record()), 0);
  std::array<std::uint8_t, 40> rec{};
  rec.fill(' ');
  rec[0] = 'A';
  RecordPointers records{};
  records[0] = rec;

  const FieldDescriptor field = form_buffer().field(0);
  keys().push(terminal::kF7);
  snap();
  keys().push(Key{'c'});
  EXPECT_EQ(edit_field(field, records, field.row(), field.column()), terminal::kEnter);
  form_buffer().clear();
  EXPECT_EQ(std::string(rec.begin(), rec.begin() + 3), "ABD");
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(snap_text(0, 4, 3, 11), "A  AAA Zebr");  // the list of a partial code "A"
  EXPECT_EQ(snap_text(0, 6, 3, 6), "C  ABD");
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(PickListTest, PositionByDescriptionGoesOnInDescriptionOrderFromARecord) {
  make_code_table(fruit_codes());
  int file = 0;
  ASSERT_EQ(store::open_file(file, "P3.DAT", recmgr::kOpenReadOnly), 0);
  std::vector<std::uint8_t> rec(32, 0);
  ASSERT_EQ(position_by_description(file, code_key('0', "BCD"), rec), 0);
  EXPECT_EQ(bytes::text(rec, {12, 20}), "Kiwi");
  std::vector<std::string> order;
  while (store::read_forward(file, 0, rec) == 0) order.emplace_back(bytes::text(rec, {12, 20}));
  EXPECT_EQ(order, (std::vector<std::string>{"Kiwi", "Mango", "Zebra", "Other table"}));
  EXPECT_EQ(position_by_description(file, code_key('0', "ZZZ"), rec), recmgr::kKeyNotFound);
  store::close_file(file).ignore();
}

}  // namespace
