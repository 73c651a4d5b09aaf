// The contact screen of a company database; see company_contacts.h. The screen is ContactScreen
// in its company mode; this file holds what the mode adds to it.
//
// The company in whose context the screen runs is the caller's buffer. Each contact shown makes
// its own company (read again from P2.DAT, so it is as fresh as the file) the current one, unless
// its company number names none: then nothing is refreshed and the current company stays.
//
// Several users: the company save writes each contact that uses the address without locking it,
// and the record manager refuses the write of one that another user holds on the screen. So a
// contact being edited does not take a new company address through that update. Instead the
// contact's save reads its company again: when the name, address or country differ from what the
// contact was last refreshed from, another user changed the company meanwhile, and the changed
// fields are merged into the screen as another user's changes to the contact are (message 124,
// the merged record shown, nothing written); the next save writes both users' changes.
#include "records/contacts/company_contacts.h"

#include <algorithm>
#include <memory>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "layouts/list_layout.h"
#include "platform/bytes/text.h"
#include "records/companies/activity_move.h"
#include "records/companies/company_contact.h"
#include "records/companies/company_links.h"
#include "records/companies/company_record.h"
#include "records/companies/contact_update.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_screen_state.h"
#include "records/contacts/record_number.h"
#include "records/contacts/screen_files.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/text_entry.h"
#include "screen/output/dictionary.h"
#include "screen/output/messages.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "screen/output/windows.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
namespace k = company_rec;
using terminal::Key;

constexpr std::string_view kForThisCompany = " for this company";
constexpr std::string_view kRecordNotFound = "Record Not Found";
constexpr int kCompanyNameRow = 14, kCompanyNameColumn = 40;
constexpr int kQuestionRow = 11, kQuestionColumn = 24;
constexpr std::int16_t kNotFound = 4;

bool blank_number(std::string_view number) { return number.size() != c::company_number.width || bytes::blank_or_nul(number); }

// The company's name and address block and its country code, as a contact that uses the address
// holds them.
std::string address_of(bytes::ConstBytes company) {
  return std::string(bytes::raw_text(company, k::address_block)) + std::string(bytes::raw_text(company, k::country));
}

void put_address(bytes::Bytes contact, std::string_view address) {
  bytes::set_text(contact, c::company_block, address.substr(0, c::company_block.width));
  bytes::set_text(contact, c::country, address.substr(c::company_block.width));
}

// Asks "Use Company Address?   (Y/N)" in a window, "Y" offered; answers the choice.
bool ask_company_address() {
  const std::string_view question = kUseCompanyAddress;
  const terminal::Rect inside{kQuestionRow, kQuestionColumn, 1, static_cast<int>(question.size()) + 2};
  screen::SavedRegion area;
  const bool saved = screen::save_region(screen::window_area(inside), area) == 0;
  screen::line_window(inside, "");
  screen::Context& ui = screen::ui();
  ui.cells->write_text(kQuestionRow, kQuestionColumn, question, ui.colours.on_fill(ui.colours.normal));
  std::string answer = "Y";
  (void)screen::enter_text(answer, kQuestionRow, kQuestionColumn + static_cast<int>(question.size()) + 1, 1, 'A');
  if (saved) screen::restore_region(area);
  return answer != "N";
}

}  // namespace

void company_contact_screen(core::SessionState& session, CompanyContacts& context) {
  auto screen = std::make_unique<ContactScreen>(session, &context);
  if (!screen->open()) return;
  screen->start_with_company();
  screen->run();
}

std::string ContactScreen::title() const {
  return for_company_ ? "Contacts" + std::string(kForThisCompany) : std::string("Contacts");
}

int ContactScreen::first_field() const {
  if (!company_mode()) return contact_field::kCompany;
  return bytes::raw_text(working_, c::uses_company_address) == "Y" ? contact_field::kPrefix : contact_field::kCompany + 1;
}

bool ContactScreen::open_company_files() {
  const std::string& dir = session_.database_directory;
  companies_ = company_->companies_file;
  if (companies_ == 0 &&
      open_screen_file(companies_, store::join_path(dir, "P2.DAT"), recmgr::kOpenNormal, "open p2.dat") != 0)
    return false;
  company_key_ = contact_company_key(session_.control_record);
  for_company_ = !blank_number(bytes::raw_text(company_->company, k::number));
  entered_with_record_ = !company_->first_contact.empty();

  // The company lookup of System fields: the company dictionary and the company list.
  int dictionary = 0;
  company_dictionary_ = std::make_unique<screen::Dictionary>();
  if (store::open_file(dictionary, screen::dictionary_path(dir, true), recmgr::kOpenReadOnly) == 0) {
    if (read_company_dictionary(dictionary, *company_dictionary_) != 0) company_dictionary_.reset();
    (void)store::close_file(dictionary);
  } else {
    company_dictionary_.reset();
  }
  company_list_layout_ =
      read_database_control(volume_, reports::list_layout_rec::kCompanyCode, session_.database_name, 256);
  company_list_heading_ =
      read_database_control(volume_, reports::list_heading_rec::kCompanyCode, session_.database_name, 256);
  return true;
}

std::int16_t ContactScreen::read_company(std::string_view number, std::vector<std::uint8_t>& into) {
  into.assign(k::kMaxLength, 0);
  const std::int16_t status = store::read_record(companies_, number, into);
  if (status == kNotFound) return status;
  if (status != 0 && status != 22) return store::check_io("read", companies_, status);
  make_company_whole(into);
  return 0;
}

void ContactScreen::take_company(const std::vector<std::uint8_t>& company) {
  company_->company.assign(company.begin(), company.end());
}

// Entered with a company and no contact: its contacts by the company-number key. None starts a
// new contact of the company, one is shown, several are listed. Without a company the lookup
// dialog comes first; with a contact to show, it is shown.
void ContactScreen::start_with_company() {
  draw_empty();
  if (!company_->first_contact.empty()) {
    begin_record(normalise_record_number(company_->first_contact));
    return;
  }
  // Without a company, or in a database whose control record names no company-number key (key 0
  // is the record number, never the company's), any contact is found through the lookup.
  if (!for_company_ || company_key_ <= 0) {
    find(FindRequest::find);
    return;
  }
  const std::string number(bytes::raw_text(company_->company, k::number));
  std::vector<std::uint8_t> record(c::kMaxLength, 0);
  std::vector<std::string> found;
  const std::int16_t status =
      walk_company_records(contacts_, company_key_, c::company_number, number, record, [&](LinkStep& step) {
        found.emplace_back(bytes::raw_text(record, c::number));
        if (found.size() > 1) step = LinkStep::stop;
        return std::int16_t{0};
      });
  if (status != 0) return;
  if (found.empty()) {
    new_contact("");
  } else if (found.size() == 1) {
    begin_record(found.front());
  } else {
    ContactFinder& f = contact_finder();
    if (!f) {
      screen::message_box(kMsgNotAvailable);
      return;
    }
    const FindResult result = f(find_context(), FindRequest::company_contacts);
    if (result.kind == FindResult::Kind::show) begin_record(result.number);
    else if (result.kind == FindResult::Kind::new_contact) new_contact("");
  }
}

// A contact that was read: its company becomes the current one and, when the contact uses the
// company address, gives it its name, address and country.
void ContactScreen::company_of_shown() {
  refreshed_from_.clear();
  const std::string number(bytes::raw_text(working_, c::company_number));
  if (blank_number(number)) return;
  std::vector<std::uint8_t> company;
  if (read_company(number, company) != 0) return;
  take_company(company);
  if (refresh_from_company(working_, company) || bytes::raw_text(working_, c::uses_company_address) == "Y")
    refreshed_from_ = address_of(company);
}

// A new contact of the current company: the company's name, address, telephone, rep, fax,
// country and number. Answers false when there is no current company.
bool ContactScreen::fill_from_company() {
  const std::string number(bytes::raw_text(company_->company, k::number));
  if (blank_number(number)) return false;
  std::vector<std::uint8_t> company;
  const std::int16_t status = read_company(number, company);
  if (status == 0) take_company(company);
  else if (status != kNotFound) return false;
  start_company_contact(working_, company_->company);
  return true;
}

void ContactScreen::ask_uses_company_address() {
  const bool uses = ask_company_address();
  set_uses_company_address(working_, uses);
  if (uses) refreshed_from_ = address_of(company_->company);
  else refreshed_from_.clear();
}

bool ContactScreen::company_changed_meanwhile() {
  if (!shown_ || !store::network_mode() || refreshed_from_.empty()) return false;
  if (bytes::raw_text(working_, c::uses_company_address) != "Y") return false;
  const std::string number(bytes::raw_text(working_, c::company_number));
  if (blank_number(number)) return false;
  std::vector<std::uint8_t> company;
  if (read_company(number, company) != 0) return false;
  std::string now = address_of(company);
  if (now == refreshed_from_) return false;
  // The company's changed fields are another user's change: they win where they changed, this
  // user's typing stays everywhere else.
  std::vector<std::uint8_t> base(working_), theirs(working_);
  put_address(base, refreshed_from_);
  put_address(theirs, now);
  merge_changes(units_, working_, base, theirs);
  refreshed_from_ = std::move(now);
  take_company(company);
  screen::message_box(kMsgChangedByOther, {screen::MessageArg(std::string(bytes::raw_text(working_, c::number)))});
  show_record();
  remember();
  return true;
}

// After a save that gave the contact another company number: its activities follow it, and the
// new company (when there is one) is the current one.
void ContactScreen::moved_to_company() {
  const std::string now(bytes::raw_text(working_, c::company_number));
  (void)move_contact_activities(activities_, bytes::raw_text(working_, c::number), now);
  std::vector<std::uint8_t> company;
  if (!blank_number(now) && read_company(now, company) == 0) take_company(company);
}

// PgDn and PgUp among the contacts of the current company, in the order of the company-number
// key, from the contact last shown. Answers false when there is no current company.
bool ContactScreen::browse_company(bool forward) {
  const std::string company(bytes::raw_text(company_->company, k::number));
  if (!for_company_ || company_key_ <= 0 || blank_number(company)) return false;
  const std::string from(bytes::raw_text(working_, c::number));
  std::vector<std::uint8_t> record(c::kMaxLength, 0);
  std::vector<std::string> run;
  const std::int16_t status =
      walk_company_records(contacts_, company_key_, c::company_number, company, record, [&](LinkStep&) {
        if (may_see(user_, bytes::raw_text(record, c::rep))) run.emplace_back(bytes::raw_text(record, c::number));
        return std::int16_t{0};
      });
  if (status != 0) return true;
  const auto at = std::find(run.begin(), run.end(), from);
  std::vector<std::string> ahead;
  if (forward) {
    ahead.assign(at == run.end() ? run.begin() : at + 1, run.end());
  } else {
    ahead.assign(run.begin(), at);
    std::reverse(ahead.begin(), ahead.end());
  }
  for (const std::string& number : ahead)
    if (begin_record(number)) return true;
  screen::message_box(kMsgNoMoreRecords, {screen::MessageArg(std::string(kForThisCompany))});
  return true;
}

void ContactScreen::show_company_name(int row, int column, std::string_view text) {
  screen::Context& ui = screen::ui();
  ui.cells->write_text(row, column, bytes::padded(text, k::name.width), ui.colours.on_fill(ui.colours.highlight));
}

// System fields of a company database: the company number (field 8) and the use-address switch
// (field 9) may be changed. The linked company's name stands at row 14, column 40; F7 on the
// number runs the company lookup. F10 saves the contact (the save moves its activities to a new
// company); Esc leaves the contact as it was before.
void ContactScreen::company_system_fields() {
  std::vector<std::uint8_t> form;
  if (read_control_form(control_, "SYSTEM", form) != 0) return;
  load_into_form_buffer(form);
  screen::form_buffer().set_label(7, "Lookup");
  const std::vector<std::uint8_t> before = working_;
  const std::string refreshed_before = refreshed_from_;
  screen::RecordPointers records{working_, count_text_};
  screen::draw_form();
  screen::show_values(0, screen::kToLastField, records);

  // The name of the company the number names; after a typed number that names none, "Record Not
  // Found". A found company gives a contact that uses its address the address at once.
  auto show_linked = [&](bool typed) {
    const std::string number(bytes::raw_text(working_, c::company_number));
    std::vector<std::uint8_t> company;
    if (blank_number(number)) {
      show_company_name(kCompanyNameRow, kCompanyNameColumn, "");
      return;
    }
    const std::int16_t status = read_company(number, company);
    if (status != 0) {
      show_company_name(kCompanyNameRow, kCompanyNameColumn, status == kNotFound && typed ? kRecordNotFound : "");
      return;
    }
    show_company_name(kCompanyNameRow, kCompanyNameColumn, bytes::raw_text(company, k::name));
    if (refresh_from_company(working_, company) || bytes::raw_text(working_, c::uses_company_address) == "Y")
      refreshed_from_ = address_of(company);
  };
  show_linked(false);

  const screen::Form& f = screen::form_buffer();
  if (f.field_count() <= system_field::kUsesCompanyAddress) {
    // A site's form without the company fields: nothing here can be changed.
    screen::message_box(kMsgPressAKey);
    return;
  }
  int current = system_field::kCompanyNumber;
  bool save_it = false;
  for (;;) {
    const screen::FieldDescriptor field = f.field(current);
    Key key = screen::edit_field(field, records, field.row(), field.column());
    if (current == system_field::kCompanyNumber) {
      if (key == terminal::kF7) {
        ContactFinder& finder = contact_finder();
        if (!finder) {
          screen::message_box(kMsgNotAvailable);
        } else {
          const FindResult found = finder(find_context(), FindRequest::find_company);
          if (found.kind == FindResult::Kind::show) bytes::set_text(working_, c::company_number, found.number);
          // The lookup drew its own screen: the form again.
          load_into_form_buffer(form);
          screen::form_buffer().set_label(7, "Lookup");
          screen::draw_form();
        }
      } else {
        bytes::set_text(working_, c::company_number,
                        normalise_record_number(bytes::raw_text(working_, c::company_number)));
      }
      screen::show_values(0, screen::kToLastField, records);
      show_linked(true);
    } else {
      show_linked(false);
      screen::show_values(0, screen::kToLastField, records);
    }
    if (key == terminal::kEsc) break;
    if (key == terminal::kF10) {
      save_it = true;
      break;
    }
    if (key == terminal::kF7) continue;
    current = current == system_field::kCompanyNumber ? system_field::kUsesCompanyAddress : system_field::kCompanyNumber;
  }
  if (!save_it) {
    std::copy(before.begin(), before.end(), working_.begin());
    refreshed_from_ = refreshed_before;
    return;
  }
  // The save moves the contact's activities when its company changed.
  (void)save(false);
}

}  // namespace records
