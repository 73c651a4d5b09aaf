// The printed code list of the demo database: to a file against the stored list, and through a
// recording output for pages, stops and the company database.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "devices/output_channel.h"
#include "records/codes/code_list.h"
#include "tests/records/codes/codes_fixture.h"

namespace {

using namespace terminal;

// Lines and page ends as they arrive; "\f" stands for a page end.
class RecordingOutput final : public records::CodeListOutput {
 public:
  // A negative count means a printer that stays ready; a count of 2 answers yes twice and no the
  // third time.
  explicit RecordingOutput(bool screen = false, int ready_codes = -1) : screen_(screen), ready_(ready_codes) {}
  bool to_screen() const override { return screen_; }
  // The count goes down just when it is not negative, because the left side of the || ends the
  // test first.
  bool printer_ready() override { return ready_ < 0 || ready_-- > 0; }
  void end_page() override { lines.push_back("\f"); }
  void write_line(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;

  // The number of lines of each page.
  std::vector<int> page_lengths() const {
    // Starts with one page, so a list without a page end counts as one page, and each page end
    // opens the next. The page ends themselves are not counted as lines.
    std::vector<int> pages(1, 0);
    for (const std::string& l : lines) {
      if (l == "\f") {
        pages.push_back(0);
      } else {
        ++pages.back();
      }
    }
    return pages;
  }

 private:
  bool screen_;
  int ready_;
};

class CodeListTest : public codes_test::CodesFixture {
 protected:
  int code_file() {
    // Opened on first use and kept for the rest of the test; 0 means not open yet.
    if (file_ == 0) file_ = open("DEMO\\P3.DAT");
    return file_;
  }
  // Looks the table up at the time of the call, so a test that changes the database must do so
  // first.
  records::CodeTable table(int n) { return records::code_table(database, n); }
  int file_ = 0;
};

std::string read_file(const std::string& path) {
  // Binary mode keeps line ends and page ends as they are, so the comparison is byte for byte. A
  // file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(CodeListTest, AllTablesOfTheDemoDatabaseMatchTheStoredList) {
  // The destination must be set before the output is opened, or the list would not go to this
  // file.
  devices::set_file_destination("CODES.LST");
  ASSERT_EQ(devices::open_output(), 0);
  {
    // The inner scope ends this output before CODES.LST is read back.
    records::ChannelCodeListOutput out;
    EXPECT_FALSE(out.to_screen());
    EXPECT_EQ(records::print_all_codes(code_file(), database, out), 1);
  }
  // Set the variable to a path to keep the new list, for example to compare it by hand. The copy
  // throws if a file already exists there.
  if (const char* keep = std::getenv("VENDALO_KEEP_CODE_LIST")) std::filesystem::copy_file("CODES.LST", keep);
  const std::string expected = read_file(std::string(VENDALO_SOURCE_DIR) + "/tests/records/codes/demo_code_list.txt");
  // Without this check a missing stored list would show up as a long, misleading difference.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(read_file("CODES.LST"), expected);
}

TEST_F(CodeListTest, TablesInTheirOrderAndOnlyTheUserTablesThatExist) {
  RecordingOutput out;
  ASSERT_EQ(records::print_all_codes(code_file(), database, out), 1);
  std::vector<std::string> titles;
  // The first page of a table carries its title in the 40 columns from column 20, centred, so the
  // blanks on both sides are cut below.
  for (const std::string& l : out.lines)
    if (l.find("Page:  1") != std::string::npos) titles.push_back(l.substr(20, 40));
  std::vector<std::string> trimmed;
  for (std::string t : titles) {
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    trimmed.push_back(t);
  }
  EXPECT_EQ(trimmed, (std::vector<std::string>{"Activity Codes", "Follow-up Codes", "Account Rep Codes", "State Codes",
                                                "Group Codes", "Country Codes", "Prefix Codes", "Title Codes",
                                                "Folder Codes", "INDUSTRY Codes", "SOURCE Codes"}));
  // Every table after the first opens with a page end.
  EXPECT_NE(out.lines.front(), "\f");
  EXPECT_EQ(out.page_lengths().size(), 12u);  // 11 tables, the countries on two pages
}

TEST_F(CodeListTest, PagesHold59LinesOr20OnTheScreenAndLongEntriesNeed10Free) {
  struct Case {
    bool screen;
    int page;
  };
  // A structured table must leave its page early when a long entry does not fit, while a table of
  // single lines fills it, so both kinds are run at both page sizes.
  for (const Case c : {Case{false, 59}, Case{true, 20}}) {
    SCOPED_TRACE(c.page);
    for (int n : {2, 3, 5}) {
      RecordingOutput out(c.screen);
      ASSERT_EQ(records::print_codes(code_file(), table(n), false, records::list_heading(database), false, out), 1);
      const std::vector<int> pages = out.page_lengths();
      for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_LE(pages[p], c.page) << "table " << n << " page " << p;
        // A page ended early only for an entry of 10 lines that did not fit.
        if (p + 1 == pages.size()) continue;
        if (n == 3) {
          EXPECT_EQ(pages[p], c.page);
        } else {
          // On paper a page of 49 lines could still take 10 more and reach 59, so an early end is
          // right from 50 lines on; on the screen it is right from 11.
          EXPECT_GT(pages[p] + 10, c.page) << "table " << n << " page " << p;
        }
      }
    }
  }
}

TEST_F(CodeListTest, EscAtMessage18StopsTheList) {
  RecordingOutput out;
  // A key already waiting when the list starts brings up the question. The look at row 22 comes
  // next in the script, before the Esc that answers it.
  keys().push('x');
  std::vector<std::string> seen;
  look_at(22, seen);
  keys().push(kEsc);
  EXPECT_EQ(records::print_codes(code_file(), table(0), false, records::list_heading(database), false, out), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "  Press Esc to stop here, or any other key to go on");
  EXPECT_EQ(out.lines.size(), 3u);  // the heading only

  // Another key goes on.
  RecordingOutput on;
  keys().push({'x', kEnter});
  EXPECT_EQ(records::print_codes(code_file(), table(0), false, records::list_heading(database), false, on), 1);
  // Nine activity codes of one line each follow the three heading lines.
  EXPECT_EQ(on.lines.size(), 3u + 9u);
}

TEST_F(CodeListTest, APrinterThatIsNotReadyStopsTheListAndTheRun) {
  RecordingOutput out(false, 2);
  EXPECT_EQ(records::print_all_codes(code_file(), database, out), 0);
  // The heading goes out without asking the printer; each entry asks first, so two yes answers
  // give two entries. The exact count also shows that no later table was started.
  EXPECT_EQ(out.lines.size(), 3u + 2u);
}

TEST_F(CodeListTest, CompanyDatabaseHeadingAndShortRepEntries) {
  // Must come before table() and list_heading(), which both read the database.
  database.company = true;
  RecordingOutput out;
  ASSERT_EQ(records::print_codes(code_file(), table(2), false, records::list_heading(database), true, out), 1);
  ASSERT_GE(out.lines.size(), 3u + 4u);
  EXPECT_EQ(out.lines[1], "                                  Quorvane Partners, Inc.");
  // Three reps of four lines each, where the contact database's entries can take ten.
  EXPECT_EQ(out.lines.size(), 3u + 3u * 4u);
  EXPECT_EQ(out.lines[3], "          JMS Joan M. Sorensen     Outside Line: 9");
}

}  // namespace
