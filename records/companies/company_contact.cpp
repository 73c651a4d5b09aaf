// A new contact of a company; see company_contact.h.
#include "records/companies/company_contact.h"

#include "layouts/company.h"
#include "layouts/contact.h"

namespace records {
namespace {
namespace c = contact_rec;
namespace k = company_rec;

// The contact's block of the same bytes as the company's name, address and telephone.
constexpr bytes::Field kContactNewBlock{c::company.offset, k::new_contact_block.width};
static_assert(k::new_contact_block.offset == c::company.offset);
static_assert(c::rep.width == k::rep.width && c::fax.width == k::fax.width && c::country.width == k::country.width);
}  // namespace

void start_company_contact(bytes::Bytes contact, bytes::ConstBytes company) {
  bytes::set_text(contact, kContactNewBlock, bytes::raw_text(company, k::new_contact_block));
  bytes::set_text(contact, c::rep, bytes::raw_text(company, k::rep));
  bytes::set_text(contact, c::fax, bytes::raw_text(company, k::fax));
  bytes::set_text(contact, c::country, bytes::raw_text(company, k::country));
  bytes::set_text(contact, c::company_number, bytes::raw_text(company, k::number));
}

void set_uses_company_address(bytes::Bytes contact, bool uses) {
  bytes::set_text(contact, c::uses_company_address, uses ? "Y" : "N");
}

}  // namespace records
