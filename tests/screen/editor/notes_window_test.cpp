// The notes window: where it stands, its title and key line, the keys that leave it, what it puts
// back, and the texts it cannot edit.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "screen/editor/entry_windows.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"
#include "screen/output/regions.h"
#include "screen/output/wait_key.h"

namespace {

using namespace screen;
using editor_test::EditorFixture;
using terminal::Key;

// Keystrokes are queued first, then notes_window runs on field 0 of the loaded form and reads
// them, and the answered key, the record bytes and the screen are checked afterwards. What the
// window shows while open can be seen by an action queued between the keys, which runs when the
// script gets there. The form buffer, the record buffers and the screen belong to the fixture and
// are shared by these steps, so a form has to be loaded before the window is run. The last test
// replaces the fixed cases with random fields and keys and compares the record bytes.
constexpr char kTopLeft = '\xDA';

class NotesWindowTest : public EditorFixture {
 protected:
  // A form with a type 16 field of lines x width at (12, 20), value at `offset` of record 0.
  void load_notes(int width, int lines, int offset = 0) {
    FieldSpec notes = editor_test::text_field(12, 20, width, offset, kTypeLinesWindow);
    notes.title = "Call notes";
    notes.lines = lines;
    // The literal is split after \x05 because C is a hex digit: written in one piece, the escape
    // would run on into the title.
    FormWriter writer("NOTEFM", "\x1b\x02\x05" "Customer notes");
    // Keys 1 and 10 get labels and help ids so that the tests can tell whether the form's own key
    // line is back after the window has shown another.
    writer.set_key(1, "Help", "FK-001");
    writer.set_key(10, "Save", "FK-010");
    writer.add_field(notes);
    // A failed ASSERT leaves this helper but not the test that called it, which would go on
    // without the form.
    ASSERT_EQ(form_buffer().load(writer.record()), 0);
    draw_form();
  }
  Key run() {
    const FieldDescriptor field = form_buffer().field(0);
    return notes_window(field, records_, field.row(), field.column());
  }
  // Both ends count, so rows(0, 24) gives 25 strings and the index into the result is the screen
  // row when first is 0.
  std::vector<std::string> rows(int first, int last) {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(kit().text(r, 0, terminal::kScreenColumns));
    return out;
  }
};

TEST_F(NotesWindowTest, TheWindowStandsAtRowFourWithItsTitleAndOnlyExitOnTheKeyLine) {
  load_notes(30, 3);
  set_value(0, 0, "first line");
  // The lines lie one after the other in the record without separators, so with a width of 30 the
  // second begins at byte 30.
  set_value(0, 30, "second line");
  show_values(0, kToLastField, records_);
  show_clock();
  // Taken after the values and the clock are drawn, so that both are part of the picture the
  // window has to put back.
  const std::vector<std::string> before = rows(0, 24);

  std::string title_row, first, second, f1_entry, f10_entry;
  char corner = 0;
  // Queued ahead of the X, so it sees the window open and the text still unchanged.
  keys().push_action([&] {
    title_row = kit().row(3);
    corner = kit().ch(3, 1);
    first = kit().text(4, 3, 30);
    second = kit().text(5, 3, 11);
    f1_entry = kit().text(22, 2, 15);
    f10_entry = kit().text(23, 62, 16);
  });
  // Typing starts at the first column and replaces what is there: "first line" becomes "Xirst
  // line".
  keys().push_text("X");
  keys().push(terminal::kEsc);
  EXPECT_EQ(run(), terminal::kEnter);

  EXPECT_EQ(corner, kTopLeft);  // the inside starts at column 3
  EXPECT_NE(title_row.find("Call notes"), std::string::npos);
  EXPECT_EQ(first, "first line                    ");
  EXPECT_EQ(second, "second line");
  EXPECT_EQ(f1_entry, "F1             ");
  EXPECT_EQ(f10_entry, "F10 Exit        ");

  // Everything is back but the field's first line, shown at its place on the form.
  EXPECT_EQ(value(0, 0, 10), "Xirst line");
  std::vector<std::string> after = rows(0, 24);
  EXPECT_EQ(after[12].substr(20, 30), "Xirst line                    ");
  // Row 12 has rightly changed and was checked on its own, so the old row is put in its place and
  // one comparison covers all the others.
  after[12] = before[12];
  EXPECT_EQ(after, before);
  EXPECT_EQ(form_buffer().label(1).substr(0, 4), "Help");
  EXPECT_EQ(form_buffer().key_help_id(1), "FK-001");
  EXPECT_EQ(form_buffer().label(10).substr(0, 4), "Save");
  EXPECT_EQ(form_buffer().key_help_id(10), "FK-010");
  EXPECT_EQ(keys().overruns(), 0);
}

// Here the frame's corner is in column 0 and the text fills columns 2 to 77, one column further
// left than the text of 30 columns above.
TEST_F(NotesWindowTest, ATextOfSeventySixColumnsStartsAtColumnTwo) {
  load_notes(76, 2);
  set_value(0, 0, "wide");
  char corner = 0;
  std::string first;
  keys().push_action([&] {
    corner = kit().ch(3, 0);
    first = kit().text(4, 2, 4);
  });
  keys().push(terminal::kEsc);
  run();
  EXPECT_EQ(corner, kTopLeft);
  EXPECT_EQ(first, "wide");
}

TEST_F(NotesWindowTest, F2EscAndF10LeaveAsEnterOtherEndingKeysAreAnswered) {
  struct Case {
    std::vector<Key> keys;
    Key answer;
  };
  // Up on the first line answers Left. In three lines the first two Downs reach the last line and
  // the third leaves as Enter. PgDn and F9 come back as they are.
  const Case cases[] = {
      {{terminal::kF2}, terminal::kEnter},
      {{terminal::kEsc}, terminal::kEnter},
      {{terminal::kF10}, terminal::kEnter},
      {{terminal::kUp}, terminal::kLeft},
      {{terminal::kDown, terminal::kDown, terminal::kDown}, terminal::kEnter},
      {{terminal::kPgDn}, terminal::kPgDn},
      {{terminal::kF9}, terminal::kF9},
  };
  // Loaded once for all the cases, so the label check in the loop also shows that one run leaves
  // the key line whole for the next.
  load_notes(20, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    for (Key k : c.keys) keys().push(k);
    EXPECT_EQ(run(), c.answer);
    EXPECT_EQ(form_buffer().label(10).substr(0, 4), "Save");
  }
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(NotesWindowTest, ATextOutsideItsRecordIsNotEdited) {
  load_notes(30, 3, 150);  // 90 bytes from 150 run past the 200-byte record
  std::string notice;
  keys().push_action([&] { notice = kit().row(22); });
  // This key answers the notice and does not reach the text, which is why the 50 bytes that do lie
  // inside the record are still blank below.
  keys().push(Key{'x'});
  EXPECT_EQ(run(), terminal::kEsc);
  EXPECT_NE(notice.find("outside its record"), std::string::npos);
  EXPECT_EQ(kit().row(3), "");
  EXPECT_EQ(value(0, 150, 50), std::string(50, ' '));
  EXPECT_EQ(keys().overruns(), 0);
}

TEST_F(NotesWindowTest, WithoutMemoryForTheWindowNothingIsEdited) {
  load_notes(30, 3);
  // The window has to save the screen under it before it opens. With that save failing it answers
  // Enter, not the Esc given for a text outside its record.
  detail::fail_next_region_saves(1);
  keys().push(Key{'x'});  // the key for message 30
  EXPECT_EQ(run(), terminal::kEnter);
  EXPECT_EQ(value(0, 0, 90), std::string(90, ' '));
  EXPECT_EQ(kit().row(3), "");
  EXPECT_EQ(form_buffer().label(10).substr(0, 4), "Save");
  EXPECT_EQ(keys().overruns(), 0);
}

}  // namespace

namespace {

// Random descriptors and random keys: the window never writes outside the text it edits, whatever
// the descriptor's lines and width say.
TEST_F(NotesWindowTest, RandomDescriptorsNeverWriteOutsideTheirText) {
  const Key script[] = {Key{'a'}, Key{'b'}, Key{' '}, Key{'.'}, Key{'Q'}, terminal::kEnter, terminal::kTab,
                        terminal::kShiftTab, terminal::kBackspace, terminal::kDel, terminal::kIns, terminal::kAltS,
                        terminal::kAltJ, terminal::kUp, terminal::kDown, terminal::kLeft, terminal::kRight};
  constexpr int kScriptKeys = sizeof(script) / sizeof(script[0]);
  // A fixed seed gives the same rounds on each run of the same build, so a failing round number
  // can be run again.
  std::mt19937 random(20261222);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    // The ranges go past what fits on purpose: offsets up to 230 in a 200-byte record, widths of 0
    // or wider than the screen, and no lines at all.
    FieldSpec f = editor_test::text_field(pick(0, 24), pick(0, 79), pick(0, 90), pick(0, 230), kTypeLinesWindow);
    f.width = pick(0, 90);
    f.lines = pick(0, 30);
    f.record_number = pick(0, 5);
    load_form({f});
    // Neighbouring bytes differ by 7 and the records by their number, so a shifted or misplaced
    // write shows. Byte 40 of record 1, for example, holds 281 mod 256, which is 25.
    for (std::size_t r = 0; r < buffers_.size(); ++r)
      for (std::size_t i = 0; i < buffers_[r].size(); ++i) buffers_[r][i] = static_cast<std::uint8_t>(i * 7 + r);
    const auto before = buffers_;
    const FieldDescriptor field = form_buffer().field(0);
    const bytes::Bytes text = form_value(field, records_);
    // These bound the bytes the window may change, with end one past the last of them.
    const std::uint8_t* begin = text.data();
    const std::uint8_t* end = text.data() + text.size();

    for (int n = pick(0, 40); n > 0; --n) keys().push(script[pick(0, kScriptKeys - 1)]);
    // Even a round with no random keys has these to leave with. What the window has not read is
    // drained at the end of the round, so that it cannot run into the next one.
    keys().push({terminal::kEsc, terminal::kEsc});
    notes_window(field, records_, field.row(), field.column());

    for (std::size_t r = 0; r < buffers_.size(); ++r)
      for (std::size_t i = 0; i < buffers_[r].size(); ++i) {
        const std::uint8_t* at = &buffers_[r][i];
        // An empty text means that no byte of any record may change.
        if (text.empty() || at < begin || at >= end) {
          ASSERT_EQ(buffers_[r][i], before[r][i]) << "record " << r << " byte " << i;
        }
      }
    while (!keys().done()) keys().read_key();
  }
}

}  // namespace
