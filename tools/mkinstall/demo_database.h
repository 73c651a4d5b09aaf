// The demo database's contacts and activities written as they are made.
//
// A demo database of any size (mkinstall --contacts N) is written with the memory of one contact:
// the generator makes the contacts one at a time, P1.DAT takes each contact as it comes, and a
// second run of the same generator (the same seed gives the same records) gives P4.DAT the
// activities. No key is read before its write; the record count of each file shows a key given
// twice instead.
#pragma once

#include <string>
#include <string_view>

#include "tools/mkinstall/demo_contacts.h"
#include "tools/mkinstall/record_files.h"

namespace mkinstall {

// The most contacts a demo database may have: record numbers have room for more, but a build
// takes about a second for every 10,000.
inline constexpr int kMaxDemoContacts = 1000000;

// A count as --contacts takes it: digits only, 0 to kMaxDemoContacts.
bool parse_contact_count(std::string_view text, int& count);

// Writes count contacts into contacts_path and their activities into activities_path (DOS-style
// paths from the current directory). Answers an empty text or what failed.
std::string write_demo_contacts(std::string_view contacts_path, const FileShape& contacts,
                                std::string_view activities_path, const FileShape& activities,
                                const DemoSettings& settings, int count);

}  // namespace mkinstall
