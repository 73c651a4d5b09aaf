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
#include "screen/editor/form_record.h"

namespace records {

inline constexpr int kMsgRecordNotAccessible = 24;
inline constexpr int kMsgScanning = 119;
inline constexpr int kMsgNoMoreRecords = 122;
inline constexpr int kMsgConfirmLeave = 126;
inline constexpr int kMsgDiallingOff = 361;
inline constexpr int kMsgRecordInUse = 486;
inline constexpr int kMsgConfirmCompanyChange = 565;
inline constexpr int kMsgNumberExists = 569;
inline constexpr int kMsgPressAKey = 20;
inline constexpr int kMsgNotAvailable = 930;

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
inline constexpr int kCountWidth = 8;

// The finder F7 runs (contact_screen.h), empty until one is installed.
ContactFinder& contact_finder();

class ContactScreen {
 public:
  explicit ContactScreen(core::SessionState& session, CompanyContacts* company = nullptr);
  ~ContactScreen();
  void run();

  // contact_display.cpp
  bool open();
  void draw_empty();
  void show_record();      // the whole page with the name line and the count
  void show_count();
  void use_page(int page);  // 1, 2 or 3: its form into the form buffer
  void set_record_labels();
  void set_empty_labels();
  void clear_record();      // unlock and empty
  bool begin_record(const std::string& number);  // lock, read, see rule; new contacts get defaults
  void remember();
  void rebuild_name_line();

  // contact_screen.cpp
  terminal::Key edit_page(int& current);
  bool save(bool clear_after);  // true when the record may be left
  void new_contact(std::string_view typed);
  void delete_shown();
  void record_loop(int first);

  // field_exits.cpp
  // Answers true when the key was the field's own (F7 on the prefix and the title): editing goes
  // on in the field.
  bool field_exit(int field, terminal::Key key);
  bool pick_description(int field, char table, std::string_view title, bytes::Field into, std::size_t width);

  // The field editing starts at on page 1.
  int first_field() const;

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
  void browse(bool forward);
  void find(FindRequest request);
  FindContext find_context();
  bool browse_by_finder(bool forward);
  // more_functions.cpp
  void more_functions();
  void preferences();
  void system_fields();
  void auto_letter();

  core::SessionState& session_;
  UserRights user_;
  int volume_ = 0, control_ = 0, contacts_ = 0, codes_ = 0, activities_ = 0;
  std::vector<std::uint8_t> working_, saved_;
  std::array<std::uint8_t, kCountWidth> count_text_{};
  std::vector<std::uint8_t> list_layout_, list_heading_, territory_;
  std::array<std::vector<std::uint8_t>, 3> pages_;  // forms "02", "03", "09"
  std::string remembered_company_;
  std::vector<std::uint8_t> remembered_names_;
  MergeUnits units_;
  std::unique_ptr<screen::Dictionary> dictionary_;
  bool shown_ = false;
  bool is_new_ = false;
  bool free_form_ = false;
  int page_ = 1;
  std::string locked_number_;

  // The company mode: the caller's context (nullptr in a contact database), the company file, the
  // contact file's company-number key, the company dictionary and list layout for the company
  // lookup, and the company name, address and country the shown contact was last refreshed from
  // (empty when it was not), against which a save finds another user's change of the company.
  CompanyContacts* company_ = nullptr;
  int companies_ = 0;
  std::int16_t company_key_ = 0;
  bool for_company_ = false;          // entered with a company: "for this company"
  bool entered_with_record_ = false;  // entered with a contact to show: message 126 on leaving
  std::unique_ptr<screen::Dictionary> company_dictionary_;
  std::vector<std::uint8_t> company_list_layout_, company_list_heading_;
  std::string refreshed_from_;
};

}  // namespace records
