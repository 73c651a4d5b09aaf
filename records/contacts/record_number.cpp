// Normalising and issuing contact record numbers; see record_number.h.
#include "records/contacts/record_number.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "layouts/contact_controls.h"
#include "layouts/volume_records.h"
#include "platform/bytes/record_bytes.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

// Brings typed record numbers into the ten-character form used as a key, and issues new ones from
// a counter. The counter sits in a numbering record of the volume file, which stays locked from
// before it is read until after it is written, so two users cannot draw the same value. Each
// candidate goes through the same normalising as typed input and is then looked up in the contacts
// file; the first one not found is issued.
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_prefix_character(char c) { return is_letter(c) || kPrefixCharacters.find(c) != std::string_view::npos; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Text already as wide as asked or wider comes back whole, never cut.
std::string right_justified(std::string_view s, std::size_t width) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), ' ') + std::string(s);
}

std::string left_justified(std::string_view s, std::size_t width) {
  std::string out(s);
  out.resize(std::max(width, out.size()), ' ');
  return out;
}

// Waits between tries for the numbering record another user holds for one number.
constexpr auto kLockPause = std::chrono::milliseconds(5);
// A counter can only run this far before the 10 characters run out; a loop past it would never
// find a free number.
constexpr std::uint32_t kMaxCounter = 999999999;

}  // namespace

// The cut to ten characters comes before blanks are dropped, so leading blanks use up room.
// LEFTJUST is looked at before RIGHTJUST and wins if both are set.
std::string normalise_record_number(std::string_view typed) {
  typed = typed.substr(0, std::min(typed.size(), kRecordNumberWidth));
  // Anything below "!" is a blank or a control character: neither belongs in a key.
  std::string s;
  for (char c : typed)
    if (static_cast<unsigned char>(c) > ' ') s += c;

  if (std::getenv("LEFTJUST") != nullptr) {
    // Under LEFTJUST a number of digits alone is still set to the right; anything else goes to the
    // left.
    const bool digits = !s.empty() && std::all_of(s.begin(), s.end(), is_digit);
    return digits ? right_justified(s, kRecordNumberWidth) : left_justified(s, kRecordNumberWidth);
  }
  if (std::getenv("RIGHTJUST") != nullptr) return right_justified(s, kRecordNumberWidth);
  std::size_t prefix = 0;
  while (prefix < s.size() && is_prefix_character(s[prefix])) ++prefix;
  // The prefix stays at the left and the rest is pushed to the right edge: "AB12" becomes "AB",
  // six blanks and "12".
  return s.substr(0, prefix) + right_justified(std::string_view(s).substr(prefix), kRecordNumberWidth - prefix);
}

// Takes the leading letters only: "AB12" gives "AB", while a leading digit or blank gives an empty
// prefix and so the default one.
std::string typed_prefix(std::string_view typed) {
  std::string prefix;
  for (char c : typed.substr(0, std::min(typed.size(), kRecordNumberWidth))) {
    if (!is_letter(c)) break;
    prefix += c;
  }
  return prefix;
}

// Answers 0 with the new number, or the status of the step that failed. The number is set before
// the counter is written, so a caller must look at the status before using it.
std::int16_t issue_record_number(const NumberingFiles& files, std::string_view typed, std::string& number) {
  std::string prefix = typed_prefix(typed);
  if (prefix.empty()) {
    // The default prefix loses its blanks and stops at nine characters, which leaves room for at
    // least one digit.
    for (char c : files.default_prefix)
      if (static_cast<unsigned char>(c) > ' ' && prefix.size() < kRecordNumberWidth - 1) prefix += c;
  }

  const std::string key = core::volume_key(core::numbering_rec::kPrefix, files.database_name);
  std::int16_t status = 0;
  while ((status = store::lock_record(files.volume_file, key)) == 84) std::this_thread::sleep_for(kLockPause);
  if (store::check_io("lock", files.volume_file, status) != 0) return status;

  std::array<std::uint8_t, 256> numbering{};
  status = store::read_record(files.volume_file, key, numbering);
  // Status 4, not found, is no error here: the record is built below and the count starts from 0.
  bool fresh = status == 4;
  if (!fresh && store::check_io("read", files.volume_file, status) != 0) {
    (void)store::unlock_record(files.volume_file, key);
    return status;
  }
  std::size_t length = bytes::record_length_word(numbering);
  if (fresh || length < kNumberingRecordLength || length > numbering.size()) {
    // A missing or short numbering record is made whole, its other bytes kept.
    if (fresh) {
      numbering.fill(0);
      bytes::set_text(numbering, {2, key.size()}, key);
      bytes::set_text(numbering, core::numbering_rec::record_number_prefix, "");
    }
    // The length is raised to the minimum and held to the 256 bytes of the buffer, as the write
    // below sends that many bytes from it.
    length = std::max<std::size_t>(kNumberingRecordLength, std::min(length, numbering.size()));
    bytes::put_u16(numbering, 0, static_cast<std::uint16_t>(length));
  }

  std::uint32_t counter = bytes::get_u32(numbering, core::numbering_rec::last_number.offset);
  for (;;) {
    // After 999999999 the count starts over at 1. Nine digits at most also keep room below from
    // falling under 1.
    if (counter >= kMaxCounter) counter = 0;
    ++counter;
    const std::string digits = std::to_string(counter);
    const std::size_t room = kRecordNumberWidth - digits.size();
    // A long prefix gives way to the digits: with counter 57 room is 8, so "ABCDEFGHIJ" yields
    // "ABCDEFGH57", and "AB" yields "AB", six blanks and "57".
    const std::string candidate =
        normalise_record_number(prefix.substr(0, std::min(prefix.size(), room)) + right_justified(digits, kRecordNumberWidth - std::min(prefix.size(), room)));
    // Status 0 means the number is taken, and the loop tries the next count.
    status = store::read_record(files.contacts_file, candidate);
    if (status == 4) {
      number = candidate;
      break;
    }
    if (store::check_io("read", files.contacts_file, status) != 0) {
      (void)store::unlock_record(files.volume_file, key);
      return status;
    }
  }
  // Storing the count that was reached spares the next call the taken numbers passed over here.
  bytes::put_u32(numbering, core::numbering_rec::last_number.offset, counter);
  status = store::write_record(files.volume_file, key, std::span<const std::uint8_t>(numbering.data(), length));
  // The lock is released before the write's status is looked at, so a failed write does not leave
  // the record locked.
  std::int16_t unlocked = store::unlock_record(files.volume_file, key);
  if (store::check_io("write", files.volume_file, status) != 0) return status;
  return store::check_io("unlock", files.volume_file, unlocked);
}

}  // namespace records
