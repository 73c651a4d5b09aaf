// A demo installation with a small company database beside it in the directory CO: P2.DAT of
// companies, P1.DAT of contacts with a lookup key and then the company-number key, P4.DAT of
// activities with the company key 1. What the company tests work on.
#pragma once

#include <string>
#include <vector>

#include "layouts/activity.h"
#include "layouts/company.h"
#include "layouts/contact.h"
#include "tests/records/contacts/contact_fixture.h"
#include "tools/mkinstall/record_files.h"

namespace companies_test {

using contacts_test::key10;

inline constexpr const char* kCompanies = "CO\\P2.DAT";
inline constexpr const char* kCoContacts = "CO\\P1.DAT";
inline constexpr const char* kCoActivities = "CO\\P4.DAT";
// Key 0 and one lookup key (on the last name) come before the company-number key.
inline constexpr std::int16_t kCompanyKey = 2;

class CompanyFixture : public contacts_test::InstallationFixture {
 protected:
  void SetUp() override {
    InstallationFixture::SetUp();
    std::filesystem::create_directory(root_ / "CO");
    namespace c = records::contact_rec;
    const mkinstall::FileShape companies{10, static_cast<int>(records::company_rec::kMaxLength),
                                         static_cast<int>(records::company_rec::kFixedLength), {}};
    const mkinstall::FileShape contacts{10, static_cast<int>(c::kMaxLength), static_cast<int>(c::kFixedLength),
                                        {{{{static_cast<int>(c::last_name.offset), 20}}, true},
                                         {{{static_cast<int>(c::company_number.offset), 10}}, true}}};
    const mkinstall::FileShape activities{19, 4807, 128, {{{{57, 10}}, true}}};
    ASSERT_EQ(mkinstall::write_record_file(kCompanies, companies, {}), "");
    ASSERT_EQ(mkinstall::write_record_file(kCoContacts, contacts, {}), "");
    ASSERT_EQ(mkinstall::write_record_file(kCoActivities, activities, {}), "");
    ASSERT_EQ(store::init_file_table(), 0);
    ASSERT_EQ(store::open_file(files_.companies, kCompanies, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(files_.contacts, kCoContacts, recmgr::kOpenNormal), 0);
    ASSERT_EQ(store::open_file(files_.activities, kCoActivities, recmgr::kOpenNormal), 0);
    files_.contact_company_key = kCompanyKey;
  }

  static std::vector<std::uint8_t> company(std::string_view number, std::string_view name, std::string_view city) {
    namespace k = records::company_rec;
    std::vector<std::uint8_t> rec(k::kMaxLength, 0);
    std::fill(rec.begin() + 2, rec.begin() + static_cast<std::ptrdiff_t>(k::kFixedLength), ' ');
    bytes::put_u16(rec, 0, static_cast<std::uint16_t>(k::kFixedLength));
    bytes::set_text(rec, k::number, key10(number));
    bytes::set_text(rec, k::name, name);
    bytes::set_text(rec, k::address_1, "1 Main Street");
    bytes::set_text(rec, k::city, city);
    bytes::set_text(rec, k::telephone, "5551234567");
    bytes::set_text(rec, k::country, "US");
    return rec;
  }

  // A contact of the company; uses: its use-address byte. One that uses the address starts with
  // the company's block and country.
  static std::vector<std::uint8_t> contact(std::string_view number, std::string_view last,
                                           const std::vector<std::uint8_t>& of, bool uses) {
    namespace c = records::contact_rec;
    namespace k = records::company_rec;
    std::vector<std::uint8_t> rec = blank_contact(number, c::kFixedLength);
    bytes::set_text(rec, c::last_name, last);
    bytes::set_text(rec, c::company_number, bytes::raw_text(of, k::number));
    bytes::set_text(rec, c::uses_company_address, uses ? "Y" : "N");
    if (uses) {
      bytes::set_text(rec, c::company_block, bytes::raw_text(of, k::address_block));
      bytes::set_text(rec, c::country, bytes::raw_text(of, k::country));
    } else {
      bytes::set_text(rec, c::company, bytes::raw_text(of, k::name));
      bytes::set_text(rec, c::address_1, "9 Own Road");
      bytes::set_text(rec, c::city, "Elsewhere");
    }
    return rec;
  }

  static void put(int file, const std::vector<std::uint8_t>& rec) {
    ASSERT_EQ(store::write_record(file, bytes::raw_text(rec, {2, 10}),
                                  std::span<const std::uint8_t>(rec.data(), bytes::record_length_word(rec))),
              0);
  }

  // An activity of the contact (of the company) on the date.
  void activity(std::string_view contact_number, std::string_view company_number, std::string_view date) {
    std::vector<std::uint8_t> rec(128, ' ');
    bytes::put_u16(rec, 0, 128);
    bytes::set_text(rec, {2, 10}, key10(contact_number));
    bytes::set_text(rec, {12, 8}, date);
    rec[20] = 0;
    bytes::set_text(rec, records::activity_rec::company, key10(company_number));
    ASSERT_EQ(store::write_record(files_.activities, bytes::raw_text(rec, {2, 19}), rec), 0);
  }

  std::vector<std::uint8_t> read(int file, std::string_view number) {
    std::vector<std::uint8_t> rec(records::contact_rec::kMaxLength, 0);
    const std::int16_t status = store::read_record(file, key10(number), rec);
    if (status != 0) rec.clear();
    return rec;
  }

  // The keys 0 of every record of the file, in key order.
  std::vector<std::string> numbers(int file) {
    std::vector<std::string> out;
    std::vector<std::uint8_t> rec(records::contact_rec::kMaxLength);
    const std::int16_t start = store::start_read(file, 0, std::string(1, '\0'));
    if (start != 0 && start != 4) return out;
    while (store::read_forward(file, 0, rec) == 0) out.emplace_back(bytes::raw_text(rec, {2, 10}));
    return out;
  }

  records::CompanyFiles files_;
};

}  // namespace companies_test
