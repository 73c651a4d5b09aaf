// The e-mail envelope and the e-mail log (see email_envelope.h).
#include "devices/email_envelope.h"

#include <chrono>
#include <filesystem>
#include <set>

#include "store/data_file.h"
#include "core/session/session_state.h"
#include "devices/form_screen.h"
#include "devices/output_channel.h"
#include "layouts/email_layout.h"
#include "layouts/printer_layout.h"
#include "platform/bytes/text.h"
#include "platform/os/append_file.h"
#include "platform/os/dos_path.h"
#include "platform/os/process.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/keys.h"
#include "screen/editor/form_editor.h"
#include "screen/editor/form_values.h"
#include "screen/output/checked_format.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace devices {
namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::uint8_t>;
// Lets the user fill in an e-mail envelope, appends it with its recipients to the log and opens a
// new message file as the output channel. The envelope comes from the e-mail file and goes back
// there on F9; the same open file then serves to look up recipients and expand lists. The log is
// written before the channel is opened. An answer of 0 goes with the destination being set to the
// screen, while 1 means that output is ready or that the user stopped it with Esc.
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kMessageNumbers = 1000;

// A field's bytes padded to its width, every control character a blank (note 3).
std::string line_text(bytes::ConstBytes rec, bytes::Field f) {
  std::string s(bytes::raw_text(rec, f));
  s.resize(f.width, ' ');
  // A carriage return or line feed inside a field would break the log line in two. The cast
  // matters where char is signed: bytes from 0x80 up would count as negative, fall below 0x20 and
  // be lost as blanks.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return s;
}

std::string shown_id(std::string_view id) {
  std::string s(id);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return bytes::trimmed(s);
}

bool blank_id(std::string_view id) { return bytes::blank_or_nul(id); }

// The recipient lines of the envelope (note 1).
class Recipients {
 public:
  explicit Recipients(int file) : file_(file) {}

  // Adds one person, or the members of a list by calling itself one level deeper. Blank slots are
  // passed over, and an unknown identifier is reported and skipped while the rest go on.
  void add(std::string_view id, int depth) {
    if (blank_id(id)) return;
    const std::string key = recipient_rec::key_of(id);
    Record rec(recipient_rec::kSize + 64, 0);
    const std::int16_t status = store::read_record(file_, key, rec);
    store::check_io("read", file_, status);
    if (status != 0) {
      screen::message_box(kMsgUnknownRecipient, {shown_id(id)});
      return;
    }
    if (bytes::raw_text(rec, recipient_rec::list_flag) == "Y") {
      // A list is opened once, so one that contains itself can't recurse without end. The depth is
      // tested first, so a list met too deep is not marked as seen and can still be opened when it
      // turns up at a higher level.
      if (depth >= kListDepth || !lists_.insert(key).second) return;
      Record members = rec;
      for (int m = 0; m < recipient_rec::kMembers; ++m) add(bytes::raw_text(members, recipient_rec::member(m)), depth + 1);
      return;
    }
    // Somebody named directly and again through a list gets one line, at the place of the first
    // mention.
    if (!written_.insert(key).second) return;
    lines_ += screen::format_message("D%7.7s%30.30s%38.38s",
                                     {line_text(rec, recipient_rec::identifier), line_text(rec, recipient_rec::name),
                                      line_text(rec, recipient_rec::address)},
                                     256);
    lines_ += kLineEnd;
  }

  const std::string& lines() const { return lines_; }

 private:
  int file_;
  std::set<std::string> lists_;
  std::set<std::string> written_;
  std::string lines_;
};

std::string current_directory() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ec ? std::string(".") : cwd.string();
}

// Takes the log's lock (note 4); false when the user gave up.
bool lock_log(os::AppendFile& log) {
  screen::KeyInput& keys = *screen::ui().keys;
  for (;;) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
      if (log.try_lock_first_byte()) return true;
      // Waiting for a key doubles as the pause of up to a second between attempts. A key press
      // brings the question at once; Esc there gives up, and another answer goes on with the next
      // attempt. After kLockTries attempts the question comes unasked.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      const terminal::Key key = keys.read_key_until(deadline);
      if (key != terminal::kNoKey && screen::message_box(kMsgLogLocked) == terminal::kEsc) return false;
    }
    if (screen::message_box(kMsgLogLocked) == terminal::kEsc) return false;
  }
}

// Appends the envelope to the log; false (message shown) when it could not be.
bool append_envelope(int email_file, bytes::ConstBytes envelope, const std::string& message_name) {
  const OutputSetup& setup = output_setup();
  // The whole group is built in memory before the log is opened: F, S, the M lines, the D lines,
  // then Z. Messages about unknown recipients therefore appear before the lock is taken, and the
  // group goes out in one append.
  std::string group = "F" + current_directory() + "\\" + message_name + std::string(kLineEnd);
  group += screen::format_message("S%60.60s", {line_text(envelope, envelope_rec::subject)}, 256);
  group += kLineEnd;
  for (int n = 0; n < envelope_rec::kNoteLines; ++n) {
    group += screen::format_message("M%d%30.30s", {n + 1, line_text(envelope, envelope_rec::note(n))}, 256);
    group += kLineEnd;
  }
  Recipients recipients(email_file);
  for (int n = 0; n < envelope_rec::kRecipients; ++n) recipients.add(bytes::raw_text(envelope, envelope_rec::recipient(n)), 0);
  group += recipients.lines();
  group += "ZTerminate";
  group += kLineEnd;

  const std::string log_name = email_log_name(setup.rep_code);
  os::AppendFile log;
  if (!log.open(os::linux_path(log_name))) {
    screen::message_box(kMsgLogNotWritten, {log_name});
    return false;
  }
  // Only a network session shares the log with other workstations, so a single user skips the
  // lock.
  if (setup.network && !lock_log(log)) return false;
  const bool written = log.append(group);
  // Closed before the message, so the log isn't held open while the user reads it.
  log.close();
  if (!written) screen::message_box(kMsgLogNotWritten, {log_name});
  return written;
}

void set_screen_for_later() { printer_state()[printer_state_rec::destination.offset] = printer_state_rec::kScreen; }

}  // namespace

std::string email_log_name(std::string_view rep_code) {
  // Cutting to three characters makes the session's default "NNN " equal to kNoUsers, which gives
  // the plain EMAIL.LOG; "AB1 " gives EMAILAB1.LOG.
  const std::string rep(rep_code.substr(0, 3));
  if (rep.empty() || rep == core::kNoUsers) return "EMAIL.LOG";
  return screen::format_message("EMAIL%3.3s.LOG", {rep});
}

std::string message_file_name(long process_id, std::string_view rep_code) {
  const std::string rep(rep_code.substr(0, 3));
  // The second modulo keeps the start within 0 to 999 for a negative number too. Process 12345
  // with code "AB1" starts at e345mAB1.txt, tries e346mAB1.txt next if that exists, and goes from
  // 999 on to 000.
  const long first = (process_id % kMessageNumbers + kMessageNumbers) % kMessageNumbers;
  std::string name;
  for (long n = 0; n < kMessageNumbers; ++n) {
    name = screen::format_message("e%03dm%s.txt", {(first + n) % kMessageNumbers, rep});
    std::error_code ec;
    if (!fs::exists(os::linux_path(name), ec)) return name;
  }
  return name;  // a thousand messages waiting: the last name is emptied and used again
}

int email_envelope() {
  bytes::Bytes state = printer_state();
  // These two control strings are set before anything can fail, so they hold for every way out of
  // the function.
  bytes::set_text(state, {printer_state_rec::control(printer_state_rec::kEndOfPage).offset, 1}, "\f");
  bytes::set_text(state, {printer_state_rec::control(printer_state_rec::kEndOfLine).offset, 2}, "\r\n");

  store::DataFile email(store::catalogue::kEmailFile, recmgr::kOpenNormal, "");
  if (!email.is_open()) {
    screen::message_box(kMsgNoEmailFile);
    set_screen_for_later();
    return 0;
  }
  Record envelope(envelope_rec::kSize, 0);
  if (!email.read(envelope_rec::kKey, envelope)) {
    // With no stored envelope the form starts blank, but the key must be filled in for the later
    // write.
    envelope.assign(envelope_rec::kSize, ' ');
    bytes::set_text(envelope, envelope_rec::key, envelope_rec::kKey);
  }
  envelope.resize(envelope_rec::kSize, ' ');
  // The record's first word carries its own size and is set again whatever was read.
  bytes::put_u16(envelope, 0, static_cast<std::uint16_t>(envelope_rec::kSize));

  FormScreen form(kEmailForm);
  if (!form.loaded()) {
    set_screen_for_later();
    return 0;
  }
  const screen::RecordPointers records{envelope, {}, {}, {}};
  screen::show_values(0, screen::kToLastField, records);
  int current = 0;
  for (;;) {
    int left = 0, next = 0;
    const terminal::Key key = screen::edit_form(0, 0, current, left, next, records);
    if (key == terminal::kEsc) {
      // Esc leaves the destination and the stored envelope as they were; the stopped mark is what
      // tells this 1 from success.
      detail::set_stopped();
      return 1;
    }
    if (key == terminal::kF2) {
      screen::reset_values(0, screen::kToLastField, records);
      screen::show_values(0, screen::kToLastField, records);
      current = 0;
      continue;
    }
    if (key != terminal::kF9) {
      // Any other key that ends the edit only moves on to the field the editor named.
      current = next;
      continue;
    }
    bool any = false;
    for (int n = 0; n < envelope_rec::kRecipients; ++n) any = any || !blank_id(bytes::raw_text(envelope, envelope_rec::recipient(n)));
    if (!any) {
      screen::message_box(kMsgNoRecipients);
      set_screen_for_later();
      return 0;
    }
    // Saved before the log is tried, so the entries are there next time even if logging fails.
    store::check_io("write", email.number(), store::write_record(email.number(), envelope_rec::kKey, envelope));
    const std::string name = message_file_name(os::process_id(), output_setup().rep_code);
    // The order of the two calls counts: when the envelope can't be logged, the message file is
    // not opened.
    if (!append_envelope(email.number(), envelope, name) || !detail::open_channel_file(os::linux_path(name))) {
      set_screen_for_later();
      return 0;
    }
    return 1;
  }
}

}  // namespace devices
