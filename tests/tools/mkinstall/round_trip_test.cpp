// Dump, build, dump: a built file printed in its source form builds the same file again.
#include <gtest/gtest.h>

#include "store/record_file.h"
#include "tests/tools/mkinstall/installation_fixture.h"
#include "tools/mkinstall/record_files.h"

namespace mkinstall::testing {
namespace {

namespace fs = std::filesystem;

// Builds the demo installation once for the whole suite, then takes each named file through dump,
// parse, write and dump again, and compares first the two texts and then the records. The
// installation is shared by the cases through dir_, so a case only reads from it and writes its
// rebuilt file to a directory of its own. Record files are opened by bare name from inside their
// directory, with the file table set up before and the files closed after.
class RoundTrip : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ASSERT_EQ(build_installation(demo_options(dir_->path() / "inst")), "");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir* dir_;
};
TempDir* RoundTrip::dir_ = nullptr;

TEST_P(RoundTrip, DumpBuildDumpGivesTheSameText) {
  const fs::path built = dir_->path() / "inst" / GetParam();
  std::string error;
  const std::string first = dump_file(built.string(), error);
  ASSERT_EQ(error, "");
  // Two empty dumps would compare equal and prove nothing.
  ASSERT_GT(first.size(), 40u);

  std::vector<Record> records;
  FileShape shape;
  // The kind of file is told by the bare name, so DEMO/P3.DAT is parsed as P3.DAT.
  ASSERT_EQ(parse_file_source(built.filename().string(), source_from_text("dump", first), records, shape), "");
  TempDir again;
  // The dump doesn't carry the collating sequence, so it is copied in before the file is written.
  fs::copy_file(dir_->path() / "inst" / "UPPER.ALT", again.path() / "UPPER.ALT");
  {
    InDir in(again.path());
    store::set_user_count(1);
    store::init_file_table().ignore();
    ASSERT_EQ(write_record_file(built.filename().string(), shape, records), "");
    store::close_all_files().ignore();
  }
  const std::string second = dump_file((again.path() / built.filename()).string(), error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(first, second);

  // The dump loses nothing of the records built from data/: the rebuilt file holds the same bytes.
  std::vector<Record> original, rebuilt;
  {
    InDir in(built.parent_path());
    store::init_file_table().ignore();
    ASSERT_EQ(read_record_file(built.filename().string(), original), "");
    store::close_all_files().ignore();
  }
  {
    InDir in(again.path());
    store::init_file_table().ignore();
    ASSERT_EQ(read_record_file(built.filename().string(), rebuilt), "");
    store::close_all_files().ignore();
  }
  // Stops here on a difference, since the loop indexes both lists by the size of the first.
  ASSERT_EQ(original.size(), rebuilt.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    EXPECT_EQ(original[i].key, rebuilt[i].key);
    EXPECT_EQ(original[i].bytes, rebuilt[i].bytes) << "record " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RoundTrip,
                         ::testing::Values("MESSAGES.SYS", "HELP.SYS", "CONTROL.SYS", "MENU.SYS", "PARM.SYS",
                                           "VOLUME.SYS", "CODES.SYS", "DEMO/P3.DAT", "DEMO/DDB.SYS",
                                           "FIRMS/DCB.SYS"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // DEMO/P3.DAT becomes DEMO_P3_DAT.
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace mkinstall::testing
