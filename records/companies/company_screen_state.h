// The company screen's state and the steps its keys run; the screen's own files share it.
//
// States: empty (no record: F3 "Add Company ", F4 "Contacts    ", F2 F5 F6 F8 blank), a company
// on page 1 (form "31": F3 "Contacts    ", F7 blank, F8 blank while dialling is off), and pages
// 2 and 3 (forms "32" and "33", F2 and F6 blank; a page without fields is passed over; F4 turns
// between them, F3 saves and goes back to page 1). While a company is shown it is locked; the
// working record is what the user edits and the saved copy what was read (company_save.h).
//
// Field exits, by the field's position on form "31":
//   1  company name: a changed name that was not blank asks message 565; "N" puts it back
//   7  postal code: the territory table gives a blank rep field its rep
//   8  country: a code that is not blank must be in the country table, else the field is edited
//      again; then the phone fields take the country's format
//   9  (the telephone on the demo's form) leaving it gives a fax without area code the
//      telephone's
// The record count of the company file is shown in the first field of the page that takes its
// value from the count (record 1 of the form), whichever its position.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/session/session_state.h"
#include "platform/terminal/keys.h"
#include "records/companies/company_delete.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/field_merge.h"
#include "records/contacts/record_screen_core.h"
#include "screen/output/dictionary.h"

namespace records {

inline constexpr int kMsgDeletingCompany = 568;
inline constexpr int kMsgCompanyNumberExists = 570;

namespace company_form {
inline constexpr std::string_view kPage1 = "31";
inline constexpr std::string_view kPage2 = "32";
inline constexpr std::string_view kPage3 = "33";
inline constexpr std::string_view kSystemFields = "CMPSYS";
}  // namespace company_form

// Field positions on form "31".
namespace company_field {
inline constexpr int kNumber = 0, kName = 1, kPostalCode = 7, kCountry = 8, kAreaCodeToFax = 9;
}

inline constexpr std::string_view kCompanyTitle = "    Company     ";

class CompanyScreen : public RecordScreenCore {
 public:
  explicit CompanyScreen(core::SessionState& session);
  ~CompanyScreen() override;

  int record_file() const override { return companies_; }
  bytes::Field number_field() const override;
  bytes::Field rep_field() const override;
  // The first field of the page that takes its value from the count (record 1 of the form),
  // whichever its position.
  int count_field() const override;
  bool open();

  // company_display.cpp
  void draw_empty() override;
  void show_record() override;
  void set_record_labels();
  void set_empty_labels();
  bool begin_record(const std::string& number) override;
  // A record just read into the working record made whole (company_record.h), its key kept and its
  // length reaching every field of the pages.
  void mend_read_record(const std::string& number);
  void remember() override;
  void set_phone_formats();

  // company_screen.cpp
  bool save(bool clear_after) override;
  void new_company(std::string_view typed);
  void new_record(std::string_view typed) override { new_company(typed); }
  bool empty_screen_key(terminal::Key key) override;  // F4: the contacts
  void delete_shown() override;
  void page_one_key(terminal::Key key, int& current) override;
  bool field_exit(int field, terminal::Key key) override;  // true: the field is edited again
  int first_field() const override { return company_field::kName; }

  // company_screen_links.cpp: what lies beyond the company screen and the way back
  void contacts(std::string first_contact);
  void activities();
  void show_again();
  void copy_company();
  void browse(bool forward) override;
  void find(FindRequest request) override;
  FindContext find_context();
  bool browse_by_finder(bool forward);

  // company_more_functions.cpp
  void more_functions() override;
  void system_fields();

  CompanyFiles files() const;

  // The pages are forms "31", "32" and "33".
  std::int16_t contact_company_key_ = 0;
  std::string remembered_name_;
  std::size_t forms_extent_ = 0;  // the end of the furthest value the pages show
};

}  // namespace records
