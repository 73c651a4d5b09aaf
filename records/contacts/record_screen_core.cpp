// The steps the contact and company screens share (record_screen_core.h).
#include "records/contacts/record_screen_core.h"

#include <algorithm>
#include <cstdio>

#include "layouts/volume_records.h"
#include "records/contacts/contact_delete.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/screen_files.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"
#include "screen/editor/today.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

constexpr int kDeletingRow = 22;

bool yes(terminal::Key key) { return key == 'Y' || key == 'y'; }

}  // namespace

RecordScreenCore::RecordScreenCore(core::SessionState& session, std::size_t max_length)
    : session_(session),
      user_{session.access_level, session.rep_code, session.rep_control != 0},
      working_(max_length, 0),
      saved_(max_length, 0) {
  // The rep code is always held as four characters here: a shorter one is filled with blanks, a
  // longer one is cut.
  user_.rep.resize(4, ' ');
}

bool RecordScreenCore::open_files(bool with_companies) {
  const std::string& dir = session_.database_directory;
  // A session without an activity directory of its own keeps P4.DAT beside the other files of the
  // database.
  const std::string& activity_dir = session_.activity_directory.empty() ? dir : session_.activity_directory;
  if (open_screen_file(volume_, "VOLUME.SYS", recmgr::kOpenNormal, "open volume.sys") != 0) return false;
  // The number of HELP.SYS is not kept by the core; the open only has to succeed.
  int help = 0;
  if (open_screen_file(help, "HELP.SYS", recmgr::kOpenReadOnly, "open help.sys") != 0) return false;
  if (open_screen_file(control_, "CONTROL.SYS", recmgr::kOpenReadOnly, "open control.sys") != 0) return false;
  if (open_screen_file(contacts_, store::join_path(dir, "P1.DAT"), recmgr::kOpenNormal, "open p1.dat") != 0) return false;
  if (with_companies &&
      open_screen_file(companies_, store::join_path(dir, "P2.DAT"), recmgr::kOpenNormal, "open p2.dat") != 0)
    return false;
  if (open_screen_file(codes_, store::join_path(dir, "P3.DAT"), recmgr::kOpenNormal, "open p3.dat") != 0) return false;
  return open_screen_file(activities_, store::join_path(activity_dir, "P4.DAT"), recmgr::kOpenNormal, "open p4.dat") == 0;
}

bool RecordScreenCore::read_pages(std::string_view page1, std::string_view page2, std::string_view page3) {
  const std::string& db = session_.database_name;
  if (read_volume_form(volume_, page1, db, pages_[0]) != 0) return false;
  // Pages 2 and 3 are probed before their real read, because status 4 (no such record) is normal
  // for them and must not end in an error box. The 64-byte buffer serves the probe only: any
  // status but 4, even one for a record longer than the buffer, goes on to read_volume_form. A
  // page that cannot be read is left empty, which the other methods take as "no such page".
  for (std::size_t p = 1; p < pages_.size(); ++p) {
    const std::string_view code = p == 1 ? page2 : page3;
    std::vector<std::uint8_t> record(64, 0);
    if (store::read_record(volume_, core::volume_key(code, db), record) == 4) continue;
    if (read_volume_form(volume_, code, db, pages_[p]) != 0) pages_[p].clear();
  }
  return true;
}

void RecordScreenCore::use_page(int page) {
  page_ = page;
  // Pages count from 1 but the array from 0, so page 3 is pages_[2]. The number is not checked, so
  // callers must pass 1 to 3.
  const std::vector<std::uint8_t>& form = pages_[static_cast<std::size_t>(page - 1)];
  // The free-form phone variant is made anew at each load; pages_ keeps the form as it was read.
  load_into_form_buffer(free_form_ ? free_form_phone_form(form) : form);
}

void RecordScreenCore::show_count() {
  const int file = record_file();
  // The count stays 0 when the statistics call fails or the file has no block in the open-file
  // table.
  std::uint32_t count = 0;
  if (store::file_statistics(file) == 0)
    if (const store::OpenFileBlock* b = store::file_block(file)) count = b->record_count;
  char text[16];
  // Right-justified in 8 characters: 1234 becomes four blanks and "1234". The field has no
  // terminator, so only those 8 characters are copied.
  std::snprintf(text, sizeof text, "%*u", kCountWidth, static_cast<unsigned>(count));
  std::copy_n(text, kCountWidth, count_text_.begin());
  const int field = count_field();
  // The text is up to date even when the current page has no count field, so a page drawn later
  // through the record pointers finds it.
  if (field < 0) return;
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(field, field, records);
}

void RecordScreenCore::clear_record() {
  if (!locked_number_.empty()) {
    const int file = record_file();
    std::int16_t status = store::unlock_record(file, locked_number_);
    store::check_io("unlock", file, status);
    // Forgotten whatever the unlock answered, so that a later release_lock does not unlock the
    // same number again.
    locked_number_.clear();
  }
  // This ends record_loop and makes run draw the empty screen. The working record itself is not
  // wiped here; draw_empty_record does that.
  shown_ = false;
  is_new_ = false;
  page_ = 1;
}

void RecordScreenCore::release_lock() {
  if (!locked_number_.empty()) (void)store::unlock_record(record_file(), locked_number_);
}

bool RecordScreenCore::lock_record(const std::string& number) {
  const int file = record_file();
  std::int16_t status = store::lock_record(file, number);
  // A record held by another user is an ordinary case, so it is answered with its own message
  // before check_io could report it as an I/O error.
  if (status == 84) {
    screen::message_box(kMsgRecordInUse, {screen::MessageArg(number)});
    return false;
  }
  if (store::check_io("lock", file, status) != 0) return false;
  // Set only once the lock is held: a number here means there is something to unlock, and it is
  // also the key that restore_key puts back.
  locked_number_ = number;
  return true;
}

bool RecordScreenCore::may_see_read() {
  if (may_see(user_, bytes::raw_text(working_, rep_field()))) return true;
  // Cleared before the message, so the record is not kept locked while the box waits for the user.
  clear_record();
  screen::message_box(kMsgRecordNotAccessible);
  return false;
}

void RecordScreenCore::draw_empty_record(std::size_t fixed_length) {
  std::fill(working_.begin(), working_.end(), std::uint8_t{0});
  // The first two bytes are the record's length word, so the blanks begin at offset 2 and the word
  // is written after them.
  std::fill(working_.begin() + 2, working_.begin() + static_cast<std::ptrdiff_t>(fixed_length), std::uint8_t{' '});
  bytes::put_u16(working_, 0, static_cast<std::uint16_t>(fixed_length));
  screen::draw_form();
  screen::RecordPointers records{working_, count_text_};
  screen::reset_values(0, screen::kToLastField, records);
  // The form's defaults may have put something into the number field, so it is emptied after the
  // reset and before the values are shown.
  bytes::set_text(working_, number_field(), "");
  screen::show_values(0, screen::kToLastField, records);
}

void RecordScreenCore::blank_new_record(std::size_t fixed_length) {
  // The length is the largest of several needs: with a fixed part of 300, a file minimum of 350
  // and a merge unit ending at 420, the new record is 420 bytes long. It is never below 2, the
  // size of the length word.
  std::size_t length = std::max<std::size_t>(fixed_length, 2);
  if (const store::OpenFileBlock* b = store::file_block(record_file()))
    length = std::max<std::size_t>(length, static_cast<std::size_t>(b->minimum_length));
  // A unit that would end at or beyond the end of the working buffer does not count towards the
  // length.
  for (const bytes::Field& u : units_)
    if (u.offset + u.width < working_.size()) length = std::max(length, u.offset + u.width);
  std::fill(working_.begin() + 2, working_.begin() + static_cast<std::ptrdiff_t>(length), std::uint8_t{' '});
  bytes::put_u16(working_, 0, static_cast<std::uint16_t>(length));
}

void RecordScreenCore::reset_page_defaults() {
  screen::RecordPointers records{working_, count_text_};
  // Each load replaces the form buffer, so the pages run backwards and page 1's form is the one
  // left in it.
  for (int p = 3; p >= 1; --p) {
    if (pages_[static_cast<std::size_t>(p - 1)].empty()) continue;
    load_into_form_buffer(pages_[static_cast<std::size_t>(p - 1)]);
    // Field 0 of page 1 is the record's number, which must survive the reset; the other pages
    // start at their first field.
    screen::reset_values(p == 1 ? 1 : 0, screen::kToLastField, records);
  }
}

void RecordScreenCore::restore_key() {
  if (!locked_number_.empty()) bytes::set_text(working_, number_field(), locked_number_);
}

SaveSettings RecordScreenCore::save_settings() const {
  SaveSettings settings;
  settings.user = user_;
  settings.several_users = store::network_mode();
  settings.today = screen::stored_date(screen::session_today());
  // A pointer to the screen's own units, so the settings must not outlive this object.
  settings.units = &units_;
  return settings;
}

bool RecordScreenCore::finish_save(SaveOutcome outcome, bool clear_after) {
  switch (outcome) {
    // After a merge the record is shown and remembered again, and false keeps the user on it: the
    // key that asked for the save does not go on to leave the record.
    case SaveOutcome::merged:
      show_record();
      remember();
      return false;
    // Nothing is touched here, so a new record stays new for the next attempt and its lock stays
    // held.
    case SaveOutcome::refused:
    case SaveOutcome::abandoned:
    case SaveOutcome::failed:
      return false;
    case SaveOutcome::written:
      // Once written the record exists in the file, so a further save without clearing must not
      // treat it as new. From here on it is handled like an unchanged one.
      is_new_ = false;
      [[fallthrough]];
    case SaveOutcome::unchanged:
      if (clear_after) clear_record();
      return true;
  }
  return false;
}

bool RecordScreenCore::confirm_delete() {
  if (!may_delete(user_)) {
    screen::message_box(kMsgDeleteNotAllowed);
    return false;
  }
  // The rep is taken from the saved copy, not the working record, so typing another rep on the
  // screen does not change who may delete.
  if (!may_change(user_, bytes::raw_text(saved_, rep_field()))) {
    screen::message_box(kMsgNoRightToChange);
    return false;
  }
  // The question comes after both rights checks; any key but Y or y counts as no.
  if (!yes(screen::message_box(kMsgConfirmDelete))) return false;
  screen::Context& ui = screen::ui();
  ui.cells->clear({kDeletingRow, 1, 2, 78}, ui.colours.fill());
  return true;
}

}  // namespace records
