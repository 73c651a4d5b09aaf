// Deleting a company; see company_delete.h.
#include "records/companies/company_delete.h"

#include <new>
#include <string>
#include <vector>

#include "layouts/activity.h"
#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "records/companies/company_links.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Deletes every record of the run on the key; the record's own key 0 is at offset 2, key_field
// wide.
std::int16_t delete_run(int file, std::int16_t key_number, bytes::Field company_field, std::string_view company,
                        std::vector<std::uint8_t>& record) {
  const store::OpenFileBlock* block = store::file_block(file);
  if (block == nullptr) return store::check_io("delete", file, store::kFileNotOpen);
  // The key's width comes from the open file's block, so the same code serves the activity and the
  // contact file.
  const bytes::Field key{2, static_cast<std::size_t>(block->key_length)};
  return walk_company_records(file, key_number, company_field, company, record, [&](LinkStep& step) -> std::int16_t {
    // The walk has just read this record into the buffer, so the key taken from it is that
    // record's own. Deleting by key 0 takes one record even when many share the company number.
    const std::int16_t status = store::delete_record(file, bytes::raw_text(record, key));
    // A failed status goes back through the walk and ends the run. Records deleted before it stay
    // deleted.
    if (store::check_io("delete", file, status) != 0) return status;
    step = LinkStep::deleted;
    return 0;
  });
}

}  // namespace

std::int16_t delete_company(const CompanyFiles& files, std::string_view number) {
  std::string company(number.substr(0, std::min(number.size(), company_rec::number.width)));
  company.resize(company_rec::number.width, ' ');
  std::vector<std::uint8_t> record;
  try {
    // One buffer serves both runs, so it takes the larger of the two maximum lengths.
    record.resize(std::max(contact_rec::kMaxLength, company_rec::kMaxLength));
  } catch (const std::bad_alloc&) {
    screen::message_box(kMsgNoMemory);
    return kMsgNoMemory;
  }
  std::int16_t status =
      delete_run(files.activities, company_link::kActivityCompanyKey, activity_rec::company, company, record);
  if (status != 0) return status;
  status = delete_run(files.contacts, files.contact_company_key, contact_rec::company_number, company, record);
  if (status != 0) return status;
  status = store::delete_record(files.companies, company);
  // Status 4, no such company, is let through so that the lock is still released. Another failure
  // returns before the unlock and leaves the company locked.
  if (status != 4 && store::check_io("delete", files.companies, status) != 0) return status;
  status = store::unlock_record(files.companies, company);
  return store::check_io("unlock", files.companies, status);
}

}  // namespace records
