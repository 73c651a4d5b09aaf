// The company screen's files, forms and what it shows: opening, the empty screen, a company shown
// with its defaults, labels and record count.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/menus/menu_frames.h"
#include "layouts/company.h"
#include "layouts/contact_controls.h"
#include "layouts/list_layout.h"
#include "layouts/volume_records.h"
#include "records/companies/company_links.h"
#include "records/companies/company_record.h"
#include "records/companies/company_save.h"
#include "records/companies/company_screen_state.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/screen_files.h"
#include "screen/editor/field_value.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace k = company_rec;

constexpr int kTitleRow = 1, kTitleColumn = 32;
constexpr std::size_t kControlSize = 256;

}  // namespace

CompanyScreen::CompanyScreen(core::SessionState& session)
    : RecordScreenCore(session, k::kMaxLength) {}

CompanyScreen::~CompanyScreen() { release_lock(); }

bytes::Field CompanyScreen::number_field() const { return k::number; }
bytes::Field CompanyScreen::rep_field() const { return k::rep; }

int CompanyScreen::count_field() const {
  const screen::Form& form = screen::form_buffer();
  for (int n = 0; n < form.field_count(); ++n)
    if (form.field(n).record_number() == 1) return n;
  return -1;
}

CompanyFiles CompanyScreen::files() const { return {companies_, contacts_, activities_, contact_company_key_}; }

bool CompanyScreen::open() {
  const std::string& dir = session_.database_directory;
  if (!open_files(true)) return false;

  const std::string& db = session_.database_name;
  list_layout_ = read_database_control(volume_, reports::list_layout_rec::kCompanyCode, db, kControlSize);
  list_heading_ = read_database_control(volume_, reports::list_heading_rec::kCompanyCode, db, kControlSize);
  territory_ = read_database_control(volume_, territory_rec::kCode, db, territory_rec::kFirstEntry + territory_rec::kTableSize);
  // The database control record, as the session read it when the database was chosen, numbers
  // the contact file's company-number key.
  contact_company_key_ = contact_company_key(session_.control_record);

  // The company dictionary gives the merge its field boundaries and the lookup its keys.
  int dictionary = 0;
  dictionary_ = std::make_unique<screen::Dictionary>();
  bool have_dictionary = false;
  if (store::open_file(dictionary, screen::dictionary_path(dir, true), recmgr::kOpenReadOnly) == 0) {
    have_dictionary = read_company_dictionary(dictionary, *dictionary_) == 0;
    (void)store::close_file(dictionary);
  }
  if (!have_dictionary) dictionary_.reset();
  units_ = company_merge_units(dictionary_.get());

  if (!read_pages(company_form::kPage1, company_form::kPage2, company_form::kPage3)) return false;
  forms_extent_ = 0;
  for (const std::vector<std::uint8_t>& page : pages_) {
    if (page.empty()) continue;
    load_into_form_buffer(page);
    const screen::Form& form = screen::form_buffer();
    for (int n = 0; n < form.field_count(); ++n) {
      const screen::FieldDescriptor field = form.field(n);
      if (field.record_number() == 0)
        forms_extent_ = std::max(forms_extent_, field.value_offset() + screen::value_size(field));
    }
  }
  forms_extent_ = std::min(forms_extent_, k::kMaxLength);
  return true;
}

void CompanyScreen::set_empty_labels() {
  screen::Form& form = screen::form_buffer();
  for (int key : {2, 5, 6, 8}) {
    form.set_label(key, "");
    form.set_key_help_id(key, "");
  }
  form.set_label(3, "Add Company ");
  form.set_key_help_id(3, "FK-331");
  form.set_label(4, "Contacts    ");
  form.set_key_help_id(4, "FK-330");
}

void CompanyScreen::set_record_labels() {
  screen::Form& form = screen::form_buffer();
  if (page_ == 1) {
    form.set_label(3, "Contacts    ");
    form.set_key_help_id(3, "FK-330");
    form.set_label(7, "");
    if (!dialling_enabled(session_)) form.set_label(8, "");
  } else {
    for (int key : {2, 6}) {
      form.set_label(key, "");
      form.set_key_help_id(key, "");
    }
  }
}

namespace {

void draw_frame(const core::SessionState& session) {
  core::draw_record_frame(session, kCompanyTitle);
  screen::Context& ui = screen::ui();
  ui.cells->write_text(kTitleRow, kTitleColumn, kCompanyTitle, ui.colours.on_fill(ui.colours.normal));
}

}  // namespace

void CompanyScreen::draw_empty() {
  draw_frame(session_);
  free_form_ = false;
  use_page(1);
  set_empty_labels();
  draw_empty_record(k::kFixedLength);
  show_count();
}

void CompanyScreen::show_record() {
  draw_frame(session_);
  use_page(page_);
  set_record_labels();
  screen::draw_form();
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(0, screen::kToLastField, records);
  show_count();
}

void CompanyScreen::set_phone_formats() {
  const bool free_form = free_form_phones(bytes::raw_text(working_, k::country));
  if (free_form == free_form_) return;
  free_form_ = free_form;
  use_page(page_);
  set_record_labels();
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(0, screen::kToLastField, records);
}

void CompanyScreen::remember() { remembered_name_ = std::string(bytes::raw_text(working_, k::name)); }

void CompanyScreen::mend_read_record(const std::string& number) {
  make_company_whole(working_);
  bytes::set_text(working_, k::number, number);  // a record too short to hold its own key
  // A record that ends before a field its pages show is lengthened to hold it, so that what the
  // user types there is written with the record (the bytes past its end read as zeros).
  if (bytes::record_length_word(working_) < forms_extent_)
    bytes::put_u16(working_, 0, static_cast<std::uint16_t>(forms_extent_));
}

bool CompanyScreen::begin_record(const std::string& number) {
  if (!lock_record(number)) return false;

  std::fill(working_.begin(), working_.end(), std::uint8_t{0});
  const std::int16_t status = store::read_record(companies_, number, working_);
  if (status == 0 || status == 22) {
    // A record shorter than the fixed part reads with its missing fields blank and is written back
    // whole when it is saved.
    mend_read_record(number);
    if (!may_see_read()) return false;
    std::copy(working_.begin(), working_.end(), saved_.begin());
    is_new_ = false;
  } else if (status == 4) {
    // A new company: blank fixed part and database fields, the form defaults on every page, the
    // user's rep.
    blank_new_record(k::kFixedLength);
    reset_page_defaults();
    bytes::set_text(working_, k::number, number);
    if (user_.rep_control) bytes::set_text(working_, k::rep, user_.rep);
    mark_all_changed(working_, saved_);
    // The change rule reads the saved copy's rep: NULs let it pass for a company never stored.
    bytes::set_text(saved_, k::rep, std::string(k::rep.width, '\0'));
    is_new_ = true;
  } else {
    store::check_io("read", companies_, status);
    clear_record();
    return false;
  }
  shown_ = true;
  page_ = 1;
  free_form_ = free_form_phones(bytes::raw_text(working_, k::country));
  show_record();
  remember();
  return true;
}

}  // namespace records
