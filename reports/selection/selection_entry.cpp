// The test field and the code tables of coded fields.
#include "reports/selection/selection_entry.h"

#include <array>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "platform/recmgr/recmgr.h"
#include "reports/selection/control_form.h"
#include "reports/selection/selection_text.h"
#include "store/record_file.h"

namespace reports {
namespace {
// Supplies what an entry screen needs to check a test or a coded value: a ready field description
// for the test, and a lookup description worked out from the dictionary file. Neither function
// keeps state between calls. The second one opens the file, reads a single record by key and turns
// two of its bytes into the answer.
constexpr std::string_view kTestsPrefix = "2";
}  // namespace

screen::FieldSpec test_field_spec(int row, int column) {
  screen::FieldSpec spec;
  spec.title = "Test";
  spec.help_id = "FL-034";
  spec.row = row;
  spec.column = column;
  spec.type = static_cast<int>(screen::FieldType::alpha_upper);
  spec.length = 2;
  spec.width = 2;
  spec.check_kind = screen::kCheckLookup;
  spec.lookup = codes_sys_lookup(kTestsPrefix);
  return spec;
}

std::optional<screen::LookupSpec> code_table(std::string_view dictionary_file, std::string_view code_file,
                                             const screen::FieldDefinition& field) {
  if (dictionary_file.empty() || code_file.empty() || !field.valid()) return std::nullopt;
  int file = 0;
  const std::int16_t open = store::open_file(file, dictionary_file, recmgr::kOpenReadOnly);
  // A file that was open before the call is used as it is; the close below runs only when this
  // call did the opening, so the other user keeps its file.
  if (open != 0 && open != store::kAlreadyOpen) return std::nullopt;
  // The key is "F" and the upper-case name, blank-filled or cut to the key width: "Status" gives
  // "FSTATUS" and blanks.
  std::string key = "F" + bytes::upper(field.name);
  key.resize(screen::coded_field_rec::key.width, ' ');
  std::array<std::uint8_t, screen::coded_field_rec::kBufferSize> record{};
  const std::int16_t status = store::read_record(file, key, record);
  if (open == 0) (void)store::close_file(file);
  // Status 22 still goes on to the flag test. The buffer starts as zeros, so a flag byte that was
  // not filled in ends as "not coded".
  if (status != 0 && status != 22) return std::nullopt;
  const char flag = static_cast<char>(record[screen::coded_field_rec::kCodedFlag]);
  if (flag != 'F' && flag != 'f') return std::nullopt;
  screen::LookupSpec spec;
  spec.file = std::string(code_file);
  spec.prefix = std::string(1, static_cast<char>(record[screen::coded_field_rec::kTablePrefix]));
  return spec;
}

}  // namespace reports
