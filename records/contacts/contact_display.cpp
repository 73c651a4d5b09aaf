// The contact screen's files, forms and what it shows: opening, the empty screen, a record
// shown with its defaults, labels and record count.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/menus/menu_frames.h"
#include "layouts/contact.h"
#include "layouts/contact_controls.h"
#include "layouts/list_layout.h"
#include "layouts/volume_records.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/salutation.h"
#include "records/contacts/screen_files.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;

}  // namespace

// The company context is kept as a pointer and not owned, so it has to outlive the screen. The
// remembered names start as blanks at the block's full width, the width that remember() also
// keeps.
ContactScreen::ContactScreen(core::SessionState& session, CompanyContacts* company)
    : RecordScreenCore(session, c::kMaxLength), remembered_names_(c::name_block.width, ' '), company_(company) {}

// A record still locked when the screen ends is let go here, whichever way the screen is left.
ContactScreen::~ContactScreen() { release_lock(); }

bytes::Field ContactScreen::number_field() const { return c::number; }
bytes::Field ContactScreen::rep_field() const { return c::rep; }

// The count shows on page 1 only.
int ContactScreen::count_field() const { return page_ == 1 ? contact_field::kRecordCount : -1; }

// Stops with false at the first required step that fails: the files, the company files, then the
// forms. The dictionary is the exception, since the screen runs without it.
bool ContactScreen::open() {
  const std::string& dir = session_.database_directory;
  if (!open_files(false)) return false;

  const std::string& db = session_.database_name;
  list_layout_ = read_database_control(volume_, reports::list_layout_rec::kContactCode, db, 256);
  list_heading_ = read_database_control(volume_, reports::list_heading_rec::kContactCode, db, 256);
  territory_ = read_database_control(volume_, territory_rec::kCode, db, territory_rec::kFirstEntry + territory_rec::kTableSize);

  // The dictionary gives the merge its field boundaries; without one the fixed part's serve.
  int dictionary = 0;
  dictionary_ = std::make_unique<screen::Dictionary>();
  bool have_dictionary = false;
  // The file is needed only while the dictionary is read into memory, so it is closed again at
  // once.
  if (store::open_file(dictionary, screen::dictionary_path(dir, false), recmgr::kOpenReadOnly) == 0) {
    have_dictionary = screen::read_dictionary(dictionary, screen::dictionary_rec::kContactKey, *dictionary_) == 0;
    (void)store::close_file(dictionary);
  }
  // A dictionary that was not opened or read is dropped, so merge_units below and find_context
  // later get a null pointer and not a half-filled one.
  if (!have_dictionary) dictionary_.reset();
  units_ = merge_units(dictionary_.get());

  if (company_mode() && !open_company_files()) return false;

  // Only the first page differs in company mode; pages 2 and 3 are the same forms in both.
  const std::string_view first_page = company_mode() ? volume_form::kCompanyContact : volume_form::kPage1;
  return read_pages(first_page, volume_form::kPage2, volume_form::kPage3);
}

void ContactScreen::set_empty_labels() {
  screen::Form& form = screen::form_buffer();
  for (int key : {2, 4, 5, 6, 8}) {
    form.set_label(key, "");
    form.set_key_help_id(key, "");
  }
  form.set_label(3, "Add Contact ");
  form.set_label(7, "Find Contact");
}

// Undoes the "Find Contact" label of the empty screen. Key 8 keeps the form's own label unless
// dialling is off. Both callers run use_page first and come here for page 1 only.
void ContactScreen::set_record_labels() {
  screen::Form& form = screen::form_buffer();
  form.set_label(7, "");
  if (!dialling_enabled(session_)) form.set_label(8, "");
}

void ContactScreen::draw_empty() {
  core::draw_record_frame(session_, title());
  // Reset before use_page, as the other methods also settle the phone style before they load a
  // page.
  free_form_ = false;
  use_page(1);
  set_empty_labels();
  draw_empty_record(c::kFixedLength);
  screen::Context& ui = screen::ui();
  ui.cells->clear({kNameLineRow, kNameLineColumn, 1, static_cast<int>(kNameLineWidth)}, ui.colours.fill());
  show_count();
}

// Draws from the outside in: frame, form, values, then the name line and the count, which are
// written over the drawn form. The values come from two buffers, the contact and the count text.
void ContactScreen::show_record() {
  core::draw_record_frame(session_, title());
  use_page(page_);
  if (page_ == 1) set_record_labels();
  screen::draw_form();
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(0, screen::kToLastField, records);
  if (page_ == 1) rebuild_name_line();
  show_count();
}

// The country decides whether phones are free form. When that changes, the page is loaded again,
// and page 1 needs its key labels set again after it. This part runs on every page; only the name
// line is limited to page 1.
void ContactScreen::rebuild_name_line() {
  const bool free_form = free_form_phones(bytes::raw_text(working_, c::country));
  if (free_form != free_form_) {
    free_form_ = free_form;
    use_page(page_);
    if (page_ == 1) set_record_labels();
  }
  if (page_ != 1) return;
  screen::Context& ui = screen::ui();
  if (!bytes::text(working_, c::last_name).empty())
    ui.cells->write_text(kNameLineRow, kNameLineColumn, name_line(working_), ui.colours.on_fill(ui.colours.highlight));
}

void ContactScreen::remember() {
  remembered_company_ = std::string(bytes::raw_text(working_, c::company));
  const std::string_view names = bytes::raw_text(working_, c::name_block);
  remembered_names_.assign(names.begin(), names.end());
  remembered_names_.resize(c::name_block.width, ' ');
}

// Locks the number, reads it and shows it. A number without a record starts a new contact, so true
// means that either is on the screen; false means the lock, the see rule or the read stopped it.
bool ContactScreen::begin_record(const std::string& number) {
  if (!lock_record(number)) return false;

  bool ask_address = false;
  // Zeroed first, so that nothing of the contact shown before is left behind a shorter record.
  std::fill(working_.begin(), working_.end(), std::uint8_t{0});
  const std::int16_t status = store::read_record(contacts_, number, working_);
  if (status == 0 || status == 22) {
    if (bytes::record_length_word(working_) < c::kFixedLength) {
      // A record shorter than the fixed part: its missing fields read as blanks, and it is
      // written back whole when it is saved.
      const std::size_t have = std::min<std::size_t>(bytes::record_length_word(working_), working_.size());
      // A record of length 100 keeps bytes 0 to 99 and gets blanks from 100 up to the fixed
      // length. The fill never starts before 2, because bytes 0 and 1 are the length word.
      std::fill(working_.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(have, 2)),
                working_.begin() + c::kFixedLength, std::uint8_t{' '});
      bytes::put_u16(working_, 0, static_cast<std::uint16_t>(c::kFixedLength));
    }
    // Checked after the padding, so a rep field that a short record lacks is read as blanks.
    if (!may_see_read()) return false;
    std::copy(working_.begin(), working_.end(), saved_.begin());
    is_new_ = false;
    // After the saved copy: what the company gives a contact that uses its address is a change.
    if (company_mode()) company_of_shown();
  } else if (status == 4) {
    // A new contact: blank fixed part, the form defaults on every page, the user's rep.
    blank_new_record(c::kFixedLength);
    bytes::set_text(working_, c::number, number);
    bytes::set_text(working_, c::activity_summary, "");
    bytes::set_text(working_, c::auto_letter_block, "");
    bytes::set_text(working_, c::added_date, "");
    reset_page_defaults();
    // Set a second time because the form defaults have run in between. The user's rep also follows
    // them, so it wins over a default rep.
    bytes::set_text(working_, c::number, number);
    if (user_.rep_control) bytes::set_text(working_, c::rep, user_.rep);
    if (company_mode()) {
      refreshed_from_.clear();
      ask_address = fill_from_company();
    }
    // Every field of a new contact counts as changed, since there is no stored record to compare
    // it with.
    mark_all_changed(working_, saved_);
    is_new_ = true;
  } else {
    store::check_io("read", contacts_, status);
    clear_record();
    return false;
  }
  shown_ = true;
  page_ = 1;
  // Page and phone style are settled before show_record, which loads the page by them;
  // rebuild_name_line then finds no difference and does not load it again.
  free_form_ = free_form_phones(bytes::raw_text(working_, c::country));
  show_record();
  // rebuild_name_line writes nothing while the last name is empty, so without this the name of the
  // contact shown before could stay on the row.
  if (is_new_) screen::ui().cells->clear({kNameLineRow, kNameLineColumn, 1, static_cast<int>(kNameLineWidth)},
                                         screen::ui().colours.fill());
  // The question waits until the record is on the screen, and remember() comes after it, so that
  // it keeps what the answer may have changed.
  if (ask_address) ask_uses_company_address();
  remember();
  return true;
}

}  // namespace records
