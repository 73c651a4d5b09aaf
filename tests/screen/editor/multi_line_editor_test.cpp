// The multi-line editor on the headless screen: typing and word wrap, the editing and moving keys
// across line ends, Tab stops, split and reflow keys, control and accented characters, the keys
// that end it, what it shows, and blocks that do not hold their lines.
#include "screen/editor/multi_line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "screen/editor/field_editor.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using terminal::Key;

constexpr int kTop = 5, kLeft = 10;

class MultiLineEditorTest : public EditorFixture {
 protected:
  // A block of `lines` x `width`, its lines given (padded with blanks).
  void set_block(int lines, int width, std::vector<std::string> rows = {}) {
    lines_ = lines;
    width_ = width;
    block_.assign(static_cast<std::size_t>(lines * width), ' ');
    for (std::size_t n = 0; n < rows.size(); ++n)
      block_.replace(n * static_cast<std::size_t>(width), rows[n].size(), rows[n]);
  }
  Key run(std::string_view typed = {}, std::initializer_list<Key> then = {}) {
    keys().push_text(typed);
    keys().push(then);
    bytes::Bytes text(reinterpret_cast<std::uint8_t*>(block_.data()), block_.size());
    return edit_lines(text, {kTop, kLeft, lines_, width_});
  }
  // Line n of the block, trailing blanks removed.
  std::string line(int n) const {
    std::string s = block_.substr(static_cast<std::size_t>(n * width_), static_cast<std::size_t>(width_));
    return s.erase(s.find_last_not_of(' ') + 1);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int n = 0; n < lines_; ++n) out.push_back(line(n));
    return out;
  }
  // Records where the cursor stands when the script gets here.
  void note_cursor() {
    keys().push_action([this] { cursors_.emplace_back(kit().cells.cursor().row - kTop, kit().cells.cursor().column - kLeft); });
  }

  std::string block_;
  int lines_ = 0;
  int width_ = 0;
  std::vector<std::pair<int, int>> cursors_;
};

using Lines = std::vector<std::string>;

TEST_F(MultiLineEditorTest, TypingShowsTheCursorCellAndLeavesTheTextAtRest) {
  set_block(3, 10);
  const auto& colours = kit().colours();
  std::string shown;
  bool cursor_cell = false, rest = false;
  keys().push_text("Hi");
  keys().push_action([&] {
    shown = kit().text(kTop, kLeft, 10);
    cursor_cell = kit().attr(kTop, kLeft + 2) == colours.on_fill(colours.highlight);
    rest = kit().attr_run(kTop, kLeft, 2, colours.highlight) && kit().attr_run(kTop + 1, kLeft, 10, colours.highlight);
  });
  EXPECT_EQ(run({}, {terminal::kEsc}), terminal::kEsc);
  EXPECT_EQ(shown, "Hi        ");
  EXPECT_TRUE(cursor_cell);
  EXPECT_TRUE(rest);
  EXPECT_EQ(lines(), (Lines{"Hi", "", ""}));
  EXPECT_TRUE(kit().attr_run(kTop, kLeft, 10, colours.on_fill(colours.highlight)));
  EXPECT_TRUE(kit().attr_run(kTop + 2, kLeft, 10, colours.on_fill(colours.highlight)));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, TypingInTheLastColumnWrapsTheWordOntoABlankNextLine) {
  set_block(2, 10);
  EXPECT_EQ(run("one two three", {terminal::kEsc}), terminal::kEsc);
  EXPECT_EQ(lines(), (Lines{"one two", "three"}));
  EXPECT_EQ(kit().text(kTop, kLeft, 10), "one two   ");

  set_block(2, 10, {"", "xyz"});  // the next line holds text: no wrap, typing goes on over it
  run("one two three", {terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"one two th", "ree"}));

  set_block(3, 10);  // one long word moves down from its start
  run("abcdefghijk", {terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"", "abcdefghij", "k"}));

  set_block(2, 5);  // the last column of the last line: no wrap, and the editor ends as Enter
  EXPECT_EQ(run("ab cdefg"), terminal::kEnter);
  EXPECT_EQ(lines(), (Lines{"ab", "cdefg"}));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, BackspaceGoesBackAcrossLinesBlankingWhatItPasses) {
  set_block(2, 5, {"abcde", "fg"});
  // Down keeps the column (0); two Backspaces blank "e" and "d" at the end of the line above, and
  // "X" goes where "d" was.
  run({}, {terminal::kDown, terminal::kBackspace, terminal::kBackspace, Key{'X'}, terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"abcX", "fg"}));
  EXPECT_EQ(run({}, {terminal::kBackspace}), terminal::kLeft);  // at the first character
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, DelAndInsWorkWithinTheLine) {
  set_block(2, 5, {"abcde", "fghij"});
  run({}, {terminal::kIns, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kDel,
           terminal::kRight, terminal::kDel, terminal::kEsc});
  // Ins at the first column loses "e"; Del in the last column blanks it and pulls nothing up;
  // Del at the next line's start pulls that line left.
  EXPECT_EQ(lines(), (Lines{" abc", "ghij"}));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, MovesWrapBetweenLinesAndEndAtTheBlocksEdges) {
  set_block(2, 5, {"", "x"});
  note_cursor();
  keys().push({terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight});
  note_cursor();
  keys().push(terminal::kLeft);
  note_cursor();
  keys().push(terminal::kDown);
  note_cursor();
  keys().push({terminal::kUp, terminal::kEnter});
  note_cursor();
  keys().push(terminal::kEsc);
  run();
  EXPECT_EQ(cursors_, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 4}, {1, 4}, {1, 0}}));

  struct Case {
    std::vector<Key> first;
    Key key;
    Key answer;
  };
  const Case cases[] = {
      {{}, terminal::kLeft, terminal::kLeft},
      {{}, terminal::kUp, terminal::kLeft},
      {{}, terminal::kShiftTab, terminal::kLeft},
      {{terminal::kDown}, terminal::kDown, terminal::kEnter},
      {{terminal::kDown}, terminal::kEnter, terminal::kEnter},
      {{terminal::kDown}, terminal::kTab, terminal::kEnter},
      {{terminal::kDown, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight}, terminal::kRight,
       terminal::kEnter},
      {{}, terminal::kEsc, terminal::kEsc},
      {{}, terminal::kF10, terminal::kF10},
      {{}, terminal::kPgDn, terminal::kPgDn},
      {{}, terminal::kHome, terminal::kHome},
      {{}, Key{0x82}, Key{0x82}},  // an accented letter without EUROCHAR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    set_block(2, 5, {"ab", "cd"});
    for (Key k : c.first) keys().push(k);
    EXPECT_EQ(run({}, {c.key}), c.answer);
    EXPECT_EQ(lines(), (Lines{"ab", "cd"}));
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, TabAndShiftTabStopAtColumnsOfFive) {
  set_block(2, 12, {"", "  "});
  keys().push(terminal::kTab);
  keys().push_text("a");               // column 5
  keys().push(terminal::kTab);
  keys().push_text("b");               // column 10
  keys().push(terminal::kTab);         // past the last column: the next line
  keys().push_text("c");
  keys().push({terminal::kShiftTab, terminal::kShiftTab});  // to column 0, then 10 of the line above
  keys().push_text("d");
  keys().push({terminal::kShiftTab, terminal::kShiftTab, terminal::kShiftTab});  // 10, 5, 0
  keys().push_text("e");
  keys().push(terminal::kEsc);
  run();
  EXPECT_EQ(lines(), (Lines{"e    a    d", "c"}));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, EnterGoesToTheNextLineAndKeepsTheText) {
  set_block(2, 10, {"abcdef"});
  run({}, {terminal::kRight, terminal::kRight, terminal::kEnter, Key{'x'}, terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"abcdef", "x"}));
}

TEST_F(MultiLineEditorTest, ControlCharactersAreShownAndKeptAsBlanks) {
  set_block(2, 6, {std::string("a\x01" "b\x07", 4), "\x1b" "c"});
  std::string shown;
  keys().push_action([&] { shown = kit().text(kTop, kLeft, 6) + "|" + kit().text(kTop + 1, kLeft, 6); });
  run({}, {terminal::kEsc});
  EXPECT_EQ(shown, "a b   | c    ");
  EXPECT_EQ(lines(), (Lines{"a b", " c"}));
}

TEST_F(MultiLineEditorTest, EurocharTypesTheAccentedLetters) {
  make_kit({.euro_char = true});
  set_block(1, 6);
  EXPECT_EQ(run("\x82\xB5\xA0\xC4"), Key{0xC4});  // 0xB5 is ignored, 0xC4 ends
  EXPECT_EQ(lines(), (Lines{"\x82\xA0"}));

  make_kit({});
  set_block(1, 6);
  EXPECT_EQ(run("a\x82"), Key{0x82});
  EXPECT_EQ(lines(), (Lines{"a"}));
}

TEST_F(MultiLineEditorTest, AltSSplitsTheLineOnlyWhenTheLastLineIsBlank) {
  set_block(3, 13, {"hello world", "second"});
  run({}, {terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight,
           terminal::kAltS, terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"hello", "      world", "second"}));
  EXPECT_EQ(kit().text(kTop + 1, kLeft, 13), "      world  ");

  set_block(2, 13, {"hello world", "x"});
  run({}, {terminal::kRight, terminal::kAltS, terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"hello world", "x"}));
}

TEST_F(MultiLineEditorTest, AltJReflowsTheParagraphAndRedrawsIt) {
  set_block(3, 13, {"It ends.", "The next", ""});
  note_cursor();
  keys().push({terminal::kDown, terminal::kAltJ});
  note_cursor();
  keys().push(terminal::kEsc);
  run();
  EXPECT_EQ(lines(), (Lines{"It ends.  The", "next", ""}));
  EXPECT_EQ(kit().text(kTop + 1, kLeft, 13), "next         ");
  EXPECT_EQ(cursors_, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
  EXPECT_EQ(keys().bells(), 0);

  set_block(1, 10, {"a. B. C. D"});  // would need a second line the block does not have
  run({}, {terminal::kAltJ, terminal::kEsc});
  EXPECT_EQ(lines(), (Lines{"a. B. C. D"}));
  EXPECT_EQ(keys().bells(), 1);
}

TEST_F(MultiLineEditorTest, ABlockShorterThanItsLinesEditsTheLinesItHolds) {
  std::string bytes(25, 'x');
  keys().push({terminal::kDown, terminal::kDown});  // only two whole lines: the second Down ends
  bytes::Bytes text(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  EXPECT_EQ(edit_lines(text, {kTop, kLeft, 3, 10}), terminal::kEnter);
  keys().push(terminal::kDel);
  edit_lines(text.first(5), {kTop, kLeft, 3, 10});  // no whole line: one key is awaited, nothing edited
  keys().push(Key{'q'});
  EXPECT_EQ(edit_lines(text, {kTop, kLeft, 3, 0}), Key{'q'});
  keys().push(Key{'q'});
  EXPECT_EQ(edit_lines({}, {kTop, kLeft, 3, 10}), Key{'q'});
  EXPECT_EQ(bytes, std::string(25, 'x'));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(MultiLineEditorTest, AFieldOfTypeFifteenIsEditedInPlace) {
  FieldSpec notes = editor_test::text_field(6, 20, 8, 0, kTypeLinesInPlace);
  notes.lines = 3;
  FieldSpec outside = editor_test::text_field(10, 20, 8, 180, kTypeLinesInPlace);
  outside.lines = 3;  // 24 bytes from offset 180 run past the 200-byte record
  load_form({notes, outside});
  keys().push_text("ab");
  keys().push({terminal::kDown, Key{'c'}, terminal::kEsc});
  const FieldDescriptor field = form_buffer().field(0);
  EXPECT_EQ(edit_field(field, records_, field.row(), field.column()), terminal::kEsc);
  EXPECT_EQ(value(0, 0, 24), "ab      " "  c     " "        ");
  EXPECT_EQ(kit().text(7, 20, 8), "  c     ");

  FieldSpec single = editor_test::text_field(14, 20, 8, 40, kTypeLinesInPlace);
  single.lines = 0;  // holds one line
  load_form({notes, outside, single});
  keys().push_text("z");
  keys().push(terminal::kEsc);
  const FieldDescriptor one = form_buffer().field(2);
  EXPECT_EQ(edit_field(one, records_, one.row(), one.column()), terminal::kEsc);
  EXPECT_EQ(value(0, 40, 8), "z       ");

  keys().push(terminal::kEsc);  // the notice's key
  const FieldDescriptor bad = form_buffer().field(1);
  EXPECT_EQ(edit_field(bad, records_, bad.row(), bad.column()), terminal::kEsc);
  EXPECT_EQ(value(0, 180, 20), std::string(20, ' '));
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace
