// The record access rule: whether a user may see or change a record, by the user's access level
// and rep code against the record's rep field.
//
// The level counts modulo 20 (the levels above 19 are the same rules with supervisor rights
// elsewhere). A rep is 4 characters: the 3-character rep code and a group letter. A record's rep
// field is blank when it holds only blanks up to its end or up to a NUL; a NUL also ends the field
// for the comparisons, so a field of NULs is blank.
//
//   level mod 20   see                                change
//   0              rep (4) blank or equal             never
//   1, 2, 3        1 code (3) blank or equal,         code (3) blank
//                  2 group rule, 3 always
//   4, 5           as 0 / as 1                        rep (4) blank or equal
//   6, 7           group rule / always                rep (4) blank or equal
//   8, 12, 15, 16  always                             always
//   9, 10, 11      code / group rule / always         code (3) blank or equal
//   13, 14         group-or-rep / always              group-or-rep
//   17, 18, 19     always                             never
//
// The group rule passes when the user's group letter is blank, the record's group letter is below
// "!", or the two are equal; the group-or-rep rule when the group rule passes or the codes are
// equal. With rep control off everything is allowed. Level 8 may change but never delete, and
// level 12 may not change a contact's auto letter.
#pragma once

#include <string>
#include <string_view>

namespace records {

struct UserRights {
  int access_level = 96;
  std::string rep = "    ";  // rep code (3) and group letter
  bool rep_control = false;
};

bool may_see(const UserRights& user, std::string_view record_rep);
bool may_change(const UserRights& user, std::string_view record_rep);
bool may_delete(const UserRights& user);
bool may_change_auto_letter(const UserRights& user);

}  // namespace records
