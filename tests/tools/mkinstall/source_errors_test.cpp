// A source with an error is refused with its file, its line and what was expected there.
#include <gtest/gtest.h>

#include "tools/mkinstall/collating_source.h"
#include "tools/mkinstall/demo_contacts.h"
#include "tools/mkinstall/installation.h"
#include "tools/mkinstall/menu_source.h"

namespace mkinstall {
namespace {

// Feeds small wrong sources to the parsers and checks that each is refused at the right line with
// the right expectation. Most cases are rows of one table run through parse_file_source, which
// picks the parser by the file kind. The tests after the table call the menu, demo settings and
// collating parsers directly, because their errors are checked in another form or come from a
// separate step.
struct BadSource {
  const char* file;  // the kind of file the source is for
  const char* text;
  int line;
  // Matched as a substring, so a row needs only the words that tell its error from the others of
  // the same file kind.
  const char* expected;  // part of what the error says was expected
};

// A case is shown by its file kind and line in test listings and failures.
void PrintTo(const BadSource& b, std::ostream* out) { *out << b.file << " line " << b.line; }

class SourceErrors : public ::testing::TestWithParam<BadSource> {};

// A source that is wrongly accepted fails here too, since an empty error contains neither of the
// two strings looked for.
TEST_P(SourceErrors, NameTheFileTheLineAndWhatWasExpected) {
  const BadSource& bad = GetParam();
  std::vector<Record> records;
  FileShape shape;
  // The name in the error comes from the source, not from the file kind, so data/x.txt is looked
  // for below and not MESSAGES.SYS.
  std::string error = parse_file_source(bad.file, source_from_text("data/x.txt", bad.text), records, shape);
  EXPECT_NE(error.find("data/x.txt:" + std::to_string(bad.line) + ": expected "), std::string::npos) << error;
  EXPECT_NE(error.find(bad.expected), std::string::npos) << error;
}

// A placed text that takes exactly its columns with its widest arguments is taken.
TEST(MessagePlaces, ATextThatFitsExactlyIsTaken) {
  std::vector<Record> records;
  FileShape shape;
  // The width is 7 for "Insert ", 10 for %s, 10 for " in drive ", 1 for %c and 5 for ": now",
  // which makes 33. The table below refuses the same text in a place of 32.
  EXPECT_EQ(parse_file_source("MESSAGES.SYS", source_from_text("data/x.txt", "0001 Insert %s in drive %c: now\nplace 33 0001\n"),
                              records, shape),
            "");
  EXPECT_EQ(records.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, SourceErrors,
    ::testing::Values(
        BadSource{"MESSAGES.SYS", "0001 fine\nten text\n", 2, "message number of one to four digits"},
        BadSource{"MESSAGES.SYS", "0001 fine\n# note\n1 again\n", 3, "1 is a repeat"},
        BadSource{"MESSAGES.SYS", "12345 too many digits\n", 1, "one to four digits"},
        // A placed text measured with its widest arguments: a text as 10, a character as 1, a
        // number as 6; the narrower of two places holds.
        BadSource{"MESSAGES.SYS", "0001 Insert %s in drive %c: now\nplace 32 0001\n", 1,
                  "fits its place of 32 columns (message 1 takes 33"},
        BadSource{"MESSAGES.SYS", "place 40 0001\n0001 Error %d and %7d of %.3s %%\nplace 22 0001\n", 2,
                  "fits its place of 22 columns (message 1 takes 33"},
        BadSource{"MESSAGES.SYS", "0001 fine\nplace 78 0001 0002\n", 2, "a placed message that the file has (2"},
        BadSource{"MESSAGES.SYS", "0001 fine\nplace wide 0001\n", 2, "the width of the place"},
        BadSource{"MESSAGES.SYS", "0001 fine\nplace 0 0001\n", 2, "the width of the place (1 to 99 columns)"},
        BadSource{"MESSAGES.SYS", "0001 fine\nplace 78 one\n", 2, "message numbers of one to four digits"},
        BadSource{"MESSAGES.SYS", "0001 fine\nplace 78\n", 2, "the numbers of the messages shown"},
        BadSource{"MESSAGES.SYS", "0002\n", 1, "the text of message 2"},
        BadSource{"MESSAGES.SYS",
                  "0003 a message that goes on and on past the eighty-five characters a message record can hold\n", 1,
                  "at most 85 characters"},
        BadSource{"MESSAGES.SYS", "0004 \"unclosed\n", 1, "a closing quote"},
        BadSource{"HELP.SYS", "|text before any page\n", 1, "\"page ID\" line before"},
        BadSource{"HELP.SYS", "page A1 next=A2\n|one\n", 1, "a page named A2"},
        BadSource{"HELP.SYS", "page TOOLONGID\n", 1, "up to 6 characters"},
        BadSource{"HELP.SYS", "page A1 up=A2\n", 1, "prev= or next=, not up="},
        BadSource{"CONTROL.SYS", "form F1\npicture\n| @a\nend\n", 1, "a field line for the mark @a"},
        BadSource{"CONTROL.SYS", "form F1\npicture\n| @a\nend\nfield a type=wide length=3 offset=0\n", 5, "a field type"},
        BadSource{"CONTROL.SYS", "form F1\nfield a type=alpha offset=0 at=4,4\n", 2, "length= from 1 to 255"},
        BadSource{"CONTROL.SYS", "form F1\npicture\n| @a\n", 3, "\"end\" after the picture"},
        BadSource{"CONTROL.SYS", "form F1\nkey 11 \"Help\" FK-001\n", 2, "from 1 to 10"},
        BadSource{"CONTROL.SYS", "form F1\nfield a type=alpha length=2 offset=0 at=4,4 check=list values=YN\n", 2,
                  "the separator first"},
        BadSource{"MENU.SYS", "menu MAIN\n  \"Go\" menu=NOWHERE\n   \"odd\" action=*1\n", 3, "two blanks a level"},
        BadSource{"MENU.SYS", "menu MAIN\n  \"Go\" action=*x\n", 2, "a selection code after '*'"},
        BadSource{"MENU.SYS", "menu CODES\n  \"Activity\" action=*11\n", 1, "database= on the code-table menus"},
        BadSource{"MENU.SYS", "user ABCD name=\"Too Long\"\n", 1, "rep code of up to 3 characters"},
        BadSource{"MENU.SYS", "user ABC colours=1,2,3\n", 1, "five numbers"},
        BadSource{"PARM.SYS", "record system\n  dos_commands YES\n", 2, "at most 1 characters for dos_commands"},
        BadSource{"PARM.SYS", "record system\n  colour 7\n", 2, "a field of record system"},
        BadSource{"PARM.SYS", "record nothing\n", 1, "a record layout of PARM.SYS"},
        BadSource{"PARM.SYS", "record startup\n  normal_colour seven\n", 2, "a number from 0 to 65535"},
        BadSource{"VOLUME.SYS", "record settings\n", 1, "\"record settings database\""},
        BadSource{"VOLUME.SYS", "record catalogue DEMO\nrecord catalogue DEMO\n", 2, "a key not given before"},
        BadSource{"VOLUME.SYS", "form MAIN volume=77 database=DEMO\n", 1, "a form record code of VOLUME.SYS"},
        BadSource{"P3.DAT", "record activity CALLBACK12\n", 1, "code of at most 9 characters"},
        BadSource{"DDB.SYS", "field 21 \"A\" alpha length=1 at=2\n", 1, "\"dictionary KEY\" before the fields"},
        BadSource{"DDB.SYS", "dictionary fPROSPECT\nfield 21 \"A\" alpha length=1 at=2\nfield 23 \"B\" alpha length=1 at=3\n",
                  3, "field number 22"},
        BadSource{"DDB.SYS", "dictionary fPROSPECT\nfield 21 \"A\" alpha length=1 at=0\n", 2, "at= the value's offset"}));

TEST(SourceErrors, MenusNameThePullDownsTheyOpen) {
  std::vector<Menu> menus;
  std::vector<User> users;
  // Parsing accepts a link to a menu that isn't there. The links are checked in a second step over
  // all the menus, so that error names the item and its menu instead of a line.
  ASSERT_FALSE(parse_menus(source_from_text("m", "menu MAIN\n  \"Go\" menu=ELSEWHERE\n"), menus, users));
  auto problem = check_menu_links(menus);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("a menu ELSEWHERE with items (item \"Go\" of MAIN opens it)"), std::string::npos) << *problem;
}

TEST(SourceErrors, DemoSettingsAndCollating) {
  DemoSettings demo;
  // Eight digits are not enough: month 13 and day 41 make no date.
  auto bad = parse_demo_settings(source_from_text("c.txt", "seed 1\ntoday 20261341\n"), demo);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->text(), "c.txt:2: expected a date YYYYMMDD");
  bad = parse_demo_settings(source_from_text("c.txt", "seed 1\n"), demo);
  ASSERT_TRUE(bad);
  // Something absent from the whole source has no line to point to, so the text goes straight from
  // the file name to what was expected.
  EXPECT_EQ(bad->text(), "c.txt: expected at least one \"first\" line");
  Collating c;
  // The range runs backwards, as 7A is above 61.
  bad = parse_collating(source_from_text("u.txt", "name UPPER\nrange 7A 61 41\n"), c);
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->line, 2);
}

}  // namespace
}  // namespace mkinstall
