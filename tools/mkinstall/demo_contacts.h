// The demo database's sample contacts and their activities, made from a fixed seed.
//
// Source (data/demo/contacts.txt): the settings of the generator and the invented names it
// combines; nothing of a real person is in it. Lines:
//   seed N          count N          today YYYYMMDD (the day the sample activities lead up to)
//   first NAME...   last NAME...     (first and last names, several a line)
//   company "NAME"  street "NAME"    (one a line)
//   city "NAME" STATE ZIP3           (a city, its state code and the first three postal digits)
//   rep CODE        activity CODE    followup CODE    (codes of the demo code tables)
//   industry CODE   source CODE      title "TEXT"     prefix TEXT
// The same source and seed always give the same records, on every machine: the generator has its
// own random sequence rather than the library's, whose distributions differ between libraries.
//
// Contact records follow the fixed layout of the contact record (offsets from the length word)
// with the demo dictionary's own fields after it; activity records follow the activity layout,
// and each contact's activity summary (earliest and latest date, latest code, next follow-up) is
// filled from its activities as the activity screen would leave it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layouts/contact.h"
#include "platform/bytes/record_bytes.h"
#include "tools/mkinstall/record_files.h"
#include "tools/mkinstall/source_text.h"

namespace mkinstall {

// The places of the contact layout (layouts/contact.h) the generator fills.
namespace contact_rec {
namespace c = records::contact_rec;
inline constexpr std::size_t kNumber = c::number.offset, kCompany = c::company.offset, kAddress = c::address_1.offset,
                             kAddressWidth = c::address_1.width, kCity = c::city.offset, kState = c::state.offset;
inline constexpr std::size_t kPostalCode = c::postal_code.offset, kPhone = c::telephone.offset,
                             kExtension = c::extension.offset, kCallType = c::call_type.offset, kPrefix = c::prefix.offset;
inline constexpr std::size_t kFirstName = c::first_name.offset, kInitial = c::initial.offset,
                             kLastName = c::last_name.offset, kSalutation = c::salutation.offset, kTitle = c::title.offset;
inline constexpr std::size_t kEarliest = c::first_activity.offset, kLatest = c::last_activity.offset,
                             kLatestCode = c::last_activity_code.offset, kFollowUp = c::follow_up_date.offset,
                             kRep = c::rep.offset;
inline constexpr std::size_t kChanged = c::changed_on.offset, kCountry = c::country.offset, kFax = c::fax.offset,
                             kFaxCallType = c::fax_call_type.offset;
// The demo dictionary's own fields, after the fixed part.
inline constexpr std::size_t kIndustry = c::kFixedLength, kSource = 416, kAnnualSales = 422, kEmployees = 430,
                             kRemarks = 432;
inline constexpr std::size_t kLength = 472;
inline constexpr std::size_t kMaximum = c::kMaxLength;
}  // namespace contact_rec

namespace activity_rec {
inline constexpr std::size_t kContact = 2, kDate = 12, kSequence = 20, kCode = 21, kFollowUpDate = 24, kFollowUpCode = 32;
inline constexpr std::size_t kAmount = 35, kRep = 43, kCompletedOn = 46, kCompletedBy = 54, kCompany = 57, kComment = 67;
inline constexpr std::size_t kKeyLength = 19, kMinimum = 128, kMaximum = 4807, kLengthStep = 64;
}  // namespace activity_rec

struct DemoSettings {
  unsigned long seed = 1;
  int count = 200;
  std::string today = "20261201";
  std::vector<std::string> first, last, companies, streets, reps, activities, followups, industries, sources, titles,
      prefixes;
  struct City {
    std::string name, state, zip3;
  };
  std::vector<City> cities;
  // The database's territory table: a contact whose postal code falls in a range gets its rep,
  // as a new contact typed on the screen would. Filled by the builder from VOLUME.SYS.
  struct Territory {
    std::string low, high, rep;
  };
  std::vector<Territory> territories;
};

std::optional<SourceError> parse_demo_settings(const Source& source, DemoSettings& out);

// A 64-bit linear congruential sequence (Knuth's MMIX constants): the same numbers on every
// platform.
class Sequence {
 public:
  explicit Sequence(unsigned long seed) : state_(seed * 2654435761ULL + 1) {}
  int below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<unsigned long long>(n));
  }
  template <class T>
  const T& pick(const std::vector<T>& v) { return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))]; }

 private:
  unsigned long long state_;
};

// The company a sample contact of a company database belongs to (layouts/company.h). The contact
// takes the company's name and number, its rep, and, when it uses the company address, the
// company's name and address block, country, telephone and fax; each of its activities carries the
// company number.
struct CompanyLink {
  bytes::ConstBytes company;
  bool use_address = false;
};

// Contact number n and its activities, the sequence moved on past both. A contact of a company
// draws the same numbers from the sequence as one without.
void make_contact(const DemoSettings& settings, Sequence& sequence, int n, Record& contact, std::vector<Record>& activities,
                  const CompanyLink* company = nullptr);

// The rep of the first territory whose bounds hold the postal code, each bound compared over its
// own length; empty when none does.
std::string territory_rep(const std::vector<DemoSettings::Territory>& table, const std::string& postal_code);

// The date text days after (or before, when negative) a "YYYYMMDD" date.
std::string add_days(const std::string& date, int days);

// n random digits.
std::string random_digits(Sequence& sequence, int n);

// The sample contacts made one at a time, each with its activities, so that a database of any
// size is written with the memory of one contact. The same settings always give the same records.
class DemoStream {
 public:
  DemoStream(const DemoSettings& settings, int count);
  ~DemoStream();
  DemoStream(const DemoStream&) = delete;
  DemoStream& operator=(const DemoStream&) = delete;
  // The next contact (numbered 1 to count) and its activities; false after the last.
  bool next(Record& contact, std::vector<Record>& activities);

 private:
  const DemoSettings& settings_;
  int count_;
  int made_ = 0;
  std::unique_ptr<Sequence> sequence_;
};

// All of them at once, for the sources' own size (tests and the dump).
struct DemoRecords {
  std::vector<Record> contacts;
  std::vector<Record> activities;
  int last_number = 0;
};
DemoRecords make_demo_records(const DemoSettings& settings);

// The record number of counter n without prefix: right-justified in 10 characters.
std::string record_number(int n);

}  // namespace mkinstall
