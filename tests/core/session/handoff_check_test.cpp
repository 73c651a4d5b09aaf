// The claims of a hand-off file checked against the installation, and a file whose claims fail
// starting the session afresh.
#include "core/session/handoff_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "core/macros/macro_player.h"
#include "core/session/startup.h"
#include "store/record_file.h"
#include "tests/core/macros/macro_test_keys.h"
#include "tests/core/session/session_fixture.h"

namespace {

namespace fs = std::filesystem;
using Change = std::function<void(core::HandoffImage&)>;

// Writes the text and a zero byte after it, so a field takes one byte more than its text: "SUP "
// at 489 fills 489 to 492 and zeroes 493.
void text_at(core::HandoffImage& image, std::size_t offset, std::string_view text) {
  std::memcpy(image.data() + offset, text.data(), text.size());
  image[offset + text.size()] = 0;
}
// The value is unsigned, so a negative number is given as its 16-bit pattern: 0xFFFF stands for
// -1.
void word_at(core::HandoffImage& image, std::size_t offset, std::uint16_t value) { bytes::put_u16(image, offset, value); }

// A session resumed after a companion, by user SUP in database DEMO.
void resumed(core::HandoffImage& image) {
  text_at(image, 20, "SYSTEM     ");
  text_at(image, 41, " 00");
  text_at(image, 438, "SYSTEM     08");
  text_at(image, 489, "SUP ");
  // Copied without text_at because this name is ten blank-padded characters with no zero after it;
  // byte 110 keeps what it held.
  std::memcpy(image.data() + 100, "DEMO      ", 10);
}

// Each test starts with database DEMO present but no user and no access record; a test adds those
// itself, and the same image can then get another verdict.
class HandoffCheckTest : public core_test::SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    catalogue_record("DEMO      ");
    settings_record("DEMO      ", '4', 'N');
  }
  // Writes a hand-off file with the change applied, reads it back as a session and returns the
  // claim that fails, or an empty string when all hold. An empty change leaves the launcher's file
  // as it is.
  std::string claim(const Change& change) {
    handoff(change);
    core::SessionState s;
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(store::init_file_table(), 0);
    // The read itself has to succeed even for false claims: the image is readable, and only the
    // check that follows judges what it says.
    EXPECT_EQ(core::read_session("KW000001", s), core::kHandoffOk);
    std::string failing = core::failing_handoff_claim(s.image, s);
    store::close_all_files().ignore();
    return failing;
  }
};

TEST_F(HandoffCheckTest, TheClaimsOfAFileWithUsers) {
  user('\0', 0, "SUP", "System Supervisor");
  struct Case {
    const char* name;
    Change change;
    std::string failing;  // empty: every claim holds
  };
  // Limits are tried just past the edge: 149 holds and 150 fails, and 97, 16, 8 and 256 each lie
  // one above the highest value allowed. Cases about the user build on resumed(), because a fresh
  // start passes without one.
  const Case cases[] = {
      {"the launcher's file", {}, ""},
      {"a resume by a user", resumed, ""},
      {"a fresh start carries no user yet",
       [](core::HandoffImage& i) { std::memcpy(i.data() + 100, "DEMO      ", 10); }, ""},
      {"a resume without a user", [](core::HandoffImage& i) { resumed(i); text_at(i, 489, "NNN "); },
       "a user MENU.SYS does not have"},
      {"a user nobody made", [](core::HandoffImage& i) { resumed(i); text_at(i, 489, "(;i7)"); },
       "a user MENU.SYS does not have"},
      {"a user in other letters", [](core::HandoffImage& i) { resumed(i); text_at(i, 489, "sup "); },
       "a user MENU.SYS does not have"},
      {"a database nobody made", [](core::HandoffImage& i) { resumed(i); std::memcpy(i.data() + 100, "NOWHERE   ", 10); },
       "a database VOLUME.SYS does not have"},
      {"a database without access record at a lower level", [](core::HandoffImage& i) { resumed(i); word_at(i, 556, 20); },
       "a level the database does not give"},
      {"a selection code below 0", [](core::HandoffImage& i) { resumed(i); text_at(i, 41, "-1"); },
       "a selection code out of range"},
      {"a selection code above 149", [](core::HandoffImage& i) { resumed(i); text_at(i, 41, "150"); },
       "a selection code out of range"},
      {"the highest selection code", [](core::HandoffImage& i) { resumed(i); text_at(i, 41, "149"); }, ""},
      {"network operation the installation does not have", [](core::HandoffImage& i) { word_at(i, 548, 2); },
       "a number of users other than the installation's"},
      {"an access level above 96", [](core::HandoffImage& i) { word_at(i, 556, 97); }, "an access level out of range"},
      {"a negative access level", [](core::HandoffImage& i) { word_at(i, 556, 0xFFFF); }, "an access level out of range"},
      {"a colour of 16", [](core::HandoffImage& i) { word_at(i, 542, 16); }, "a colour beyond 15"},
      {"a background of 8", [](core::HandoffImage& i) { word_at(i, 546, 8); }, "a background beyond 7"},
      {"a fill attribute of 256", [](core::HandoffImage& i) { word_at(i, 558, 256); }, "a fill attribute beyond 255"},
  };
  // EXPECT lets the remaining cases run after a mismatch, and the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(claim(c.change), c.failing) << c.name;

  // With an access record the level is the listed one; a user it does not list has none.
  access_record("DEMO      ", "SUP", 40);
  EXPECT_EQ(claim([](core::HandoffImage& i) { resumed(i); word_at(i, 556, 40); }), "");
  // 96 is still within the general range, so it is the comparison with the listed 40 that fails
  // here.
  EXPECT_EQ(claim([](core::HandoffImage& i) { resumed(i); word_at(i, 556, 96); }), "a level the database does not give");
  // TLW has to exist as a user first, or the claim about the user would fail instead of the one
  // about the database's list.
  user('\0', 1, "TLW", "Teresa");
  EXPECT_EQ(claim([](core::HandoffImage& i) { resumed(i); text_at(i, 489, "TLW "); word_at(i, 556, 40); }),
            "a database the user is not listed for");
}

TEST_F(HandoffCheckTest, WithoutUsersNoUserAndTheSiteDecidesNetworkOperation) {
  // The same image fails in the test above, where the installation has users.
  EXPECT_EQ(claim([](core::HandoffImage& i) { resumed(i); text_at(i, 489, "NNN "); }), "");
  EXPECT_EQ(claim(resumed), "a user in an installation without users");
  // The temporary stream closes at the end of this statement, so the line is on disk before the
  // next claim reads it.
  std::ofstream("SITE.CFG") << "users 4\n";
  EXPECT_EQ(claim([](core::HandoffImage& i) { word_at(i, 548, 4); }), "");
  // The unchanged launcher's file, which passes without SITE.CFG, no longer agrees with the 4
  // users set there.
  EXPECT_EQ(claim({}), "a number of users other than the installation's");
}

// 2,752 random bytes: the session starts as the launcher would have started it, the file says so,
// and nothing of the bytes reaches the session.
TEST_F(HandoffCheckTest, RandomBytesStartAFreshSession) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(2752);
  core_test::Record noise(core::handoff_rec::kImageSize);
  for (auto& b : noise) b = static_cast<std::uint8_t>(random());
  store_test::write_file("KW000001", noise);
  core::SessionState state;
  core::HandoffFile file;
  terminal::FixedClock clock;
  core_test::ScriptedKeySource keyboard{clock};
  core::MacroPlayer player{keyboard, clock, state};
  core::StartedSession started;
  // Refused contents are no failure to start: the call still returns true, with the fresh session
  // in place of the noise.
  ASSERT_TRUE(core::start_session("KW000001", state, file, player, started));
  EXPECT_EQ(state.rep_code, "NNN ");
  EXPECT_EQ(state.pending_request.substr(0, 4), "MAIN");
  EXPECT_EQ(state.number_of_users, 1);
  EXPECT_EQ(state.own_file_name, "KW000001");
  EXPECT_FALSE(player.playing());
  // The session lets go of its file and the tables before the image is read back from disk.
  file.close();
  store::close_all_files().ignore();
  const core::HandoffImage image = handoff_image();
  const core::HandoffImage fresh = core::fresh_session_image("KW000001");
  EXPECT_TRUE(std::equal(image.begin(), image.end(), fresh.begin())) << "the file holds the fresh image";
  EXPECT_FALSE(fs::exists("LOG.KW3"));
}

}  // namespace
