// The installation's users (see user_list.h).
#include "core/logon/user_list.h"

#include <cctype>

#include "platform/bytes/text.h"
#include "store/data_file.h"

namespace core {
namespace {

// Loads the user records and hands out their entries as views of fixed size, which find searches
// by rep code and entry_colours turns into session colours. The views point into the records held
// by the UserList, so they last only as long as that list lives and its records stay unchanged.
// Damaged or missing records yield fewer entries instead of an error.
bool same_rep(std::string_view a, std::string_view b) { return bytes::equal_folded(a, b); }

}  // namespace

std::vector<std::span<const std::uint8_t>> UserList::entries() const {
  std::vector<std::span<const std::uint8_t>> out;
  for (const std::vector<std::uint8_t>& rec : records) {
    for (std::size_t i = 0; i < user_rec::kEntries; ++i) {
      const std::size_t at = user_rec::kFirstEntry + i * user_rec::kEntrySize;
      // Later entries lie further on, so the first one that does not fit ends this record; an
      // empty record gives none.
      if (at + user_rec::kEntrySize > rec.size()) break;
      out.push_back(std::span<const std::uint8_t>(rec).subspan(at, user_rec::kEntrySize));
    }
  }
  return out;
}

std::optional<std::span<const std::uint8_t>> UserList::find(std::string_view rep) const {
  std::string wanted(rep.substr(0, std::min(rep.size(), user_rec::rep_code.width)));
  // Padded to the width of the stored field, so that "AB" is compared as "AB" and a blank.
  wanted.resize(user_rec::rep_code.width, ' ');
  // A blank rep code is nobody, whatever an empty entry holds.
  if (wanted.find_first_not_of(' ') == std::string::npos) return std::nullopt;
  for (const auto& entry : entries()) {
    // Works on a copy, in which NULs become blanks: an entry stored as "AB" and a NUL matches the
    // wanted "AB" and a blank. With duplicate rep codes the first entry wins.
    std::string rep_of(bytes::raw_text(entry, user_rec::rep_code));
    for (char& c : rep_of)
      if (c == '\0') c = ' ';
    if (same_rep(rep_of, wanted)) return entry;
  }
  return std::nullopt;
}

UserList read_user_list(store::DataFile& menu) {
  UserList list;
  for (std::size_t r = 0; r < user_rec::kRecords; ++r) {
    const char key = static_cast<char>(r);
    std::vector<std::uint8_t> rec(user_rec::kRecordSize, 0);
    if (menu.read(std::string_view(&key, 1), rec)) {
      if (r == 0) list.in_use = true;
      // What lies past the record's own length is not part of it.
      const std::size_t length = bytes::record_length_word(rec);
      // The record is only ever shortened; a length word larger than the buffer changes nothing.
      if (length < rec.size()) rec.resize(length);
      list.records.push_back(std::move(rec));
    } else {
      list.records.emplace_back();
    }
  }
  return list;
}

SessionColours entry_colours(std::span<const std::uint8_t> entry) {
  SessionColours c;
  // This order must match the order of the 2-byte colour words in the entry: normal is read at
  // offset 0 of the colours, background at offset 8.
  std::uint16_t* words[] = {&c.normal, &c.frame, &c.highlight, &c.message, &c.background};
  for (std::size_t i = 0; i < 5; ++i) *words[i] = bytes::get_u16(entry, user_rec::kColours + 2 * i);
  // The four foregrounds are masked and so keep their low bits, while a background out of range
  // becomes 0.
  for (std::size_t i = 0; i < 4; ++i) *words[i] &= kMaxForeground;
  if (c.background > kMaxBackground) c.background = 0;
  // The background sits in the upper four bits of a cell attribute: background 1 gives fill 16.
  c.fill = static_cast<std::uint16_t>(c.background * 16);
  return c;
}

}  // namespace core
