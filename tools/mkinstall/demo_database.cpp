// Streaming the demo contacts into their files; see demo_database.h.
#include "tools/mkinstall/demo_database.h"

#include <vector>

namespace mkinstall {

// Writes contacts and activities to two files while holding one contact in memory.
// write_demo_contacts runs a fresh stream for each file from the same settings and count, so both
// passes make the same records, and a failure in the first ends it before the second. The count
// parsed here is set only on success.
bool parse_contact_count(std::string_view text, int& count) {
  if (text.empty() || text.size() > 7) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > kMaxDemoContacts) return false;
  count = static_cast<int>(n);
  return true;
}

std::string write_demo_contacts(std::string_view contacts_path, const FileShape& contacts,
                                std::string_view activities_path, const FileShape& activities,
                                const DemoSettings& settings, int count) {
  {
    DemoStream stream(settings, count);
    Record contact;
    std::vector<Record> unused;
    std::string bad = write_record_stream(
        contacts_path, contacts,
        [&](const Record*& next) {
          if (!stream.next(contact, unused)) return false;
          next = &contact;
          return true;
        },
        false);
    if (!bad.empty()) return bad;
  }
  DemoStream stream(settings, count);
  Record contact;
  std::vector<Record> made;
  std::size_t at = 0;
  return write_record_stream(
      activities_path, activities,
      [&](const Record*& next) {
        // A contact may have no activities, so this moves on until one has some or the stream
        // ends.
        while (at >= made.size()) {
          at = 0;
          if (!stream.next(contact, made)) return false;
        }
        next = &made[at++];
        return true;
      },
      false);
}

}  // namespace mkinstall
