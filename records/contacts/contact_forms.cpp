// Reading the contact screen's forms; see contact_forms.h.
#include "records/contacts/contact_forms.h"

#include <memory>

#include "layouts/contact_controls.h"
#include "layouts/volume_records.h"
#include "platform/bytes/record_bytes.h"
#include "screen/editor/form_record.h"
#include "screen/output/messages.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Room for the bytes ahead of the form plus the largest form the form buffer takes.
constexpr std::size_t kVolumeFormRecord = volume_form::kFormStart + screen::form_rec::kBufferSize;

// Hands the status back, so that a caller can show the message and return in one statement.
std::int16_t report(std::int16_t status, std::string_view key) {
  screen::message_box(kMsgFormError, {screen::MessageArg(static_cast<int>(status)), screen::MessageArg(std::string(key))});
  return status;
}

// The form loader's verdict on a record.
std::int16_t validate(const std::vector<std::uint8_t>& form) {
  // Loaded into a form of its own, so the form buffer in use on the screen is left alone.
  auto check = std::make_unique<screen::Form>();
  return check->load(form);
}

}  // namespace

std::int16_t read_volume_form(int volume_file, std::string_view code, std::string_view database_name,
                              std::vector<std::uint8_t>& form) {
  form.clear();
  const std::string key = core::volume_key(code, database_name);
  std::vector<std::uint8_t> record(kVolumeFormRecord, 0);
  std::int16_t status = store::read_record(volume_file, key, record);
  // A missing form (4) skips check_io and is told by message 9999 alone; for other failures
  // check_io's answer replaces the status.
  if (status != 0 && status != 4) status = store::check_io("read", volume_file, status);
  if (status != 0) return report(status, key);
  // Capped at the buffer, so the length word cannot lead the copy past the bytes read. The form's
  // own two-byte length word must fit as well, which makes 14 the shortest record taken.
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  if (length < volume_form::kFormStart + 2) return report(screen::kFormTooShort, key);
  form.assign(record.begin() + static_cast<std::ptrdiff_t>(volume_form::kFormStart),
              record.begin() + static_cast<std::ptrdiff_t>(length));
  // With the form at offset 12, a record of 500 bytes gives a form of 488, and 488 is what its
  // first word then says.
  bytes::put_u16(form, 0, static_cast<std::uint16_t>(length - volume_form::kFormStart));
  if (std::int16_t bad = validate(form); bad != 0) {
    form.clear();
    return report(bad, key);
  }
  return 0;
}

std::int16_t read_control_form(int control_file, std::string_view name, std::vector<std::uint8_t>& form) {
  // A control form starts at offset 0, so it is read straight into the result and its length word
  // stays as it is. The full-size buffer is cut to that length only after validation.
  form.assign(screen::form_rec::kBufferSize, 0);
  std::int16_t status = store::read_record(control_file, name, form);
  if (status != 0 && status != 4) status = store::check_io("read", control_file, status);
  if (status == 0) status = validate(form);
  if (status != 0) {
    form.clear();
    return report(status, name);
  }
  form.resize(std::min<std::size_t>(bytes::record_length_word(form), form.size()));
  return 0;
}

bool form_has_fields(const std::vector<std::uint8_t>& form) {
  // Counted, not judged by the record's length: a page of a few fields can be shorter than a
  // field-less form of another layout would be, and it must still be reached.
  if (form.empty()) return false;
  auto check = std::make_unique<screen::Form>();
  return check->load(form) == 0 && check->field_count() > 0;
}

void load_into_form_buffer(const std::vector<std::uint8_t>& form) {
  // The clear after a failed load keeps the previous page's form from being drawn in its place.
  if (form.empty() || screen::form_buffer().load(form) != 0) screen::form_buffer().clear();
}

}  // namespace records
