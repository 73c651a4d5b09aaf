// The see and change rules; the table is in access_rule.h.
#include "records/contacts/access_rule.h"
#include "platform/bytes/text.h"

#include <algorithm>

namespace records {
namespace {

constexpr std::size_t kRepWidth = 4;
constexpr std::size_t kCodeWidth = 3;

// The rep as 4 characters: cut at a NUL, blank-padded.
std::string four(std::string_view rep) {
  // Bytes after a NUL never count: "AB", NUL, "D" becomes "AB" and two blanks.
  rep = rep.substr(0, std::min(rep.size(), kRepWidth));
  if (auto nul = rep.find('\0'); nul != std::string_view::npos) rep = rep.substr(0, nul);
  std::string out(rep);
  out.resize(kRepWidth, ' ');
  return out;
}

using bytes::blank;

// The % operator keeps a negative sign, so 20 is added before the second one: -1 gives 19, and 96
// gives 16.
int level_of(const UserRights& user) { return ((user.access_level % 20) + 20) % 20; }

// Both strings must come from four(), because group_rule indexes the fourth character unchecked.
struct Reps {
  std::string user, record;
  bool rep_blank_or_equal() const { return blank(record) || record == user; }
  std::string_view record_code() const { return std::string_view(record).substr(0, kCodeWidth); }
  std::string_view user_code() const { return std::string_view(user).substr(0, kCodeWidth); }
  bool code_blank() const { return blank(record_code()); }
  bool code_blank_or_equal() const { return code_blank() || record_code() == user_code(); }
  bool group_rule() const {
    const char mine = user[kCodeWidth], theirs = record[kCodeWidth];
    // The cast keeps a letter above 127 from turning negative where char is signed, which would
    // pass it as below "!".
    return mine == ' ' || static_cast<unsigned char>(theirs) < '!' || mine == theirs;
  }
  // User "ABCX" passes on record "ABCY": the groups differ but the codes match.
  bool group_or_rep() const { return group_rule() || record_code() == user_code(); }
};

}  // namespace

bool may_see(const UserRights& user, std::string_view record_rep) {
  if (!user.rep_control) return true;
  const Reps r{four(user.rep), four(record_rep)};
  switch (level_of(user)) {
    case 0: case 4: return r.rep_blank_or_equal();
    case 1: case 5: case 9: return r.code_blank_or_equal();
    case 2: case 6: case 10: return r.group_rule();
    case 13: return r.group_or_rep();
    default: return true;  // 3, 7, 8, 11, 12, 14 to 19
  }
}

bool may_change(const UserRights& user, std::string_view record_rep) {
  if (!user.rep_control) return true;
  const Reps r{four(user.rep), four(record_rep)};
  switch (level_of(user)) {
    case 0: case 17: case 18: case 19: return false;
    // The user's own code does not help here: "ABC " may change a record of "   X" but not one of
    // "ABC ".
    case 1: case 2: case 3: return r.code_blank();
    case 4: case 5: case 6: case 7: return r.rep_blank_or_equal();
    case 9: case 10: case 11: return r.code_blank_or_equal();
    case 13: case 14: return r.group_or_rep();
    default: return true;  // 8, 12, 15, 16
  }
}

// This and the auto letter rule depend on the level alone, whatever rep_control says, so level 28
// is refused as 8 is.
bool may_delete(const UserRights& user) { return level_of(user) != 8; }
bool may_change_auto_letter(const UserRights& user) { return level_of(user) != 12; }

}  // namespace records
