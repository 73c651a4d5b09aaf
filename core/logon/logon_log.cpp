// The logon log (see logon_log.h).
#include "core/logon/logon_log.h"

#include <vector>

#include "core/logon/user_list.h"
#include "core/menus/menu_frames.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "platform/terminal/clock.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/create_file.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"
#include "store/record_file.h"

namespace core {
namespace {

namespace cat = store::catalogue;

// Keeps each user's single record in the log file up to date and tells whether that user already
// seems to be logged on. write_log opens or creates the file, reads the user's previous record,
// and then writes a fresh one built from the session under the same key. The read has to come
// first, because the write replaces the status that decides the answer. The file is closed at the
// end only when this call opened it.
std::string right_aligned(std::string_view text, std::size_t width) {
  // Cutting first keeps width - text.size() from wrapping below zero; a text of 4 characters in a
  // width of 10 gets 6 blanks in front.
  text = text.substr(0, std::min(text.size(), width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

using bytes::trimmed;

std::string time_now() {
  // The screen context's clock has precedence, so the log shows the same time source as the
  // screen; the system clock steps in when none is set.
  const terminal::Clock* clock = screen::ui().clock;
  const terminal::SystemClock system;
  return terminal::clock_text((clock != nullptr ? *clock : static_cast<const terminal::Clock&>(system)).now());
}

std::vector<std::uint8_t> log_record(const SessionState& s, std::string_view status) {
  std::vector<std::uint8_t> rec(log_rec::kLength, 0);
  bytes::set_record_length_word(rec, static_cast<std::uint16_t>(log_rec::kLength));
  // The text as a whole is set before its parts, since it spans them and would overwrite them if
  // it came later.
  bytes::set_text(rec, log_rec::text, "");
  bytes::set_text(rec, log_rec::key, log_key(s));
  bytes::set_text(rec, log_rec::user_name, s.user_name);
  bytes::set_text(rec, log_rec::date, right_aligned(date_text(), log_rec::date.width));
  bytes::set_text(rec, log_rec::time, right_aligned(time_now(), log_rec::time.width));
  bytes::set_text(rec, log_rec::status, trimmed(status.substr(0, std::min(status.size(), log_rec::status.width))));
  bytes::set_text(rec, log_rec::database_name, s.database_name);
  return rec;
}

// Opens LOG.KW3, creating it when there is none yet (or what stands there is no record file). A
// workstation that creates it at the same moment as another finds it made and opens that one.
int open_log(int& number) {
  std::int16_t status = store::open_file(number, cat::kLogFile, recmgr::kOpenNormal);
  // kAlreadyOpen is handed on unchanged: write_log uses the file but leaves it open for whoever
  // opened it.
  if (status == 0 || status == store::kAlreadyOpen) return status;
  // Only a missing file or one that is no record file leads to creation; any other failure is
  // reported and leaves the existing file alone.
  if (status != recmgr::kFileNotFound && status != recmgr::kNotARecordFile) {
    store::check_io("open log.kw3", number, status);
    return status;
  }
  const std::int16_t created =
      store::create_file(cat::kLogFile, cat::kLogKeyLength, cat::kLogRecordLength, cat::kLogRecordLength);
  status = store::open_file(number, cat::kLogFile, recmgr::kOpenNormal);
  // When both steps failed, the creation's status is reported, as the cause of the failed open.
  if (status != 0 && created != 0) {
    store::check_io("create log.kw3", number, created);
    return created;
  }
  store::check_io("open log.kw3", number, status);
  return status;
}

}  // namespace

std::string log_key(const SessionState& s) {
  // The fourth place of the rep code is dropped and short codes are padded: "JKLX" gives "JKL "
  // and "A" gives "A" with three blanks, so the key is 4 characters long.
  std::string key = s.rep_code.substr(0, std::min<std::size_t>(s.rep_code.size(), 3));
  key.resize(3, ' ');
  return key + " ";
}

bool write_log(const SessionState& s, std::string_view status) {
  if (!users_in_use(s)) return false;
  int number = 0;
  const std::int16_t opened = open_log(number);
  if (opened != 0 && opened != store::kAlreadyOpen) return false;

  const std::string key = log_key(s);
  std::vector<std::uint8_t> previous(log_rec::kLength, 0);
  std::int16_t read = store::read_record(number, key, previous);
  // An entry longer than a log record (a log some other program wrote) is read as far as it fits.
  if (read == recmgr::kDataBufferTooShort) read = 0;
  const bool found = store::check_io("read", number, read) == 0;
  // Only a new "Logon" can report the user elsewhere. Any earlier status that does not begin with
  // "Logoff" counts, so an entry left at "Menu Processor" does too.
  const bool elsewhere = found && status.substr(0, kLogon.size()) == kLogon &&
                         bytes::raw_text(previous, log_rec::status).substr(0, kLogoff.size()) != kLogoff;

  // The new entry is written even when the user was found elsewhere; the answer only informs the
  // caller.
  store::check_io("write", number, store::write_record(number, key, log_record(s, status)));
  if (opened == 0) store::check_io("close", number, store::close_file(number));
  return elsewhere;
}

}  // namespace core
