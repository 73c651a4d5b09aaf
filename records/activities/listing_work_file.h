// The work file of an activity listing: the listing's lines as fixed entries, built as it is read.
//
// A listing may run to thousands of lines (60 comment lines an activity), so its lines are written
// to a work file in the current directory and read back a page at a time. The name is "KWPM", or
// "KWPM0001", "KWPM0002", ... when that is taken, each taken with an exclusive create so that the
// listings of several users in one directory never share a file. The file is removed when the
// listing closes, whichever way it closes, and when the program ends with it open (see
// platform/os/scratch_file.h).
//
// An entry of a contact's listing is 92 bytes; a company's listing, whose lines belong to the
// activities of several contacts, adds the contact's record number, 102 bytes:
//   OFFSET  SIZE  DESCRIPTION
//        0     8  activity date of the line's activity
//        8     1  its sequence byte
//        9     1  line kind: "0" activity, "1" follow-up, "2" completion, "3" comment, "4" separator,
//                 "5" end of the listing, "6" the contact of the activity (company listing)
//       10    82  the line as shown (78 used), blank-padded
// Company listing:
//       10    10  record number of the activity's contact
//       20    82  the line as shown
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/scratch_file.h"

namespace records::activities {

inline constexpr std::size_t kEntrySize = 92;
inline constexpr std::size_t kCompanyEntrySize = 102;
inline constexpr const char* kWorkFileBase = "KWPM";

// Whose activities a listing shows: one contact's, or every contact's of a company.
enum class ListingOf { kContact, kCompany };

enum class LineKind : char {
  kActivity = '0',
  kFollowUp = '1',
  kCompletion = '2',
  kComment = '3',
  kSeparator = '4',
  kEnd = '5',
  kContact = '6',
};

struct ListingEntry {
  std::string date;        // 8
  std::uint8_t sequence = 0;
  LineKind kind = LineKind::kActivity;
  std::string text;        // at most 82 shown
  std::string contact;     // 10: the activity's contact, kept in a company listing's entries only
};

class ListingWorkFile {
 public:
  explicit ListingWorkFile(ListingOf of = ListingOf::kContact) : of_(of) {}
  std::size_t entry_size() const { return of_ == ListingOf::kCompany ? kCompanyEntrySize : kEntrySize; }

  // False when the file cannot be made (the listing shows "Unable to open work file").
  bool create();
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  std::size_t size() const { return count_; }

  bool append(const ListingEntry& entry);
  // Several entries with one write.
  bool append(const std::vector<ListingEntry>& entries);
  // One entry's bytes added to the end of out, as append would write them: a caller gathers many
  // entries this way, with no allocation a line, and writes them with append_encoded. contact is
  // kept in a company listing's entries only.
  void encode_to(std::vector<std::uint8_t>& out, std::string_view date, std::uint8_t sequence, LineKind kind,
                 std::string_view text, std::string_view contact = {}) const;
  // Whole entries made by encode_to, with one write.
  bool append_encoded(std::span<const std::uint8_t> entries);
  bool read(std::size_t index, ListingEntry& entry) const;
  bool replace(std::size_t index, const ListingEntry& entry);
  // Removes count entries from first on; the later entries move up.
  bool erase(std::size_t first, std::size_t count);

  void remove() {
    file_.remove();
    count_ = 0;
  }

 private:
  std::vector<std::uint8_t> encode(const ListingEntry& entry) const;
  ListingEntry decode(const std::vector<std::uint8_t>& bytes) const;

  ListingOf of_;
  os::ScratchFile file_;
  std::size_t count_ = 0;
};

}  // namespace records::activities
