// The walk over a company's contacts or activities; see company_links.h.
#include "records/companies/company_links.h"

#include <algorithm>
#include <string>

#include "layouts/company.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {

std::int16_t contact_company_key(bytes::ConstBytes control) {
  // A control record too short to hold the count gives key 0. Otherwise the count is itself the
  // key number: key 0 and two lookup keys count as 3, and the company key is then key 3.
  if (control.size() <= company_link::kContactKeyCountByte) return 0;
  return static_cast<std::int16_t>(control[company_link::kContactKeyCountByte]);
}

std::int16_t walk_company_records(int file, std::int16_t key_number, bytes::Field company_field,
                                  std::string_view company_number, std::span<std::uint8_t> record,
                                  const std::function<std::int16_t(LinkStep&)>& visit) {
  std::string number(company_number.substr(0, std::min(company_number.size(), company_field.width)));
  // Cut or padded to the field's width, the number can be compared whole with the field.
  number.resize(company_field.width, ' ');
  bool restart = true;
  for (;;) {
    std::int16_t status = 0;
    if (restart) {
      status = store::start_read(file, key_number, number);
      if (status == 9) return 0;
      // Status 4 is no failure here: the read and the comparison below decide whether the company
      // has a record.
      if (status != 4 && store::check_io("start", file, status) != 0) return status;
      restart = false;
    }
    // Bytes past a short record's length must not be the last record's.
    std::fill(record.begin(), record.end(), std::uint8_t{0});
    status = store::read_forward(file, 0, record);
    if (status == 9 || status == 4) return 0;
    if (store::check_io("read fwrd", file, status) != 0) return status;
    // The first record with another number, or one the buffer cannot hold the field of, ends the
    // run.
    if (!bytes::fits(record, company_field.offset, company_field.width) ||
        bytes::raw_text(record, company_field) != number)
      return 0;
    LinkStep step = LinkStep::next;
    status = visit(step);
    if (status != 0) return status;
    if (step == LinkStep::stop) return 0;
    // A visitor must answer deleted only when the record is gone, or the restart finds the same
    // record again.
    if (step == LinkStep::deleted) restart = true;
  }
}

}  // namespace records
