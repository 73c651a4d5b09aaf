// A record screen's files; see screen_files.h.
#include "records/contacts/screen_files.h"

#include <algorithm>

#include "layouts/volume_records.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

std::int16_t open_screen_file(int& file, const std::string& path, std::int16_t mode, std::string_view label) {
  std::int16_t status = store::open_file(file, path, mode);
  // Tested before check_io, which would otherwise be handed this status as a failure.
  if (status == store::kAlreadyOpen) return 0;
  return store::check_io(label, file, status);
}

std::vector<std::uint8_t> read_database_control(int volume_file, std::string_view code, std::string_view database,
                                                std::size_t size) {
  std::vector<std::uint8_t> record(size, 0);
  std::int16_t status = store::read_record(volume_file, core::volume_key(code, database), record);
  // Status 22, a buffer shorter than the record, is accepted: the part that fitted is used. Status
  // 4, no such record, gives an empty result without an error box.
  if (status != 0 && status != 22) {
    if (status != 4) store::check_io("read", volume_file, status);
    return {};
  }
  // The length word may exceed what was read: a word of 500 in a 300-byte buffer keeps 300 bytes.
  record.resize(std::min<std::size_t>(bytes::record_length_word(record), record.size()));
  return record;
}

}  // namespace records
