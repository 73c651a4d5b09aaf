// The contact screen's state and the steps its keys run; the screen's own files share it.
//
// States: empty (no record: F3 "Add Contact ", F7 "Find Contact", F2 F4 F5 F6 F8 blank), a
// record on page 1 (form "02"), and pages 2 and 3 (forms "03" and "09"; a page without fields is
// passed over). While a record is shown it is locked; the working record is what the user edits
// and the saved copy what was read (contact_save.h).
//
// Field exits, by the field's position on form "02":
//   1  company name: a changed name that was not blank asks message 565; "N" puts it back
//   7  postal code: the territory table gives a blank rep field its rep
//   9  prefix, F7: the "Prefixes" list; the description (10) goes into the prefix
//  12  last name (the end of the name fields): salutation and name line rebuilt
//  15  title, F7: the "Titles" list; the description (30) goes into the title
//  17  fax: a fax without area code takes the telephone's
// After fields 0 and 12 the name line and the phone formats are rebuilt.
//
// In a company database the same screen runs in its company mode (company_contacts.h): form
// "34" for page 1 (pages 2 and 3 as the database has them), P2.DAT open beside the contact
// files, and the company in whose context the screen runs kept in the caller's buffer. A contact shown that uses the
// company address takes the company's name, address and country; editing then starts at the
// prefix (field 9), else at the first address line (field 2).
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "core/session/session_state.h"
#include "platform/terminal/keys.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/company_contacts.h"
#include "records/contacts/contact_save.h"
#include "records/contacts/contact_screen.h"
#include "records/contacts/field_merge.h"
#include "records/contacts/record_screen_core.h"
#include "screen/editor/form_record.h"

namespace records {

inline constexpr int kMsgScanning = 119;
inline constexpr int kMsgNoMoreRecords = 122;
inline constexpr int kMsgConfirmLeave = 126;
inline constexpr int kMsgConfirmCompanyChange = 565;
inline constexpr int kMsgNumberExists = 569;
inline constexpr int kMsgPressAKey = 20;

// Field positions on form "02".
namespace contact_field {
inline constexpr int kNumber = 0, kCompany = 1, kPostalCode = 7, kPrefix = 9, kLastName = 12, kTitle = 15,
                     kRecordCount = 16, kFax = 17;
}

// Field positions on the System fields form "SYSTEM".
namespace system_field {
inline constexpr int kCompanyNumber = 8, kUsesCompanyAddress = 9;
}

inline constexpr int kNameLineRow = 20;
inline constexpr int kNameLineColumn = 2;

// The finder F7 runs (contact_screen.h), empty until one is installed.
ContactFinder& contact_finder();

class ContactScreen : public RecordScreenCore {
 public:
  explicit ContactScreen(core::SessionState& session, CompanyContacts* company = nullptr);
  ~ContactScreen() override;

  int record_file() const override { return contacts_; }
  bytes::Field number_field() const override;
  bytes::Field rep_field() const override;
  int count_field() const override;

  // contact_display.cpp
  bool open();
  void draw_empty() override;
  void show_record() override;  // the whole page with the name line and the count
  void set_record_labels();
  void set_empty_labels();
  bool begin_record(const std::string& number) override;  // lock, read, see rule; new contacts get defaults
  void remember() override;
  void rebuild_name_line();

  // contact_screen.cpp
  bool save(bool clear_after) override;  // true when the record may be left
  void new_contact(std::string_view typed);
  void new_record(std::string_view typed) override { new_contact(typed); }
  bool may_leave() override;  // message 126 when entered with a contact to show
  void delete_shown() override;
  void page_one_key(terminal::Key key, int& current) override;

  // field_exits.cpp
  // Answers true when the key was the field's own (F7 on the prefix and the title): editing goes
  // on in the field.
  bool field_exit(int field, terminal::Key key) override;
  bool pick_description(int field, char table, std::string_view title, bytes::Field into, std::size_t width);

  // The field editing starts at on page 1.
  int first_field() const override;

  // company_contacts.cpp: the company mode.
  bool company_mode() const { return company_ != nullptr; }
  bool open_company_files();
  void start_with_company();
  std::int16_t read_company(std::string_view number, std::vector<std::uint8_t>& into);
  void take_company(const std::vector<std::uint8_t>& company);
  void company_of_shown();
  bool fill_from_company();
  void ask_uses_company_address();
  bool company_changed_meanwhile();
  void moved_to_company();
  bool browse_company(bool forward);
  void company_system_fields();
  void show_company_name(int row, int column, std::string_view text);
  std::string title() const;

  // contact_copy.cpp
  void copy_contact();
  // contact_browse.cpp
  void browse(bool forward) override;
  void find(FindRequest request) override;
  FindContext find_context();
  bool browse_by_finder(bool forward);
  // more_functions.cpp
  void more_functions() override;
  void preferences();
  void system_fields();
  void auto_letter();

  // The pages are forms "02" ("34" in the company mode), "03" and "09".
  std::string remembered_company_;
  std::vector<std::uint8_t> remembered_names_;

  // The company mode: the caller's context (nullptr in a contact database), the company file, the
  // contact file's company-number key, the company dictionary and list layout for the company
  // lookup, and the company name, address and country the shown contact was last refreshed from
  // (empty when it was not), against which a save finds another user's change of the company.
  CompanyContacts* company_ = nullptr;
  std::int16_t company_key_ = 0;
  bool for_company_ = false;          // entered with a company: "for this company"
  bool entered_with_record_ = false;  // entered with a contact to show: message 126 on leaving
  std::unique_ptr<screen::Dictionary> company_dictionary_;
  std::vector<std::uint8_t> company_list_layout_, company_list_heading_;
  std::string refreshed_from_;
};

}  // namespace records
