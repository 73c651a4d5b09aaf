// Page sizes, file specifications and registration of new files.
#include "store/create_file.h"

#include "store_fixture.h"
#include "layouts/create_file_layout.h"

namespace {

using store_test::DirectFile;
using store_test::StoreFixture;
namespace fs = std::filesystem;
namespace fp = store::file_parameter_rec;
namespace fs_spec = store::file_spec;

// Checks how the page size and record length of a new file follow from its name, key length and
// record lengths, and that creating it stores and registers those figures. The layout calculation
// is tested first with no file made. The fixture tests then create files and read the
// specification and the BTPARMS.SYS record back, so that the stored bytes are compared. The last
// two tests cover refusals, which have to come back as a status.
TEST(FileLayout, PageSizeRules) {
  struct Case {
    const char* name;
    int key, maximum, minimum;
    // A fixed record keeps its length; a variable one is laid out at minimum + 4, so 600 and 96
    // give 100. Waste is what whole records leave of the page less 6 bytes: for 300 at 1536, 1530
    // - 5 * 300 = 30.
    int page, record_length;
    bool variable;
  } cases[] = {
      {"X.DAT", 10, 300, 300, 1536, 300, false},  // waste 30, against 206 at 512 and 118 at 1024
      {"X.DAT", 10, 128, 128, 512, 128, false},   // 122 at every size: the first wins
      {"X.DAT", 10, 64, 64, 512, 64, false},      // 58 at every size
      {"X.DAT", 100, 128, 128, 1024, 128, false}, // 8 keys of 100 need more than 512
      {"X.DAT", 200, 300, 300, 2048, 300, false}, // 1536 / 200 is 7: one step more
      {"X.DAT", 255, 4096, 4096, 2048, 4096, false},  // 512 wastes least; 8 keys of 255 need 2048
      {"P1.DAT", 10, 64, 64, 1024, 64, false},
      {"P2.DAT", 10, 128, 128, 1024, 128, false},
      {"PX.TMP", 10, 64, 64, 1024, 64, false},
      {"CP1.DAT", 10, 64, 64, 1024, 64, false},   // the name contains P1.DAT
      {"X.DAT", 10, 600, 96, 1024, 100, true},    // 512 wastes least, but holds less than the maximum
      {"X.DAT", 10, 1000, 100, 4096, 104, true},
      {"X.DAT", 10, 5000, 100, 4608, 104, true},  // the variable-length step comes after the cap
      {"P8.SRT", 10, 0, 0, 1536, 15, false},      // order file: key + 5, and 1530 is a multiple of 15
  };
  for (const auto& c : cases) {
    store::FileLayout layout = store::file_layout(c.name, c.key, c.maximum, c.minimum);
    EXPECT_EQ(layout.page_size, c.page) << c.name << " " << c.key << " " << c.maximum << " " << c.minimum;
    EXPECT_EQ(layout.record_length, c.record_length) << c.name << " " << c.maximum;
    EXPECT_EQ(layout.variable, c.variable) << c.name << " " << c.maximum;
  }
  EXPECT_TRUE(store::file_layout("P8.SRT", 10, 0, 0).order_file);
}

class CreateFileTest : public StoreFixture {};

TEST_F(CreateFileTest, SpecificationStoredAsComputed) {
  create("P1.DAT", 10, 300, 300);
  create("NOTES.DAT", 20, 600, 96);
  create("DDB.SYS", 11, 400, 400);
  create("P8.SRT", 10, 0, 0);
  struct Case {
    const char* name;
    // Key positions count from 1: 3 follows the 2-byte length word, 5 the 4-byte position that
    // heads an order record.
    int page, record_length, flags, key_position, key_length, key_flags;
  } cases[] = {
      {"P1.DAT", 1536, 300, 0, 3, 10, 0x20},
      {"NOTES.DAT", 1024, 100, 0x41, 3, 20, 0x20},
      {"DDB.SYS", 2048, 400, 0, 3, 11, 0},  // waste 42 at 2048
      {"P8.SRT", 1536, 15, 0, 5, 10, 0x20},
  };
  for (const auto& c : cases) {
    DirectFile f(c.name);
    ASSERT_EQ(f.open_status(), 0) << c.name;
    std::vector<std::uint8_t> spec;
    ASSERT_EQ(f.stat(spec), 0) << c.name;
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::page_size.offset), c.page) << c.name;
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::record_length.offset), c.record_length) << c.name;
    // Only the bits in 0x41 are compared; the variable-length file has both set, the fixed ones
    // neither.
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::file_flags.offset) & 0x41, c.flags) << c.name;
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::key_position.offset), c.key_position) << c.name;
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::key_length.offset), c.key_length) << c.name;
    EXPECT_EQ(bytes::get_u16(spec, fs_spec::key_flags.offset) & 0x20, c.key_flags) << c.name;
  }
}

TEST_F(CreateFileTest, RegistersInBtparmsOfItsDirectory) {
  // The directory has to be there first, as creating a file in a missing one fails.
  fs::create_directory(dir_ / "DATA");
  create("DATA\\NOTES.DAT", 20, 600, 96);
  create("DATA\\P4.DAT", 12, 200, 200);
  EXPECT_TRUE(fs::exists(dir_ / "DATA" / "BTPARMS.SYS"));
  // The parameter record belongs beside the file it describes, so the current directory must not
  // gain a BTPARMS.SYS.
  EXPECT_FALSE(fs::exists(dir_ / "BTPARMS.SYS"));

  std::vector<std::uint8_t> rec = parameters("NOTES.DAT", "DATA\\");
  ASSERT_EQ(rec.size(), fp::kSize);
  EXPECT_EQ(bytes::get_u16(rec, fp::length_word.offset), 64);
  // Nine characters right-aligned in a field of 12, hence three blanks in front.
  EXPECT_EQ(bytes::raw_text(rec, fp::name), "   NOTES.DAT");
  EXPECT_EQ(bytes::get_u16(rec, fp::key_length.offset), 20);
  EXPECT_EQ(bytes::get_u16(rec, fp::minimum_length.offset), 100);  // minimum + 4: variable length
  EXPECT_EQ(bytes::get_u16(rec, fp::maximum_length.offset), 600);
  EXPECT_EQ(bytes::get_u16(rec, fp::user_count.offset), 0);
  for (std::size_t i = 22; i < rec.size(); ++i) EXPECT_EQ(rec[i], 0) << i;

  rec = parameters("P4.DAT", "DATA\\");
  // Equal maximum and minimum make the record fixed, so no 4 is added here.
  EXPECT_EQ(bytes::get_u16(rec, fp::minimum_length.offset), 200);
  EXPECT_EQ(bytes::get_u16(rec, fp::maximum_length.offset), 200);
}

TEST_F(CreateFileTest, ExistingParameterRecordIsUpdated) {
  create("LOG.KW3", 4, 128, 128);
  {
    // A user count left behind shows that the record is rewritten whole.
    DirectFile bt("BTPARMS.SYS");
    std::vector<std::uint8_t> rec;
    std::uint16_t length = 0;
    // The get also makes this record the current one, which is the one the update below replaces.
    ASSERT_EQ(bt.get(store::catalogue::file_parameter_key("LOG.KW3"), rec, length), 0);
    rec.resize(length);
    bytes::put_u16(rec, fp::user_count.offset, 3);
    ASSERT_EQ(bt.update(rec), 0);
  }
  // Creating the same name again with other figures replaces its parameter record: key length 4
  // becomes 6, maximum 128 becomes 256, and the user count of 3 goes back to 0.
  create("LOG.KW3", 6, 256, 256);
  std::vector<std::uint8_t> rec = parameters("LOG.KW3");
  EXPECT_EQ(bytes::get_u16(rec, fp::key_length.offset), 6);
  EXPECT_EQ(bytes::get_u16(rec, fp::maximum_length.offset), 256);
  EXPECT_EQ(bytes::get_u16(rec, fp::user_count.offset), 0);
  DirectFile bt("BTPARMS.SYS");
  std::vector<std::uint8_t> spec;
  ASSERT_EQ(bt.stat(spec), 0);
  EXPECT_EQ(bytes::get_u32(spec, fs_spec::record_count.offset), 1u);  // LOG.KW3 only, once
}

TEST_F(CreateFileTest, CollatingSequenceFileProblems) {
  fs::remove(dir_ / "UPPER.ALT");
  EXPECT_EQ(store::create_file("P1.DAT", 10, 300, 300), store::kCollatingFileUnreadable);
  // The refusal must leave no file behind, which a later open could take for a finished one.
  EXPECT_FALSE(fs::exists(dir_ / "P1.DAT"));
  // Files that keep plain byte order do not need it.
  EXPECT_EQ(store::create_file("CODES.SYS", 12, 100, 100), 0);
  EXPECT_EQ(store::create_file("PARM.SYS", 7, 400, 400), 0);

  std::vector<std::uint8_t> shorter = store_test::upper_alt_image();
  // An image cut to 200 bytes counts as unreadable, with the same status as a missing file.
  shorter.resize(200);
  store_test::write_file(dir_ / "UPPER.ALT", shorter);
  EXPECT_EQ(store::create_file("P1.DAT", 10, 300, 300), store::kCollatingFileUnreadable);
  // Found regardless of case, like every other name.
  fs::remove(dir_ / "UPPER.ALT");
  // On a case-sensitive file system this is a different name, so an exact lookup would miss it.
  store_test::write_file(dir_ / "upper.alt", store_test::upper_alt_image());
  EXPECT_EQ(store::create_file("P1.DAT", 10, 300, 300), 0);
}

TEST_F(CreateFileTest, ImpossibleFiguresGiveAStatus) {
  EXPECT_EQ(store::create_file("A.DAT", 0, 100, 100), recmgr::kInvalidKeyLength);
  EXPECT_EQ(store::create_file("A.DAT", -3, 100, 100), recmgr::kInvalidKeyLength);
  // One past the longest key: the layout cases still accept 255.
  EXPECT_EQ(store::create_file("A.DAT", 256, 300, 300), recmgr::kInvalidKeyLength);
  EXPECT_EQ(store::create_file("A.DAT", 10, 100, 200), recmgr::kInvalidRecordLength);
  // The variable-length step takes this layout to 4608. The test asks for a failure but not for a
  // particular status.
  EXPECT_NE(store::create_file("A.DAT", 10, 5000, 100), 0);  // a page over 4096
  EXPECT_NE(store::create_file("NOWHERE\\A.DAT", 10, 100, 100), 0);
}

}  // namespace
