// The country code check; see country_check.h.
#include "records/companies/country_check.h"

#include <string>

#include "layouts/code_file_layout.h"
#include "platform/bytes/text.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

// The prefix and code form the key, and the read passes no buffer since only its status matters. A
// blank code returns early with known still true.
std::int16_t country_code_known(int codes_file, std::string_view code, bool& known) {
  known = true;
  if (bytes::blank_or_nul(code)) return 0;
  std::string key(1, country_rec::kPrefix);
  key += code;
  const std::int16_t status = store::read_record(codes_file, store::blank_padded_key(codes_file, key));
  known = status == 0;
  // Status 4 means no such record, which is an answer rather than a failure.
  if (status == 0 || status == 4) return 0;
  known = false;
  return store::check_io("read", codes_file, status);
}

}  // namespace records
