// The activity record: packing the comment, lengths within the file's bounds, amounts, bad records.
#include "records/activities/activity_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/bytes/text.h"

namespace records::activities {
namespace {

namespace a = activity_rec;

// Fills the key fields and the code, then puts the given lines from slot 0 on. An empty string
// still uses up a slot, so a gap between two lines is kept.
Activity with_comment(std::initializer_list<std::string_view> lines) {
  Activity act = blank_activity();
  bytes::set_text(act.bytes(), a::contact, "K100000001");
  bytes::set_text(act.bytes(), a::date, "20261224");
  bytes::set_text(act.bytes(), a::code, "CAL");
  std::size_t i = 0;
  for (auto line : lines) act.comment[i++] = comment_line(line);
  return act;
}

TEST(ActivityRecord, PacksLinesTrimmedAndNulTerminated) {
  Activity act = with_comment({"First line   ", "", "  third"});
  PackedActivity packed = pack_activity(act, 128);
  ASSERT_TRUE(packed.fits);
  // 67 + "First line\0" + "\0" + "  third\0" + 57 more NULs = 67 + 11 + 1 + 8 + 57 = 144 -> 192.
  EXPECT_EQ(packed.record.size(), 192u);
  EXPECT_EQ(bytes::record_length_word(packed.record), 192);
  // Built from a byte range because the NULs between the lines are part of what is compared. The
  // expected string is given its length of 20 for the same reason: without it, it would end at the
  // first NUL.
  const std::string comment(packed.record.begin() + a::kComment, packed.record.begin() + a::kComment + 20);
  EXPECT_EQ(comment, std::string("First line\0\0  third\0", 20));

  Activity back = unpack_activity(packed.record);
  EXPECT_TRUE(same_activity(back, act));
  // Only trailing blanks are dropped in packing. The two leading blanks of the third line survive,
  // and in memory the line is padded again to the full comment width.
  EXPECT_EQ(bytes::trimmed(back.comment[2]), "  third");
  EXPECT_EQ(back.comment[2].size(), a::kCommentWidth);
}

TEST(ActivityRecord, LengthRoundedUpWithinTheFilesBounds) {
  struct Case {
    std::size_t text;     // characters on the first line
    std::size_t minimum, maximum;
    std::size_t length;
  };
  // The comment of 60 empty lines takes 60 bytes: 67 + 60 = 127.
  for (const Case& c : {Case{0, 0, 4807, 128}, Case{1, 0, 4807, 128}, Case{2, 0, 4807, 192},
                        Case{0, 512, 4807, 512}, Case{20, 0, 160, 160}}) {
    // With n characters on the first line the record needs 127 + n bytes. One character gives 128,
    // which is exactly full, and two give 129, which goes up to 192. Twenty give 147, which would
    // also go up to 192 but is held to the maximum of 160, and it still fits.
    Activity act = with_comment({std::string(c.text, 'x')});
    PackedActivity packed = pack_activity(act, c.minimum, c.maximum);
    ASSERT_TRUE(packed.fits) << c.text;
    EXPECT_EQ(packed.record.size(), c.length) << c.text << " " << c.minimum << " " << c.maximum;
    EXPECT_EQ(bytes::record_length_word(packed.record), c.length);
  }
}

TEST(ActivityRecord, SixtyFullLinesFitTheFilesMaximum) {
  Activity act = blank_activity();
  // A full line takes 78 characters and its NUL, so 60 of them need 60 * 79 = 4740 bytes, and with
  // the 67 before them 4807. The letter changes from line to line, so a line read back into the
  // wrong slot would show up in the comparison.
  for (std::size_t i = 0; i < a::kCommentLines; ++i) act.comment[i] = std::string(78, static_cast<char>('A' + i % 26));
  PackedActivity packed = pack_activity(act, 128, a::kMaxLength);
  ASSERT_TRUE(packed.fits);
  EXPECT_EQ(packed.record.size(), a::kMaxLength);
  EXPECT_TRUE(same_activity(unpack_activity(packed.record), act));
}

TEST(ActivityRecord, CommentThatDoesNotFitASmallerFileIsRefusedNotCut) {
  Activity act = blank_activity();
  for (auto& line : act.comment) line = std::string(78, 'z');
  // The same 4807 bytes are offered to a file that takes 1024. The result has fits false and an
  // empty record, so a caller has to look at fits before it uses the record.
  PackedActivity packed = pack_activity(act, 128, 1024);
  EXPECT_FALSE(packed.fits);
  EXPECT_TRUE(packed.record.empty());
}

TEST(ActivityRecord, ControlCharactersBecomeBlanks) {
  Activity act = with_comment({"tab\there\x01"});
  // The hex escape ends before X, which is no hex digit, so the field gets two characters: a
  // control character and X. The first becomes a blank and keeps its place, so the text reads back
  // as " X" and does not move left.
  bytes::set_text(act.bytes(), a::follow_up_code, "\x07X");
  PackedActivity packed = pack_activity(act, 0);
  Activity back = unpack_activity(packed.record);
  EXPECT_EQ(bytes::trimmed(back.comment[0]), "tab here");
  EXPECT_EQ(bytes::text(back.bytes(), a::follow_up_code), " X");
  // Outside the cleaned fields the bytes stay: the sequence byte is binary.
  act.head[a::kSequence] = 3;
  // A cleaning pass over the whole head would turn this 3 into a blank and so change the key of
  // the activity.
  EXPECT_EQ(pack_activity(act, 0).record[a::kSequence], 3);
}

TEST(ActivityRecord, BadRecordsUnpackWithoutReadingPastThem) {
  // Shorter than the fixed part: the missing fields read blank, no comment.
  std::vector<std::uint8_t> short_rec(40, 'Q');
  // The length word claims 4000 bytes where only 40 exist, so the end of the buffer has to set the
  // limit. The code lies within the 40 bytes and is read, the company lies past them and comes
  // back blank.
  bytes::put_u16(short_rec, 0, 4000);
  Activity act = unpack_activity(short_rec);
  EXPECT_EQ(bytes::text(act.bytes(), a::code), "QQQ");
  EXPECT_EQ(bytes::text(act.bytes(), a::company), "");
  EXPECT_TRUE(comment_line_blank(act.comment[0]));

  // A comment without NULs ends with the record; a 200-character line is cut to 78.
  std::vector<std::uint8_t> no_nuls(a::kComment + 200, 'w');
  // Here the length word is true, so the only thing absent is the NUL that normally ends a line.
  bytes::put_u16(no_nuls, 0, static_cast<std::uint16_t>(no_nuls.size()));
  act = unpack_activity(no_nuls);
  EXPECT_EQ(act.comment[0], std::string(78, 'w'));
  EXPECT_TRUE(comment_line_blank(act.comment[1]));

  // 60 lines of 200 characters: each cut, none read past 60.
  std::vector<std::uint8_t> long_lines(a::kComment, ' ');
  // 61 lines are one more than the comment has slots. Slot 59 must hold the 60th line, whose
  // letter is 'a' + 59 % 26 = 'a' + 7, an 'h'. This shows that the cut-off rest of a long line is
  // skipped and not taken as the next line.
  for (int i = 0; i < 61; ++i) {
    long_lines.insert(long_lines.end(), 200, static_cast<std::uint8_t>('a' + i % 26));
    long_lines.push_back(0);
  }
  bytes::put_u16(long_lines, 0, 0xFFFF);  // a length word past the bytes read is not believed
  act = unpack_activity(long_lines);
  EXPECT_EQ(act.comment[59], std::string(78, static_cast<char>('a' + 59 % 26)));
  for (const auto& line : act.comment) EXPECT_EQ(line.size(), a::kCommentWidth);
}

TEST(ActivityRecord, AmountsOutsideTheShownRangeAreZero) {
  struct Case {
    double stored, shown;
  };
  // Both limits belong to the range: 9999999 is shown as it is and 9999999.01 is already zero. NaN
  // needs its own case because every ordered comparison with it is false, so a test for "too large
  // or too small" alone would let it through.
  for (const Case& c : {Case{1234.5, 1234.5}, Case{9999999.0, 9999999.0}, Case{-9999999.0, -9999999.0},
                        Case{9999999.01, 0}, Case{1e8, 0}, Case{-1e8, 0},
                        Case{std::numeric_limits<double>::quiet_NaN(), 0},
                        Case{std::numeric_limits<double>::infinity(), 0}})
    EXPECT_EQ(shown_amount(c.stored), c.shown) << c.stored;
}

TEST(ActivityRecord, NothingToSaveOnlyWhenCodeFollowUpAndFirstLineAreBlank) {
  EXPECT_TRUE(nothing_to_save(blank_activity()));
  Activity second_line_only = blank_activity();
  second_line_only.comment[1] = comment_line("only the second line");
  EXPECT_TRUE(nothing_to_save(second_line_only));
  // Each of the three fields is filled alone, so one of them is enough to make the activity worth
  // saving. The field's offset in the message tells which one failed.
  for (bytes::Field f : {a::code, a::follow_up_date, a::follow_up_code}) {
    Activity act = blank_activity();
    bytes::set_text(act.bytes(), f, "1");
    EXPECT_FALSE(nothing_to_save(act)) << f.offset;
  }
  Activity first_line = blank_activity();
  first_line.comment[0] = comment_line("x");
  EXPECT_FALSE(nothing_to_save(first_line));
}

TEST(ActivityRecord, KeyIsContactDateAndSequence) {
  // The key is 19 bytes: the contact padded with blanks to 10, the date in 8 and the sequence as
  // one raw byte. The cast below is needed because a signed char holding 255 would compare as -1.
  const std::string key = activity_key("K1", "20261224", 255);
  ASSERT_EQ(key.size(), 19u);
  EXPECT_EQ(key.substr(0, 18), "K1        20261224");
  EXPECT_EQ(static_cast<unsigned char>(key[18]), 255);
}

}  // namespace
}  // namespace records::activities
