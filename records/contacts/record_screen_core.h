// What the contact and company screens have in common: a record of a keyed file shown on up to
// three pages, locked while it is shown.
//
// The core keeps the working record (what the user edits) and the saved copy (what was read), the
// page forms and the page shown, whether the record is new, the number this screen holds locked,
// the record count's text and the user's rights. It runs what both screens do the same way:
// opening the files they share, reading the pages, locking and clearing, the empty record, the
// defaults of a new record, the count, the outcome of a save, the guard before a delete, turning
// pages and the record loop's keys. A screen gives its record file, the key and rep fields, the
// field that shows the count, how it shows, remembers and saves a record, and for the record loop
// its field exits, where editing starts, and the steps its own keys run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/field_merge.h"
#include "screen/output/dictionary.h"

namespace records {

inline constexpr int kMsgRecordNotAccessible = 24;
inline constexpr int kMsgDiallingOff = 361;
inline constexpr int kMsgRecordInUse = 486;
inline constexpr int kMsgNotAvailable = 930;

inline constexpr int kCountWidth = 8;

class RecordScreenCore {
 public:
  RecordScreenCore(core::SessionState& session, std::size_t max_length);
  virtual ~RecordScreenCore() = default;
  RecordScreenCore(const RecordScreenCore&) = delete;
  RecordScreenCore& operator=(const RecordScreenCore&) = delete;

  // What the screen gives.
  virtual int record_file() const = 0;
  virtual bytes::Field number_field() const = 0;  // the record's key
  virtual bytes::Field rep_field() const = 0;     // what the access rule reads
  virtual int count_field() const = 0;            // the form buffer's field showing the count, -1: none
  virtual void show_record() = 0;
  virtual void remember() = 0;
  virtual bool save(bool clear_after) = 0;  // true when the record may be left
  // After a field of page 1 was left: true when editing goes on in the field.
  virtual bool field_exit(int field, terminal::Key key) = 0;
  virtual int first_field() const = 0;  // where editing starts on page 1
  virtual void delete_shown() = 0;
  virtual void find(FindRequest request) = 0;
  virtual void browse(bool forward) = 0;
  virtual void more_functions() = 0;
  // A key of page 1 the record loop leaves to the screen (F3 to F6).
  virtual void page_one_key(terminal::Key key, int& current) = 0;
  // The empty screen: how it is drawn, what a number typed there opens (lock, read, the see
  // rule, a new record's defaults), F3's new record, Esc, and a key the screen gives a function
  // of its own there (true when it was one).
  virtual void draw_empty() = 0;
  virtual bool begin_record(const std::string& number) = 0;
  virtual void new_record(std::string_view typed) = 0;
  virtual bool may_leave() { return true; }
  virtual bool empty_screen_key(terminal::Key) { return false; }

  // VOLUME.SYS, HELP.SYS, CONTROL.SYS, P1.DAT, P3.DAT and P4.DAT (the session's activity
  // directory when it has one); P2.DAT after P1.DAT when with_companies. False once one failed.
  bool open_files(bool with_companies);
  // Page 1's form (it must be there) and pages 2 and 3 (a database may lack them).
  bool read_pages(std::string_view page1, std::string_view page2, std::string_view page3);

  void use_page(int page);  // 1, 2 or 3: its form into the form buffer
  void show_count();        // the record file's count into its text, and shown where the page has it
  void clear_record();      // unlock and empty
  void release_lock();      // on the way out: unlocked, whatever the status
  bool lock_record(const std::string& number);  // 486 when another user holds it
  // After a record was read: false (and the record cleared, 24) when the user may not see it.
  bool may_see_read();
  // The record on the empty screen: zeros, a blank fixed part, the form's values with no number.
  void draw_empty_record(std::size_t fixed_length);
  // A new record: a blank fixed part reaching the file's minimum length and every merge unit.
  void blank_new_record(std::size_t fixed_length);
  // The form defaults of every page, page 1 without its number.
  void reset_page_defaults();

  void restore_key();  // the key is the record's, whatever a site's form lets a field write over it
  SaveSettings save_settings() const;
  // What the screen does after a save; true when the record may be left.
  bool finish_save(SaveOutcome outcome, bool clear_after);
  // The rights (564, 191) and message 82 before a delete; true when it goes on, with rows 22 and
  // 23 cleared for the screen's message.
  bool confirm_delete();

  // record_copy.cpp: F6.
  // The shown record saved and let go, then the copy's number issued or asked for under label;
  // false when no copy is made. A number left blank (Esc) also makes none.
  bool copy_number(std::string_view label, std::string& number);
  // False when a record holds number (message exists_message) or it cannot be locked; else it is
  // locked and the working record's key.
  bool claim_copy_number(const std::string& number, int exists_message);
  void show_copy();  // the copy on page 1, new

  // record_screen_keys.cpp
  // The screen until Esc leaves it: the empty screen's number field, and a record once one is
  // shown.
  void run();
  terminal::Key edit_page(int& current);
  // A record on the screen, from field first_field(), until it is cleared.
  void record_loop();
  void turn_page(int from);  // F4: the next page that has fields after `from`
  // A key that ended editing on page 2 or 3: F3 saves and goes back to page 1, Esc goes back,
  // F4 turns the page, F10 saves and clears.
  void other_page_key(terminal::Key key, int& current);
  void dial();  // F8

  core::SessionState& session_;
  UserRights user_;
  int volume_ = 0, control_ = 0, contacts_ = 0, companies_ = 0, codes_ = 0, activities_ = 0;
  std::vector<std::uint8_t> working_, saved_;
  std::array<std::uint8_t, kCountWidth> count_text_{};
  std::vector<std::uint8_t> list_layout_, list_heading_, territory_;
  std::array<std::vector<std::uint8_t>, 3> pages_;
  MergeUnits units_;
  std::unique_ptr<screen::Dictionary> dictionary_;
  bool shown_ = false;
  bool is_new_ = false;
  bool free_form_ = false;
  int page_ = 1;
  std::string locked_number_;
};

}  // namespace records
