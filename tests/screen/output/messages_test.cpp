// Numbered messages: lookup by four-digit key, formatting of site-edited texts, the clear texts
// for a missing message or message file, and the message box at rows 22 and 23.
#include "screen/output/messages.h"

#include <string>
#include <vector>

#include "output_fixture.h"
#include "screen/output/regions.h"

namespace {

using output_test::OutputFixture;

// A message record whose key field holds key and whose text is text (no terminator when it
// fills its 86 bytes).
std::vector<std::uint8_t> raw_message(std::string_view key, std::string_view text) {
  std::vector<std::uint8_t> rec(screen::message_rec::kBufferSize, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size()));
  bytes::set_text(rec, screen::message_rec::number, key);
  std::copy_n(text.begin(), std::min(text.size(), screen::message_rec::text.width),
              rec.begin() + screen::message_rec::text.offset);
  return rec;
}

class MessagesTest : public OutputFixture {};

TEST_F(MessagesTest, KeyIsTheNumberAsFourDigits) {
  EXPECT_EQ(screen::message_key(0), "0000");
  EXPECT_EQ(screen::message_key(7), "0007");
  EXPECT_EQ(screen::message_key(9999), "9999");
}

TEST_F(MessagesTest, MessageSevenIsReadUnderKey0007) {
  // Records under neighbouring keys that a careless key would find instead.
  make_file("MESSAGES.SYS", 4, 100, 14,
            {{"7", raw_message("7", "wrong: 7")},
             {"0070", raw_message("0070", "wrong: 70")},
             {"0007", raw_message("0007", "Seven has %d arguments")}});
  EXPECT_EQ(screen::message_text(7, {1}), "Seven has 1 arguments");
  EXPECT_EQ(screen::message_text(70), "wrong: 70");
}

TEST_F(MessagesTest, TextsThatDoNotFitTheirArgumentsNeverCrash) {
  const std::string wide(200, 'w');
  make_messages({{1, "%s given a number"},
                 {2, "%d and %d and %s"},
                 {3, "count%n here"},
                 {4, "[%10000d]"},
                 {5, "[%*d]"},
                 {6, "%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s"}});
  struct Case {
    int number;
    std::vector<screen::MessageArg> args;
    std::string expected;  // empty: only the length is checked
  };
  const std::vector<Case> cases = {
      {1, {42}, "42 given a number"},
      {2, {5}, "5 and  and "},       // placeholders without arguments show nothing
      {3, {}, "count%n here"},       // %n is shown, never written through
      {4, {1}, ""},                  // a huge width is cut to the message buffer
      {5, {100000, 3}, ""},          // so is a huge "*" width
      {6, {"abcdefghij"}, "abcdefghij"},
  };
  for (const Case& c : cases) {
    const std::string text = screen::message_text(c.number, c.args);
    SCOPED_TRACE(c.number);
    EXPECT_LE(text.size(), screen::kMessageCapacity);
    if (!c.expected.empty()) {
      EXPECT_EQ(text, c.expected);
    }
  }
  EXPECT_EQ(screen::message_text(4, {1}).size(), screen::kMessageCapacity);
  EXPECT_EQ(screen::message_text(4, {1}).front(), '[');
}

TEST_F(MessagesTest, AtMostFourteenArgumentsAreUsed) {
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "%d.";
  make_messages({{8, fifteen}});
  std::vector<screen::MessageArg> args;
  for (int i = 1; i <= 15; ++i) args.emplace_back(i);
  // The fifteenth placeholder has no argument and shows nothing.
  EXPECT_EQ(screen::message_text(8, args), "1.2.3.4.5.6.7.8.9.10.11.12.13.14..");
}

TEST_F(MessagesTest, AFullLengthTextWithoutTerminatorIsCutAtItsField) {
  const std::string text(screen::message_rec::text.width, 'x');
  make_file("MESSAGES.SYS", 4, 100, 14, {{"0009", raw_message("0009", text)}});
  EXPECT_EQ(screen::message_text(9), text);
}

TEST_F(MessagesTest, ShortAndLongRecordsGiveTheTextTheyHold) {
  // A record that ends inside its text field, without a terminator, and one longer than the
  // 100-byte buffer: the text is what lies inside the record and the buffer.
  std::vector<std::uint8_t> short_rec = raw_message("0001", "short text");
  short_rec.resize(14 + 5);
  bytes::put_u16(short_rec, 0, static_cast<std::uint16_t>(short_rec.size()));
  std::vector<std::uint8_t> long_rec(150, 'L');
  bytes::put_u16(long_rec, 0, 150);
  bytes::set_text(long_rec, screen::message_rec::number, "0002");
  make_file("MESSAGES.SYS", 4, 200, 14, {{"0001", short_rec}, {"0002", long_rec}});
  EXPECT_EQ(screen::message_text(1), "short");
  EXPECT_EQ(screen::message_text(2), std::string(86, 'L'));
}

TEST_F(MessagesTest, MissingMessagesAndMessageFileGiveClearTexts) {
  EXPECT_EQ(screen::message_text(7).rfind("Unable to open the message file - File Error: ", 0), 0u)
      << screen::message_text(7);
  EXPECT_NE(screen::message_text(7), "Unable to open the message file - File Error: 0");

  make_messages({{1000, "one thousand"}});
  EXPECT_EQ(screen::message_text(42), "Message 0042 is missing");
  // Five digits would be cut to the four of the key and find message 1000.
  EXPECT_EQ(screen::message_text(10007), "Message 10007 is missing");
  EXPECT_EQ(screen::message_text(-1), "Message -001 is missing");
}

TEST_F(MessagesTest, LookupsSurviveTheMainLoopClosingEveryFile) {
  make_messages({{5, "five"}});
  ASSERT_EQ(store::init_file_table(), 0);
  store::set_user_count(2);
  EXPECT_EQ(screen::message_text(5), "five");
  store::close_all_files().ignore();
  EXPECT_EQ(screen::message_text(5), "five");
  // The message file is opened read-only: a network installation's user count stays as it was.
  EXPECT_EQ(user_count_of("MESSAGES.SYS"), 0);
}

TEST_F(MessagesTest, ShowMessageAtWritesInTheAttributeAndAnswersTheLength) {
  make_messages({{11, "Record %s saved"}});
  EXPECT_EQ(screen::show_message_at(10, 5, 0x1E, 11, {"0000000042"}), 23);
  EXPECT_EQ(kit().text(10, 5, 23), "Record 0000000042 saved");
  EXPECT_TRUE(kit().attr_run(10, 5, 23, 0x1E));
  EXPECT_EQ(kit().text(10, 4, 1), " ");
  EXPECT_EQ(kit().attr(10, 28), terminal::kDefaultAttr);
}

TEST_F(MessagesTest, MessageBoxShowsTwoLinesAndLeavesRows22And23AsTheyWere) {
  make_messages({{0, "Press any key"}, {55, "Record %s is in use"}});
  // Rows 22 and 23 full of characters and attributes that differ from cell to cell.
  for (int row = 22; row <= 23; ++row)
    for (int col = 0; col < terminal::kScreenColumns; ++col)
      kit().cells.set_cell(row, col, {static_cast<char>('!' + (row * 7 + col) % 90),
                                      static_cast<std::uint8_t>((row + col) % 256)});
  const terminal::Screen before = kit().cells;
  const auto& colours = kit().colours();
  const std::uint8_t message_attr = colours.on_fill(colours.message);

  bool checked = false;
  kit().keys.push_action([&] {
    EXPECT_EQ(kit().row(22), "  Record 0000000042 is in use");
    EXPECT_EQ(kit().row(23), "  Press any key");
    EXPECT_TRUE(kit().attr_run(22, 2, 27, message_attr));
    EXPECT_TRUE(kit().attr_run(23, 2, 13, message_attr));
    EXPECT_EQ(kit().attr(22, 0), colours.fill());
    EXPECT_EQ(kit().attr(23, 79), colours.fill());
    EXPECT_EQ(kit().cells.cursor().row, 23);
    EXPECT_EQ(kit().cells.cursor().column, 2 + 13);
    checked = true;
  });
  kit().keys.push('y');
  EXPECT_EQ(screen::message_box(55, {"0000000042"}), 'y');
  EXPECT_TRUE(checked);
  for (int row = 22; row <= 23; ++row)
    for (int col = 0; col < terminal::kScreenColumns; ++col)
      ASSERT_EQ(kit().cells.cell(row, col), before.cell(row, col)) << row << "," << col;
  EXPECT_EQ(kit().keys.overruns(), 0);
}

TEST_F(MessagesTest, MessageBoxWithoutMemoryForTheCopyStillAsks) {
  make_messages({{0, "Press any key"}, {3, "Sure?"}});
  kit().cells.write_text(22, 0, "under the box", 0x07);
  screen::detail::fail_next_region_saves(1);
  kit().keys.push('n');
  EXPECT_EQ(screen::message_box(3), 'n');
  // Nothing to put back: the rows stay cleared.
  EXPECT_EQ(kit().row(22), "");
}

}  // namespace
