// The printer set-up screen on the form PRINTR of the installation: what each destination asks,
// the printer definitions and the users' preferences in PARM.SYS.
#include "devices/printer_setup.h"

#include "core/session/handoff_file.h"
#include "core/session/session_state.h"
#include "tests/devices/devices_fixture.h"

namespace devices_test {
namespace {

namespace ps = devices::printer_state_rec;
using terminal::kEnter;
using terminal::kEsc;
using terminal::kF9;

// Drives the set-up screen with keys queued beforehand, since printer_setup waits until F9 or Esc,
// and then reads the outcome from the printer state, PARM.SYS or the session. The keys go through
// destination, printer and file name in that order, and a new destination changes the fields below
// it. F9 takes the choice and stores it under the number passed to printer_setup; Esc leaves
// without storing.
class PrinterSetupTest : public DevicesFixture {
 protected:
  std::string state_text(bytes::Field f) const { return std::string(bytes::text(state_, f)); }
  std::string control(int n) const { return std::string(bytes::c_text(state_, ps::control(n))); }
  std::string screen_rows(int first, int last) const {
    std::string out;
    for (int r = first; r <= last; ++r) out += kit_->row(r) + "\n";
    return out;
  }
};

TEST_F(PrinterSetupTest, PortOffersItsPrinterAndTheFormShowsWhereItPrints) {
  std::string shown;
  // Queued before F9, so the rows are taken while the form is up and no key has changed it.
  kit_->keys.push_action([&] { shown = screen_rows(5, 13); });
  kit_->keys.push(kF9);
  EXPECT_EQ(devices::printer_setup(0), kF9);
  EXPECT_EQ(shown, R"(           Printer Set-up

           Destination:  1     1 2 3 printer port, F file, S screen, E e-mail
           Printer:      DOTMAT
           File name:

               LPT1 prints to the CUPS default printer


)");
  // DOTMAT's definition: its status test and control strings.
  EXPECT_EQ(state_[ps::status_test.offset], '1');
  EXPECT_EQ(control(23), "\x1B@");
  EXPECT_EQ(control(1), "\r\n");
  EXPECT_TRUE(seen_.empty());
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// The first Enter passes over the destination. After message 44 the cursor is back in the printer
// field, so LASER is typed with nothing before it and replaces NOSUCH.
TEST_F(PrinterSetupTest, PrinterWithoutDefinitionShows44AndAsksAgain) {
  kit_->keys.push(kEnter);
  type("NOSUCH");
  kit_->keys.push(kF9);
  answer(kEnter);
  type("LASER");
  kit_->keys.push({kEnter, kF9});
  EXPECT_EQ(devices::printer_setup(1), kF9);
  EXPECT_EQ(seen_, std::vector<std::string>{message(44, {"NOSUCH"})});
  EXPECT_EQ(state_text(ps::printer_name), "LASER");
  EXPECT_EQ(control(23), "\x1B" "E");
  EXPECT_EQ(control(24), "\x1B(s3B");
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(PrinterSetupTest, FileWithoutNameShows490AndAsksForIt) {
  type("F");
  // The one-letter destination moves on by itself, so TEXT follows F without Enter. After message
  // 490 typing goes on in the file name.
  type("TEXT");
  kit_->keys.push({kEnter, kF9});
  answer(kEnter);
  type("LIST.TXT");
  kit_->keys.push({kEnter, kF9});
  EXPECT_EQ(devices::printer_setup(2), kF9);
  EXPECT_EQ(seen_, std::vector<std::string>{message(490)});
  EXPECT_EQ(state_[0], 'F');
  EXPECT_EQ(state_text(ps::file_name), "LIST.TXT");
  EXPECT_EQ(control(0), "\f");
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

TEST_F(PrinterSetupTest, ChangingTheDestinationBlanksTheRestAndClearsTheHints) {
  devices::set_file_destination("OLD.TXT");
  bytes::set_text(state_, ps::printer_name, "TEXT");
  std::string hints;
  type("2");
  // Taken after the 2 is accepted and before F9: row 11 already tells where port 2 prints, and row
  // 13 has been blanked.
  kit_->keys.push_action([&] { hints = kit_->text(11, 15, 60) + "|" + kit_->text(13, 15, 60); });
  kit_->keys.push(kF9);
  EXPECT_EQ(devices::printer_setup(3), kF9);
  EXPECT_EQ(state_[0], '2');
  EXPECT_EQ(state_text(ps::printer_name), "LASER");  // port 2's printer
  EXPECT_EQ(state_text(ps::file_name), "");
  EXPECT_EQ(hints, bytes::padded(message(46, {'2', "CUPS default printer"}), 60) + "|" + std::string(60, ' '));
}

TEST_F(PrinterSetupTest, ScreenAndEmailKeepOnlyPageAndLineEnds) {
  bytes::set_text(state_, ps::printer_name, "DOTMAT");
  type("S");
  kit_->keys.push(kF9);
  EXPECT_EQ(devices::printer_setup(4), kF9);
  EXPECT_EQ(state_[0], 'S');
  EXPECT_EQ(state_text(ps::printer_name), "");
  EXPECT_EQ(control(0), "\f");
  EXPECT_EQ(control(1), "\r\n");
  for (int n = 2; n < ps::kControlCount; ++n) EXPECT_EQ(control(n), "") << n;
}

TEST_F(PrinterSetupTest, EachKindKeepsItsChoiceForNextTime) {
  type("S");
  kit_->keys.push(kF9);
  ASSERT_EQ(devices::printer_setup(7), kF9);
  const Record prefs = read_record("PARM.SYS", "pNNNxxx");
  ASSERT_EQ(prefs.size(), 1120u);
  // An entry takes 37 bytes after a head of 9, so kind 7 starts at 9 + 37 * 7 = 268. A blank first
  // byte, as in kind 6, means that nothing has been chosen yet.
  EXPECT_EQ(prefs[9 + 37 * 7], 'S');
  EXPECT_EQ(prefs[9 + 37 * 6], ' ');

  // Esc leaves without storing: kind 8 stays as it was.
  type("F");
  kit_->keys.push(kEsc);
  EXPECT_EQ(devices::printer_setup(8), kEsc);
  EXPECT_EQ(read_record("PARM.SYS", "pNNNxxx")[9 + 37 * 8], ' ');

  // Next time kind 7 starts from its entry, another kind from the state as it is.
  state_.fill(0);
  state_[0] = '1';
  // Esc is enough here, because the stored entry is put into the state before the form takes its
  // first key, and Esc does not undo that.
  kit_->keys.push(kEsc);
  devices::printer_setup(7);
  EXPECT_EQ(state_[0], 'S');
  state_.fill(0);
  state_[0] = '1';
  kit_->keys.push(kEsc);
  devices::printer_setup(9);
  EXPECT_EQ(state_[0], '1');
  EXPECT_EQ(kit_->keys.overruns(), 0);
}

// The file is reopened for update under the number the caller holds. If that number changed, the
// caller's later reads would fail or reach another file.
TEST_F(PrinterSetupTest, ParameterFileOpenReadOnlyIsOpenedForUpdateAndStaysOpen) {
  int caller = 0;
  ASSERT_EQ(store::open_file(caller, "PARM.SYS", recmgr::kOpenReadOnly), 0);
  type("S");
  kit_->keys.push(kF9);
  EXPECT_EQ(devices::printer_setup(5), kF9);
  // The caller's number still reads PARM.SYS, where the preference now is.
  const store::OpenFileBlock* block = store::file_block(caller);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->path.ends_with("PARM.SYS")) << block->path;
  Record prefs(1200, 0);
  ASSERT_EQ(store::read_record(caller, "pNNNxxx", prefs), 0);
  EXPECT_EQ(prefs[9 + 37 * 5], 'S');
}

TEST_F(PrinterSetupTest, TheCallersFormAndScreenComeBack) {
  kit_->cells.write_text(15, 30, "the caller's screen", 0x1F);
  // All 25 rows are compared as text, without their colours; the line written at row 15 gives the
  // comparison something to lose.
  const std::string before = screen_rows(0, 24);
  kit_->keys.push(kEsc);
  EXPECT_EQ(devices::printer_setup(0), kEsc);
  EXPECT_EQ(screen_rows(0, 24), before);
}

TEST_F(PrinterSetupTest, TheChoiceTravelsInTheHandOffFile) {
  core::SessionState session;
  session.rep_code = "NNN ";
  // From here on the set-up works on this session's printer state instead of the fixture's.
  // fill_session_image copies from the session, so without this call the image would lack the
  // choice.
  devices::install_output(session, devices::DriverTable{});
  type("F");
  type("TEXT");
  kit_->keys.push(kEnter);
  type("REPORT.TXT");
  kit_->keys.push({kEnter, kF9});
  ASSERT_EQ(devices::printer_setup(0), kF9);
  core::HandoffImage image = core::make_launcher_image("", "KW000001");
  core::fill_session_image(session, core::Departure{}, image);
  const auto printer = bytes::ConstBytes(image).subspan(core::handoff_rec::printer_state.offset, ps::kSize);
  EXPECT_EQ(printer[0], 'F');
  EXPECT_EQ(bytes::text(printer, ps::printer_name), "TEXT");
  EXPECT_EQ(bytes::text(printer, ps::file_name), "REPORT.TXT");
  EXPECT_EQ(bytes::c_text(printer, ps::control(1)), "\r\n");
}

}  // namespace
}  // namespace devices_test
