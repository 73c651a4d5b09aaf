// The claims of a hand-off file (see handoff_check.h).
#include "core/session/handoff_check.h"

#include "core/logon/user_list.h"
#include "core/session/decimal_text.h"
#include "core/session/main_loop.h"
#include "core/session/site_settings.h"
#include "layouts/volume_records.h"
#include "platform/recmgr/recmgr.h"
#include "store/data_file.h"
#include "store/file_catalogue.h"

namespace core {
namespace {

namespace h = handoff_rec;

// True for a pending request that begins with MAIN and a selection code below kResumeBase.
bool fresh_menus(const SessionState& s) {
  return std::string_view(s.pending_request).substr(0, 4) == "MAIN" && s.selection_code < kResumeBase;
}

// Reads the image rather than the session and names the first value out of range, or answers an
// empty string. The words are unsigned, so only upper limits need testing.
std::string colours_claim(const HandoffImage& image) {
  for (const Field f : {h::normal_colour, h::frame_colour, h::highlight_colour, h::message_colour})
    if (bytes::get_u16(image, f.offset) > kMaxForeground) return "a colour beyond 15";
  if (bytes::get_u16(image, h::background_colour.offset) > kMaxBackground) return "a background beyond 7";
  if (bytes::get_u16(image, h::fill_attribute.offset) > kMaxFillAttribute) return "a fill attribute beyond 255";
  return {};
}

// The access record of the database, when it has one, lists the user at the claimed level.
std::string access_claim(store::DataFile& volume, const SessionState& s) {
  std::vector<std::uint8_t> rec = volume.record_buffer(volume_rec::kBufferSize);
  const std::int16_t claimed = bytes::get_i16(s.image, h::access_level.offset);
  // A database without an access record restricts nobody, so the only level it can have given is
  // the highest.
  if (!volume.read(volume_key(access_rec::kPrefix, s.database_name), rec))
    return claimed == kHighestAccessLevel ? std::string() : "a level the database does not give";
  const std::string_view rep = std::string_view(s.rep_code).substr(0, access_rec::rep_code.width);
  for (std::size_t i = 0; i < access_rec::kEntries; ++i) {
    const std::size_t at = access_rec::kFirstEntry + i * access_rec::kEntrySize;
    // An entry that would run past the record ends the list, which keeps subspan within its
    // bounds.
    if (at + access_rec::kEntrySize > rec.size()) break;
    const auto entry = std::span<const std::uint8_t>(rec).subspan(at, access_rec::kEntrySize);
    if (bytes::raw_text(entry, access_rec::rep_code) != rep) continue;
    // The stored level is capped before the comparison, so an entry above kHighestAccessLevel
    // matches a claim of exactly that level. The first entry with the user's code decides.
    const std::int16_t level = std::min(bytes::get_i16(entry, access_rec::kLevel), kHighestAccessLevel);
    return level == claimed ? std::string() : "a level the database does not give";
  }
  return "a database the user is not listed for";
}

}  // namespace

// Answers the first claim that fails, or an empty string when all hold. Claims that can be judged
// from the image come first; MENU.SYS and then VOLUME.SYS are opened only after those pass.
std::string failing_handoff_claim(const HandoffImage& image, const SessionState& s) {
  // Text without digits counts as code 0 and passes; an overlong number saturates in decimal_value
  // instead of wrapping round to a valid code.
  const long code = decimal_value(bytes::c_text(image, h::selection_text));
  if (code < 0 || code > kMaxSelectionCode) return "a selection code out of range";
  if (bytes::get_i16(image, h::number_of_users.offset) != installation_users())
    return "a number of users other than the installation's";
  const std::int16_t level = bytes::get_i16(image, h::access_level.offset);
  if (level < 0 || level > kHighestAccessLevel) return "an access level out of range";
  if (std::string colours = colours_claim(image); !colours.empty()) return colours;

  UserList users;
  {
    store::DataFile menu(store::catalogue::kMenuFile, recmgr::kOpenReadOnly, "open menu");
    users = read_user_list(menu);
  }
  const std::string_view rep = std::string_view(s.rep_code).substr(0, 3);
  if (!users.in_use && rep != kNoUsers) return "a user in an installation without users";
  // With users in use, the code kNoUsers is accepted only together with a fresh start of the
  // menus; at any other point the user must be in the list.
  if (users.in_use && !(rep == kNoUsers && fresh_menus(s))) {
    // The entry's rep code exactly: the lookup itself ignores case, as the logon does.
    const auto entry = users.find(rep);
    if (!entry || bytes::raw_text(*entry, user_rec::rep_code) != rep) return "a user MENU.SYS does not have";
  }

  // With no database open there is no catalogue entry or access record to compare with.
  if (s.database_name == kNoDatabase) return {};
  store::DataFile volume(store::catalogue::kVolumeFile, recmgr::kOpenNormal, "open volume");
  if (!volume.has(volume_key(catalogue_rec::kPrefix, s.database_name))) return "a database VOLUME.SYS does not have";
  if (users.in_use && rep != kNoUsers) return access_claim(volume, s);
  return {};
}

HandoffImage fresh_session_image(std::string_view own_name) {
  HandoffImage image = make_launcher_image("", own_name);
  // failing_handoff_claim compares this field with installation_users(), so the image has to carry
  // the same number.
  bytes::put_u16(image, h::number_of_users.offset, static_cast<std::uint16_t>(installation_users()));
  return image;
}

}  // namespace core
