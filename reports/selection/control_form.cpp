// Loading the selection screens' forms and building one-field forms.
#include "reports/selection/control_form.h"

#include <vector>

#include "platform/recmgr/recmgr.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace reports {

std::int16_t load_control_form(std::string_view name) {
  int file = 0;
  std::int16_t status = store::open_file(file, kControlFile, recmgr::kOpenReadOnly);
  if (status != 0 && status != store::kAlreadyOpen) return store::check_io("open control.sys", 0, status);
  std::vector<std::uint8_t> record(screen::form_rec::kBufferSize, 0);
  status = store::read_record(file, store::blank_padded_key(file, name), record);
  if (status != 0 && status != 22) return store::check_io("read control.sys", file, status);
  return screen::form_buffer().load(record);
}

screen::Form entry_field(const screen::FieldSpec& field) {
  screen::FormWriter writer("FIELD ", "");
  writer.add_field(field);
  screen::Form form;
  (void)form.load(writer.record());  // a field built here always fits
  return form;
}

screen::LookupSpec codes_sys_lookup(std::string_view prefix) {
  // A CODES.SYS record: length word, table prefix and code (the key, 10 bytes), then its
  // description.
  constexpr int kDescriptionOffset = 12;
  screen::LookupSpec spec;
  spec.file = std::string(kCodesFile);
  spec.prefix = std::string(prefix);
  spec.description_offset = kDescriptionOffset;
  return spec;
}

}  // namespace reports
