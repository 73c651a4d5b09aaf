// Reading a packed comment where it lies: empty lines, the last line, a missing NUL, short records.
#include "records/activities/packed_comment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layouts/activity.h"
#include "records/activities/activity_record.h"

namespace records::activities {
namespace {

namespace a = activity_rec;

// A fixed part of blanks followed by the comment bytes; the length word is the record's size
// unless given.
std::vector<std::uint8_t> record_with(std::string_view comment, int length_word = -1) {
  // Built as std::string, not as C strings, so that the NULs inside the comment are kept.
  const std::string bytes = std::string(a::kFixedLength, ' ') + std::string(comment);
  std::vector<std::uint8_t> rec(bytes.begin(), bytes.end());
  // A negative argument stands for the true size. Any other value is stored as given, so a case
  // can make the length word disagree with the bytes.
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(length_word < 0 ? rec.size() : length_word));
  return rec;
}

// Each line is a view into the record, so it is copied before the next read. The count in
// lines_read is checked here for every record the tests read.
std::vector<std::string> lines_of(bytes::ConstBytes rec) {
  std::vector<std::string> lines;
  PackedComment comment(rec);
  for (std::string_view line; comment.next(line);) lines.emplace_back(line);
  EXPECT_EQ(comment.lines_read(), lines.size());
  return lines;
}

TEST(PackedComment, ReadsLinesInPlaceByTheUnpackingRules) {
  using Lines = std::vector<std::string>;
  // 12 characters more than a line shows; they are dropped and do not start a line of their own.
  const std::string long_line(90, 'x');
  struct Case {
    const char* what;
    // Cases with NULs give the byte count to the constructor, since a plain literal would end at
    // its first NUL.
    std::string comment;
    // kFixedLength + 4 covers just "one" and its NUL, so "two" is not read. 4000 and 10 cannot be
    // right for these records, and the reader falls back on the bytes it was given.
    int length_word;
    Lines lines;
  } cases[] = {
      {"empty lines are single NULs", std::string("one\0\0three\0", 11), -1, {"one", "", "three"}},
      {"the last line without its NUL ends at the record's end", std::string("one\0tail", 8), -1, {"one", "tail"}},
      {"a line longer than a line can show is cut", long_line + '\0', -1, {long_line.substr(0, 78)}},
      {"padding NULs after the lines read as empty lines", std::string("a\0\0\0", 4), -1, {"a", "", ""}},
      {"the length word ends the comment", std::string("one\0two\0", 8), a::kFixedLength + 4, {"one"}},
      {"a length word past the bytes read is not believed", std::string("one\0", 4), 4000, {"one"}},
      {"a length word inside the fixed part is not believed", std::string("one\0", 4), 10, {"one"}},
      {"no comment at all", "", -1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(record_with(c.comment, c.length_word)), c.lines) << c.what;
}

TEST(PackedComment, StopsAtTheSixtiethLine) {
  std::string comment;
  // The NUL is added as a character; as the string "\0" it would add nothing and the lines would
  // run together.
  for (int i = 1; i <= 62; ++i) comment += "L" + std::to_string(i) + '\0';
  const auto lines = lines_of(record_with(comment));
  ASSERT_EQ(lines.size(), a::kCommentLines);
  EXPECT_EQ(lines.front(), "L1");
  EXPECT_EQ(lines.back(), "L60");
}

TEST(PackedComment, RecordsCutShortGiveNoLinesAndNoReadsPastThem) {
  // Cut inside the fixed part, at its end, and inside the first line: the reader must stay within
  // the bytes it was given (the sanitizer build checks the reads).
  const std::vector<std::uint8_t> full = record_with(std::string("first line\0second\0", 18));
  // Sizes 0 and 1 cannot even hold the two-byte length word. At kFixedLength the word is there but
  // still claims the comment bytes that were cut off.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{40}, a::kFixedLength}) {
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_TRUE(lines_of(cut).empty()) << size;
  }
  // The length word still gives the full size, so the line has to end where the bytes do, after
  // the 5 letters of "first".
  const std::vector<std::uint8_t> cut(full.begin(), full.begin() + a::kFixedLength + 5);
  EXPECT_EQ(lines_of(cut), std::vector<std::string>{"first"});
}

TEST(PackedComment, AgreesWithUnpacking) {
  Activity act = blank_activity();
  act.comment[0] = comment_line("Called about the order");
  act.comment[2] = comment_line("  indented, trailing blanks   ");
  act.comment[59] = comment_line(std::string(78, 'z'));
  const PackedActivity packed = pack_activity(act, 0);
  ASSERT_TRUE(packed.fits);
  const Activity back = unpack_activity(packed.record);
  const auto lines = lines_of(packed.record);
  ASSERT_EQ(lines.size(), a::kCommentLines);
  // The reader's lines vary in length, so comment_line pads them to the full width before they are
  // compared.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(comment_line(lines[i]), back.comment[i]) << i;
  EXPECT_EQ(unpack_head(packed.record), back.head);
}

}  // namespace
}  // namespace records::activities
