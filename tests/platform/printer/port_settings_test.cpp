// SITE.CFG lines for the printer ports: which lines set a port and which are passed over.
#include "platform/printer/port_settings.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using printer::PortKind;
using printer::PortSetting;

// A whole configuration text and the setting each of the three ports should have after it is read.
struct Case {
  const char* name;
  const char* site;
  PortSetting lpt1, lpt2, lpt3;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PortSettingsTest : public ::testing::TestWithParam<Case> {};

TEST_P(PortSettingsTest, ReadsPorts) {
  std::istringstream in(GetParam().site);
  const printer::PortSettings got = printer::read_port_settings(in);
  // Ports count from 1 and the array from 0, so LPT1 is element 0.
  EXPECT_EQ(got[0], GetParam().lpt1);
  EXPECT_EQ(got[1], GetParam().lpt2);
  EXPECT_EQ(got[2], GetParam().lpt3);
}

// What a port holds when no usable line names it.
const PortSetting kDefault{};

// A missing target is judged by kind: "Lpt1 Cups" sets a CUPS port with an empty name, while "lpt1
// device" has no path and leaves the port alone. Keywords ignore case but paths keep theirs, inner
// blanks included, with only the outer blanks cut. "lpt3file z" is passed over because no blank
// follows the port number.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortSettingsTest,
    ::testing::Values(
        Case{"Nothing", "users 8\n# lpt1 cups office\n\n", kDefault, kDefault, kDefault},
        Case{"EachKind", "lpt1 cups office\nlpt2 device /dev/usb/lp0\nlpt3 file /var/spool/v/lpt3.prn\n",
             {PortKind::kCups, "office"}, {PortKind::kDevice, "/dev/usb/lp0"}, {PortKind::kFile, "/var/spool/v/lpt3.prn"}},
        Case{"CaseBlindWordsAndBlanksInPaths", "  LPT2   FILE   /tmp/my prints/out.prn   \nLpt1 Cups\n",
             {PortKind::kCups, ""}, {PortKind::kFile, "/tmp/my prints/out.prn"}, kDefault},
        Case{"LaterLineWins", "lpt3 file a.prn\nlpt3 cups desk\n", kDefault, kDefault, {PortKind::kCups, "desk"}},
        Case{"UnusableLinesLeaveThePort", "lpt4 file x\nlpt0 cups y\nlpt1 device\nlpt2 serial /dev/ttyS0\nlpt\nlpt3file z\n",
             kDefault, kDefault, kDefault}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PortSettings, PortNumbersOutsideOneToThreeGetTheDefault) {
  std::istringstream in("lpt1 file one.prn\n");
  const printer::PortSettings got = printer::read_port_settings(in);
  EXPECT_EQ(printer::port_setting(got, 1).target, "one.prn");
  // 0 and 4 lie just outside the range on either side and must give the default, not an element
  // outside the array.
  EXPECT_EQ(printer::port_setting(got, 0), kDefault);
  EXPECT_EQ(printer::port_setting(got, 4), kDefault);
}

// A site without the file is a normal case: all ports get the default and no error is raised.
TEST(PortSettings, MissingFileGivesDefaults) {
  const printer::PortSettings got = printer::load_port_settings("/nonexistent/SITE.CFG");
  for (const PortSetting& p : got) EXPECT_EQ(p, kDefault);
}

}  // namespace
