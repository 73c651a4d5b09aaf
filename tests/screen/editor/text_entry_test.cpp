// The text entry routine: typing by type, the editing keys, the keys that end an entry, scrolling
// with its marker, and what the window shows while and after editing.
#include "screen/editor/text_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using terminal::Key;

// The tests queue a script of keys and then call enter_text, which edits the given string in place
// and answers the key that ended the entry. A script must therefore end the entry itself, with a
// leaving key or by filling the last character. The helper covers the plain cases at row 5, column
// 10, while tests of the window's look call enter_text directly and put an action between the keys
// to read the screen during the edit. Keys still pending afterwards would mean that the entry
// ended too early.
class TextEntryTest : public EditorFixture {
 protected:
  // Runs enter_text over text with the keys; answers the ending key.
  Key enter(std::string& text, std::string_view typed, std::initializer_list<Key> then = {}, char type = 'a',
            int length = -1, std::string_view allowed = {}) {
    // The typed text is queued ahead of the keys in then, whatever the test, so keys that must
    // come before some text go into then as well.
    keys().push_text(typed);
    keys().push(then);
    // A negative length makes the window as wide as the text, so that nothing scrolls.
    return enter_text(text, 5, 10, length < 0 ? static_cast<int>(text.size()) : length, type, allowed);
  }
};

TEST_F(TextEntryTest, ZoneFieldIsRightJustifiedWithInnerBlanksKept) {
  std::string text(6, ' ');
  // Six characters fill the six columns, so no ending key is queued. The one trailing blank moves
  // to the front and the blank between 2 and 3 stays.
  EXPECT_EQ(enter(text, " 12 3 ", {}, 'Z'), terminal::kEnter);  // the last character ends the entry
  EXPECT_EQ(text, "  12 3");
  EXPECT_EQ(keys().overruns(), 0);

  std::string letters(4, ' ');
  enter(letters, "7a", {terminal::kEnter}, 'Z');  // letters are not taken; Enter blanks the rest
  EXPECT_EQ(letters, "   7");
}

TEST_F(TextEntryTest, EnterInMidTextErasesTheRestButNotAtTheFirstColumn) {
  std::string text = "ABCDEFGH";
  // Two Rights put the cursor on C, so Enter keeps AB and blanks the six characters from there on.
  EXPECT_EQ(enter(text, "", {terminal::kRight, terminal::kRight, terminal::kEnter}), terminal::kEnter);
  EXPECT_EQ(text, "AB      ");

  std::string kept = "ABCDEFGH";
  EXPECT_EQ(enter(kept, "", {terminal::kEnter}), terminal::kEnter);
  EXPECT_EQ(kept, "ABCDEFGH");
}

TEST_F(TextEntryTest, AccentedLetterEndsTheEntryWithoutEurochar) {
  std::string text = "abc ";
  // Without the option 0x82 is not stored but handed back as the ending key, and the x typed
  // before it stays in the text.
  EXPECT_EQ(enter(text, "x\x82", {}), Key{0x82});
  EXPECT_EQ(text, "xbc ");
  EXPECT_EQ(keys().overruns(), 0);

  make_kit({.euro_char = true});
  std::string euro = "abc ";
  EXPECT_EQ(enter(euro, "x\x82\xB5", {terminal::kEsc}), terminal::kEsc);  // 0xB5 is ignored
  // The literal is split because c is a hex digit and would otherwise become part of the escape.
  EXPECT_EQ(euro, "x\x82" "c ");
  std::string ended = "abc ";
  EXPECT_EQ(enter(ended, "\xC4"), Key{0xC4});
}

TEST_F(TextEntryTest, TypeLettersTakeTheirCharacters) {
  struct Case {
    char type;
    const char* allowed;
    const char* typed;
    const char* stored;
  };
  // Lower case 'a' and 'c' store letters as typed, 'A' and 'C' in capitals. The 'C' row shows that
  // the typed y is matched as Y against the allowed characters.
  const Case cases[] = {
      {'a', "", "ab1-", "ab1-  "},
      {'A', "", "ab1-", "AB1-  "},
      {'c', "xy", "axyb", "xy    "},
      {'C', " YN", "ynq", "YN    "},
      {'z', "", "1a 2", "   1 2"},  // "1 2" right-justified
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string text(6, ' ');
    enter(text, c.typed, {terminal::kEsc}, c.type, -1, c.allowed);
    // A refused character must be skipped and not end the entry: had it ended there, the keys
    // after it would still be waiting.
    EXPECT_EQ(keys().pending(), 0u);
    EXPECT_EQ(text, c.stored);
  }
}

TEST_F(TextEntryTest, EditingKeysAndTheKeysThatLeave) {
  std::string text = "ABCDE";
  // Del at column 1 takes out the B and gives "ACDE ", then Ins opens a blank at the same place
  // and the last blank drops off the end.
  enter(text, "", {terminal::kRight, terminal::kDel, terminal::kIns, terminal::kEsc});
  EXPECT_EQ(text, "A CDE");
  text = "ABCDE";
  enter(text, "", {terminal::kRight, terminal::kRight, terminal::kBackspace, terminal::kEsc});
  EXPECT_EQ(text, "ACDE ");

  std::string long_text(12, '.');
  // Right to 1, Tab to 6, "x" there, Shift-Tab from 7 to 2, "y" there, Tab from 3 to 8; a Tab from
  // 8 would pass the end and leaves.
  EXPECT_EQ(enter(long_text, "", {terminal::kRight, terminal::kTab, Key{'x'}, terminal::kShiftTab, Key{'y'},
                                  terminal::kTab, terminal::kTab}),
            terminal::kTab);
  EXPECT_EQ(long_text, "..y...x.....");
  EXPECT_EQ(keys().pending(), 0u);

  struct Leave {
    std::initializer_list<Key> keys;
    Key answer;
  };
  // Tab and Shift-Tab move five columns, so in a text of five they leave from anywhere. Shift-Tab
  // answers itself from the first column but Left from column 1, and Backspace on the first column
  // answers Left too.
  const Leave leaves[] = {
      {{terminal::kLeft}, terminal::kLeft},
      {{terminal::kBackspace}, terminal::kLeft},
      {{terminal::kTab}, terminal::kTab},
      {{terminal::kShiftTab}, terminal::kShiftTab},
      {{terminal::kEnd}, terminal::kEnd},
      {{terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight, terminal::kRight}, terminal::kRight},
      {{terminal::kRight, terminal::kTab}, terminal::kTab},  // a Tab past the last character
      {{terminal::kRight, terminal::kShiftTab}, terminal::kLeft},  // a Shift-Tab before the first
      {{terminal::kF7}, terminal::kF7},
  };
  for (const Leave& leave : leaves) {
    std::string t = "ABCDE";
    keys().push(leave.keys);
    EXPECT_EQ(enter_text(t, 5, 10, 5, 'a'), leave.answer);
    EXPECT_EQ(t, "ABCDE");
  }
}

TEST_F(TextEntryTest, WindowShowsUnderscoresWhileEditingAndTheValueAfter) {
  std::string text = "AB      ";
  std::string while_editing;
  std::uint8_t cursor_attr = 0, other_attr = 0;
  // Moves the cursor off the first column, so that columns 10 and 11 can show the colours of a
  // plain cell and of the cursor's cell side by side.
  keys().push(terminal::kRight);
  keys().push_action([&] {
    while_editing = kit().text(5, 10, 8);
    cursor_attr = kit().attr(5, 11);
    other_attr = kit().attr(5, 10);
  });
  keys().push(terminal::kEsc);
  enter_text(text, 5, 10, 8, 'a');
  EXPECT_EQ(while_editing, "AB______");
  EXPECT_EQ(cursor_attr, kit().colours().on_fill(kit().colours().highlight));
  EXPECT_EQ(other_attr, kit().colours().highlight);
  EXPECT_EQ(kit().text(5, 10, 8), "AB      ");
  EXPECT_TRUE(kit().attr_run(5, 10, 8, kit().colours().on_fill(kit().colours().highlight)));
}

TEST_F(TextEntryTest, HiddenTextShowsStarsAndNothingAfter) {
  std::string text(6, ' ');
  std::string while_editing;
  keys().push_text("pw");
  keys().push_action([&] { while_editing = kit().text(5, 10, 6); });
  keys().push(terminal::kEnter);
  // The last argument hides the text: the screen shows a star for each typed character and is
  // blank afterwards, while the string receives the real characters.
  enter_text(text, 5, 10, 6, 'a', {}, false);
  EXPECT_EQ(text, "pw    ");
  EXPECT_EQ(while_editing, "**____");
  EXPECT_EQ(kit().text(5, 10, 6), "      ");
}

TEST_F(TextEntryTest, LongTextScrollsWithTheMarkerThatGoesAfterwards) {
  // Column 14 is the cell just right of the four-column window, where the marker will appear. A
  // known character there shows whether the cell is put back.
  kit().cells.set_cell(5, 14, {'#', 0x07});
  std::string text(10, ' ');
  std::string window;
  char marker = 0;
  keys().push_text("abcdef");
  keys().push_action([&] {
    window = kit().text(5, 10, 4);
    marker = kit().ch(5, 14);
  });
  keys().push(terminal::kEnter);
  EXPECT_EQ(enter_text(text, 5, 10, 4, 'a'), terminal::kEnter);
  EXPECT_EQ(text, "abcdef    ");
  EXPECT_EQ(window, "def_");  // the cursor, past "f", is in the window's last column
  EXPECT_EQ(marker, static_cast<char>(kMarkerCharacter));
  EXPECT_EQ(kit().ch(5, 14), '#');  // the covered cell is back
  EXPECT_EQ(kit().text(5, 10, 4), "abcd");
}

TEST_F(TextEntryTest, ControlCharactersBecomeBlanksAndAnEmptyBufferWaitsForAKey) {
  // The length is given because the string would otherwise end at the zero byte.
  std::string text = std::string("A\0B\x07", 4);
  enter(text, "", {terminal::kEsc});
  EXPECT_EQ(text, "A B ");

  std::string empty;
  keys().push(terminal::kF3);
  // With no room for a character the routine still waits for a key and answers it.
  EXPECT_EQ(enter_text(empty, 5, 10, 0, 'a'), terminal::kF3);
}

TEST(RightJustify, MovesOuterBlanksLeft) {
  struct Case {
    std::string in, out;
  };
  // Each case is copied because right_justify works in place. A blank text and a full one are the
  // two ends where nothing moves.
  for (Case c : {Case{" 12 3 ", "  12 3"}, Case{"      ", "      "}, Case{"1     ", "     1"}, Case{"123456", "123456"}}) {
    right_justify(bytes::Bytes(reinterpret_cast<std::uint8_t*>(c.in.data()), c.in.size()));
    EXPECT_EQ(c.in, c.out);
  }
}

}  // namespace
