// The demo company database's sample companies, each with its contacts and their activities,
// made from a fixed seed.
//
// Source (data/company/companies.txt): the generator's settings and the parts of the companies'
// invented names. Lines:
//   seed N                    count N (companies)
//   contacts LEAST MOST       (contacts a company has, each count equally likely)
//   own_address N             (one contact in N keeps an address of its own)
//   stem NAME...              trade "NAME"...   (a company is named "stem trade", no two alike)
// The people, streets, places and codes come from the contact demo's settings (demo_contacts.h),
// and so does each contact with its activities: a contact of a company is a demo contact that takes
// its company's name, number and rep and, when it uses the company address, its name and address
// block, country, telephone and fax. Every activity carries its contact's company number.
//
// Companies and contacts share the database's one counter of record numbers: each company takes the
// next number and its contacts the numbers after it, so no number names both a company and a contact.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "layouts/company.h"
#include "tools/mkinstall/demo_contacts.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

// The demo company dictionary's own fields after the fixed part (data/company/dictionary.txt).
namespace company_demo_rec {
inline constexpr std::size_t kIndustry = records::company_rec::kFixedLength, kAnnualSales = 253, kEmployees = 261,
                             kRemarks = 263;
inline constexpr std::size_t kLength = 303;
}  // namespace company_demo_rec

struct CompanyDemoSettings {
  unsigned long seed = 1;
  int count = 50;
  int least_contacts = 3, most_contacts = 8;
  int own_address = 3;
  std::vector<std::string> stems, trades;
};

std::optional<SourceError> parse_company_settings(const Source& source, CompanyDemoSettings& out);

struct CompanyDemoRecords {
  std::vector<Record> companies, contacts, activities;
  int last_number = 0;  // the last record number given, company or contact
};

// Every company with its contacts and their activities; the same settings always give the same
// records. people supplies the names, places, codes, territories and the day the activities lead up
// to.
CompanyDemoRecords make_company_records(const DemoSettings& people, const CompanyDemoSettings& companies);

}  // namespace mkinstall
