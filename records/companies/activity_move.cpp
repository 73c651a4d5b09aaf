// Rewriting a contact's activities with its new company; see activity_move.h.
#include "records/companies/activity_move.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layouts/activity.h"
#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

// Walks one contact's activities in key order and rewrites those that carry another company
// number. The start sets the reading place at the contact's number, and the loop reads forward
// until the key belongs to another contact or the file ends. A failure stops the walk at once,
// with the earlier activities already rewritten and counted in moved; a repeated call passes over
// them.
std::int16_t move_contact_activities(int activities_file, std::string_view contact_number,
                                     std::string_view new_company, int* moved) {
  if (moved != nullptr) *moved = 0;
  const store::OpenFileBlock* block = store::file_block(activities_file);
  if (block == nullptr) return store::check_io("start", activities_file, store::kFileNotOpen);
  // Cut and blank-padded to the full field width, so that the comparison in the loop covers the
  // whole number.
  std::string contact(contact_number.substr(0, std::min(contact_number.size(), contact_rec::number.width)));
  contact.resize(contact_rec::number.width, ' ');
  std::string company(new_company.substr(0, std::min(new_company.size(), activity_rec::company.width)));
  company.resize(activity_rec::company.width, ' ');
  // The key begins at offset 2, behind the record's length word.
  const bytes::Field key{2, static_cast<std::size_t>(block->key_length)};
  std::vector<std::uint8_t> record(static_cast<std::size_t>(block->record_length), 0);

  // The number alone is no activity's key, so the start answers 4 and still sets the place.
  std::int16_t status = store::start_read(activities_file, 0, contact);
  // Status 9 is the end of the file: no activity lies at or after this contact, which is no error.
  if (status == 9) return 0;
  if (status != 4 && store::check_io("start", activities_file, status) != 0) return status;
  for (;;) {
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    status = store::read_forward(activities_file, 0, record);
    if (status == 9 || status == 4) return 0;
    if (store::check_io("read fwrd", activities_file, status) != 0) return status;
    if (bytes::raw_text(record, key).substr(0, contact.size()) != contact) return 0;
    // An activity that already has the new company number is neither written nor counted.
    if (bytes::raw_text(record, activity_rec::company) == company) continue;
    bytes::set_text(record, activity_rec::company, company);
    // The record is written back at its own stored length, held to the size of the buffer.
    const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
    status = store::write_record(activities_file, bytes::raw_text(record, key),
                                 bytes::ConstBytes(record).first(length));
    if (store::check_io("write", activities_file, status) != 0) return status;
    if (moved != nullptr) ++*moved;
  }
}

}  // namespace records
