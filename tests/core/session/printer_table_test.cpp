// The printer character table read from printer.drv.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/session/configuration.h"

namespace {

namespace fs = std::filesystem;

class PrinterTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("printer_table_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  core::PrinterTable load(const std::string& text) {
    const fs::path file = dir_ / "printer.drv";
    std::ofstream(file, std::ios::binary) << text;
    return core::load_printer_table(file.string());
  }

  fs::path dir_;
};

TEST_F(PrinterTableTest, MapsCharactersFromOneTwentyEightUp) {
  const auto table = load("\x81=129\r\n\x82= 34\n\x84=0\nA=66\n");
  EXPECT_EQ(table[0x81], 129);  // CR LF lines
  EXPECT_EQ(table[0x82], 34);   // blanks before the number
  EXPECT_EQ(table[0x84], 0);    // 0: printed as it is
  EXPECT_EQ(table['A'], 0);     // below 128: never mapped
}

TEST_F(PrinterTableTest, PassesOverNumbersNoByteCanHold) {
  // Each of these once wrapped into some other byte (or was undefined) instead of being refused.
  const auto table = load("\x81=256\n\x82=-1\n\x83=99999999999999999999\n\x84=\n\x85x12\n\x86=7\n");
  for (unsigned char c : {0x81, 0x82, 0x83, 0x84, 0x85}) EXPECT_EQ(table[c], 0) << int(c);
  EXPECT_EQ(table[0x86], 7);
}

TEST_F(PrinterTableTest, NoFileMapsNothing) {
  const auto table = core::load_printer_table((dir_ / "missing.drv").string());
  for (auto b : table) ASSERT_EQ(b, 0);
}

}  // namespace
