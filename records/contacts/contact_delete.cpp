// Deleting a contact and its activities; see contact_delete.h.
#include "records/contacts/contact_delete.h"

#include <array>
#include <string>
#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

std::int16_t delete_activities(int activities_file, std::string_view number) {
  // Anything past the field's width is cut off, so the prefix compared below is at most the 10
  // characters that begin an activity key.
  const std::string contact(number.substr(0, std::min(number.size(), contact_rec::number.width)));
  // The number alone is no activity's key, so the start answers 4 and still sets the place.
  std::int16_t status = store::start_read(activities_file, 0, contact);
  // Status 9 here means that nothing lies at or after the number: no activities, which counts as
  // success.
  if (status == 9) return 0;
  if (status != 4 && store::check_io("start", activities_file, status) != 0) return status;
  const store::OpenFileBlock* block = store::file_block(activities_file);
  std::vector<std::uint8_t> record(block != nullptr ? static_cast<std::size_t>(block->record_length) : 0);
  for (;;) {
    status = store::read_forward(activities_file, 0, record);
    if (status == 9 || status == 4) return 0;
    if (store::check_io("read fwrd", activities_file, status) != 0) return status;
    // Every record holds its key at offset 2.
    const std::string_view key = bytes::raw_text(record, {2, static_cast<std::size_t>(block->key_length)});
    // Tested before the delete, because the read after the last activity hands over a record of
    // the next contact.
    if (key.substr(0, contact.size()) != contact) return 0;
    status = store::delete_record(activities_file, key);
    if (store::check_io("delete", activities_file, status) != 0) return status;
  }
}

std::int16_t delete_contact(int contacts_file, int activities_file, std::string_view number) {
  // Activities go first: if one cannot be deleted, the contact record is still there and the call
  // can be repeated for the rest.
  std::int16_t status = delete_activities(activities_file, number);
  if (status != 0) return status;
  status = store::delete_record(contacts_file, number);
  // A contact record that is already gone (4) still goes on to the unlock; other failures return
  // with the lock held.
  if (status != 4 && store::check_io("delete", contacts_file, status) != 0) return status;
  status = store::unlock_record(contacts_file, number);
  return store::check_io("unlock", contacts_file, status);
}

}  // namespace records
