// Making a company record whole; reading the company dictionary. See company_record.h.
#include "records/companies/company_record.h"

#include <algorithm>

#include "layouts/company.h"
#include "layouts/dictionary_layout.h"

namespace records {

bool make_company_whole(bytes::Bytes company) {
  // A buffer too small for the fixed part is left untouched and answers false, the same answer as
  // for a record that needed no mending.
  if (company.size() < company_rec::kFixedLength) return false;
  const std::size_t length = bytes::record_length_word(company);
  if (length > company.size()) {
    bytes::put_u16(company, 0, static_cast<std::uint16_t>(company.size()));
    return true;
  }
  if (length >= company_rec::kFixedLength) return false;
  // With a length word of 0 the fill starts at the number field, not in the length word itself.
  // The number is then blanked too, so the caller has to put it back.
  const std::size_t from = std::max<std::size_t>(length, company_rec::number.offset);
  std::fill(company.begin() + static_cast<std::ptrdiff_t>(from),
            company.begin() + static_cast<std::ptrdiff_t>(company_rec::kFixedLength), std::uint8_t{' '});
  bytes::put_u16(company, 0, static_cast<std::uint16_t>(company_rec::kFixedLength));
  return true;
}

std::int16_t read_company_dictionary(int dictionary_file, screen::Dictionary& dictionary) {
  return screen::read_dictionary(dictionary_file, screen::dictionary_rec::kCompanyKey, dictionary);
}

}  // namespace records
