// Printing an activity to a file through the output channel, and its pages.
#include "records/activities/activity_print.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/output_channel.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"

namespace records::activities {
namespace {

namespace a = activity_rec;
namespace c = contact_rec;
namespace fs = std::filesystem;

// Starts from a fixed part full of blanks, so a field not set here reads as empty text instead of
// NULs.
std::vector<std::uint8_t> contact() {
  std::vector<std::uint8_t> rec(c::kFixedLength, ' ');
  bytes::set_text(rec, c::number, "K100000007");
  bytes::set_text(rec, c::company, "Harbour Supply");
  bytes::set_text(rec, c::first_name, "Ann");
  bytes::set_text(rec, c::last_name, "Lee");
  bytes::set_text(rec, c::telephone, "2125550142");
  return rec;
}

// Each string is passed through comment_line and takes the slot of its own index, so the lines
// after the last string stay as blank_activity left them. Nothing checks the index: a caller must
// not pass more than the 60 lines a comment holds.
Activity activity(std::vector<std::string> comment) {
  Activity act = blank_activity();
  bytes::set_text(act.bytes(), a::date, "20261224");
  bytes::set_text(act.bytes(), a::code, "CAL");
  bytes::put_f64(act.bytes(), a::kAmount, 1e8);
  for (std::size_t i = 0; i < comment.size(); ++i) act.comment[i] = comment_line(comment[i]);
  return act;
}

TEST(ActivityPrint, ToAFileWithEmptyRunsAsOneLine) {
  char tmpl[] = "/tmp/vendalo-activity-print-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  // OUT.TXT is a relative name, so the working directory decides where it lands. The old directory
  // is put back before the temporary one is removed, which keeps later tests from running in a
  // deleted directory.
  const fs::path saved = fs::current_path();
  fs::current_path(tmpl);
  devices::set_file_destination("OUT.TXT");
  ASSERT_EQ(devices::open_output(), 0);
  print_activity(contact(), activity({"first", "", "", "", "after three empty lines"}), {});
  // The output must be closed before the file is opened for reading, or text still buffered could
  // be absent from it.
  devices::close_output();
  std::ifstream in("OUT.TXT", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  fs::current_path(saved);
  fs::remove_all(tmpl);

  const std::string printed = text.str();
  EXPECT_NE(printed.find("Company: Harbour Supply                 Name: Ann Lee\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" Record: K100000007                     Phone: (212) 555-0142\r\n" + std::string(78, '-')),
            std::string::npos)
      << printed;
  // An amount of 1e8 prints as 0.00.
  EXPECT_NE(printed.find("      Activity: 12/24/2026 Code: CAL                    Amount:          0.00\r\n"),
            std::string::npos)
      << printed;
  // The three empty comment lines come out as a single empty line, and the page ends with an empty
  // line and a form feed.
  EXPECT_NE(printed.find("\r\nfirst\r\n\r\nafter three empty lines\r\n\r\n\f"), std::string::npos) << printed;
}

TEST(ActivityPrint, AFullPageRepeatsTheHeader) {
  std::vector<std::string> comment;
  for (int i = 1; i <= 60; ++i) comment.push_back("line " + std::to_string(i));
  // 3 activity lines and 60 comment lines; 56 a printer page after the 3 of the header.
  const auto printer = activity_print_pages(contact(), activity(comment), {}, kPrinterPageLines);
  ASSERT_EQ(printer.size(), 2u);
  EXPECT_EQ(printer[0].size(), 59u);
  EXPECT_EQ(printer[1].size(), 3u + 63 - 56);
  EXPECT_EQ(printer[1][0].substr(0, 9), "Company: ");
  EXPECT_EQ(printer[1][3], "line 54");
  const auto screen = activity_print_pages(contact(), activity(comment), {}, kScreenPageLines);
  // 63 body lines at 17 a page fill three pages with 51, and the last 12 go on a fourth.
  EXPECT_EQ(screen.size(), 4u);  // 17 lines a page after the header
  EXPECT_EQ(screen[3].back(), "line 60");
}

}  // namespace
}  // namespace records::activities
