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

// The first field of the form buffer that shows the record count (record 1 of the form).
int count_field() {
  const screen::Form& form = screen::form_buffer();
  for (int n = 0; n < form.field_count(); ++n)
    if (form.field(n).record_number() == 1) return n;
  return -1;
}

}  // namespace

CompanyScreen::CompanyScreen(core::SessionState& session)
    : session_(session),
      user_{session.access_level, session.rep_code, session.rep_control != 0},
      working_(k::kMaxLength, 0),
      saved_(k::kMaxLength, 0) {
  user_.rep.resize(4, ' ');
}

CompanyScreen::~CompanyScreen() {
  if (!locked_number_.empty()) (void)store::unlock_record(companies_, locked_number_);
}

CompanyFiles CompanyScreen::files() const { return {companies_, contacts_, activities_, contact_company_key_}; }

bool CompanyScreen::open() {
  const std::string& dir = session_.database_directory;
  const std::string& activity_dir = session_.activity_directory.empty() ? dir : session_.activity_directory;
  if (open_screen_file(volume_, "VOLUME.SYS", recmgr::kOpenNormal, "open volume.sys") != 0) return false;
  int help = 0;
  if (open_screen_file(help, "HELP.SYS", recmgr::kOpenReadOnly, "open help.sys") != 0) return false;
  if (open_screen_file(control_, "CONTROL.SYS", recmgr::kOpenReadOnly, "open control.sys") != 0) return false;
  if (open_screen_file(contacts_, store::join_path(dir, "P1.DAT"), recmgr::kOpenNormal, "open p1.dat") != 0) return false;
  if (open_screen_file(companies_, store::join_path(dir, "P2.DAT"), recmgr::kOpenNormal, "open p2.dat") != 0)
    return false;
  if (open_screen_file(codes_, store::join_path(dir, "P3.DAT"), recmgr::kOpenNormal, "open p3.dat") != 0) return false;
  if (open_screen_file(activities_, store::join_path(activity_dir, "P4.DAT"), recmgr::kOpenNormal, "open p4.dat") != 0)
    return false;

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

  if (read_volume_form(volume_, company_form::kPage1, db, pages_[0]) != 0) return false;
  for (std::size_t p = 1; p < pages_.size(); ++p) {
    const std::string_view code = p == 1 ? company_form::kPage2 : company_form::kPage3;
    std::vector<std::uint8_t> record(64, 0);
    if (store::read_record(volume_, core::volume_key(code, db), record) == 4) continue;
    if (read_volume_form(volume_, code, db, pages_[p]) != 0) pages_[p].clear();
  }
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

void CompanyScreen::use_page(int page) {
  page_ = page;
  const std::vector<std::uint8_t>& form = pages_[static_cast<std::size_t>(page - 1)];
  load_into_form_buffer(free_form_ ? free_form_phone_form(form) : form);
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

void CompanyScreen::show_count() {
  std::uint32_t count = 0;
  if (store::file_statistics(companies_) == 0)
    if (const store::OpenFileBlock* b = store::file_block(companies_)) count = b->record_count;
  char text[16];
  std::snprintf(text, sizeof text, "%*u", static_cast<int>(count_text_.size()), static_cast<unsigned>(count));
  std::copy_n(text, count_text_.size(), count_text_.begin());
  const int field = count_field();
  if (field < 0) return;
  screen::RecordPointers records{working_, count_text_};
  screen::show_values(field, field, records);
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
  std::fill(working_.begin(), working_.end(), std::uint8_t{0});
  std::fill(working_.begin() + 2, working_.begin() + k::kFixedLength, std::uint8_t{' '});
  bytes::put_u16(working_, 0, static_cast<std::uint16_t>(k::kFixedLength));
  screen::draw_form();
  screen::RecordPointers records{working_, count_text_};
  screen::reset_values(0, screen::kToLastField, records);
  bytes::set_text(working_, k::number, "");
  screen::show_values(0, screen::kToLastField, records);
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

void CompanyScreen::clear_record() {
  if (!locked_number_.empty()) {
    std::int16_t status = store::unlock_record(companies_, locked_number_);
    store::check_io("unlock", companies_, status);
    locked_number_.clear();
  }
  shown_ = false;
  is_new_ = false;
  page_ = 1;
}

void CompanyScreen::mend_read_record(const std::string& number) {
  make_company_whole(working_);
  bytes::set_text(working_, k::number, number);  // a record too short to hold its own key
  // A record that ends before a field its pages show is lengthened to hold it, so that what the
  // user types there is written with the record (the bytes past its end read as zeros).
  if (bytes::record_length_word(working_) < forms_extent_)
    bytes::put_u16(working_, 0, static_cast<std::uint16_t>(forms_extent_));
}

bool CompanyScreen::begin_record(const std::string& number) {
  std::int16_t status = store::lock_record(companies_, number);
  if (status == 84) {
    screen::message_box(kMsgRecordInUse, {screen::MessageArg(number)});
    return false;
  }
  if (store::check_io("lock", companies_, status) != 0) return false;
  locked_number_ = number;

  std::fill(working_.begin(), working_.end(), std::uint8_t{0});
  status = store::read_record(companies_, number, working_);
  if (status == 0 || status == 22) {
    // A record shorter than the fixed part reads with its missing fields blank and is written back
    // whole when it is saved.
    mend_read_record(number);
    if (!may_see(user_, bytes::raw_text(working_, k::rep))) {
      clear_record();
      screen::message_box(kMsgRecordNotAccessible);
      return false;
    }
    std::copy(working_.begin(), working_.end(), saved_.begin());
    is_new_ = false;
  } else if (status == 4) {
    // A new company: blank fixed part and database fields, the form defaults on every page, the
    // user's rep.
    std::size_t length = k::kFixedLength;
    if (const store::OpenFileBlock* b = store::file_block(companies_))
      length = std::max<std::size_t>(length, static_cast<std::size_t>(b->minimum_length));
    for (const bytes::Field& u : units_)
      if (u.offset + u.width < k::kMaxLength) length = std::max(length, u.offset + u.width);
    std::fill(working_.begin() + 2, working_.begin() + static_cast<std::ptrdiff_t>(length), std::uint8_t{' '});
    bytes::put_u16(working_, 0, static_cast<std::uint16_t>(length));
    screen::RecordPointers records{working_, count_text_};
    for (int p = 3; p >= 1; --p) {
      if (pages_[static_cast<std::size_t>(p - 1)].empty()) continue;
      load_into_form_buffer(pages_[static_cast<std::size_t>(p - 1)]);
      screen::reset_values(p == 1 ? 1 : 0, screen::kToLastField, records);
    }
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
