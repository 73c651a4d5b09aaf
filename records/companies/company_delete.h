// Deleting a company with all its contacts and all their activities.
//
// Activities go first (P4.DAT key 1, the company number every activity of a contact carries),
// then the contacts (the contact file's company-number key), then the company itself, whose lock
// is released after. An activity or contact whose company number is another company's, however
// alike, is never touched. delete_company asks and shows nothing: the screen checks the rights
// (564, 191), asks message 82 and shows message 568 first.
//
// The buffers the deletion needs are taken before anything is deleted, so a memory shortage
// (message 30) leaves the company whole.
#pragma once

#include <cstdint>
#include <string_view>

namespace records {

inline constexpr int kMsgNoMemory = 30;

struct CompanyFiles {
  int companies = 0;
  int contacts = 0;
  int activities = 0;
  std::int16_t contact_company_key = 0;  // contact_company_key() of the database control record
};

// Answers 0, or the failed status (check_io has shown it), or kMsgNoMemory when the buffers
// could not be had (shown as message 30; nothing deleted).
std::int16_t delete_company(const CompanyFiles& files, std::string_view number);

}  // namespace records
