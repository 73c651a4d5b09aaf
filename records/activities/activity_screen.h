// The activity screen: the activities of the contact on the contact screen, one at a time, with
// the comment editor and the listings.
//
// The screen is in one of two states. On the date field no activity is open: a typed date and
// Enter read that day's first activity (or start a new one), F5 and F6 start a new one, F7,
// Ctrl-F7 and Alt-F7 list, PgUp and PgDn browse, and Esc, F3 and F4 go back to the contact. With
// an activity open its fields and comment are edited; F10 saves it and clears the screen, F5 saves
// and starts a new one, F6 saves and copies it, Alt-F2 completes its follow-up, F2 deletes it and
// Esc asks before dropping the changes. Every way of leaving an open activity but Esc saves it.
//
// The contact record is the contact screen's: the screen changes its activity summary in memory
// (the contact screen writes it with the contact), recomputed when the screen closes.
#pragma once

#include <functional>
#include <string>

#include "core/session/session_state.h"
#include "platform/bytes/record_bytes.h"
#include "platform/terminal/keys.h"
#include "records/contacts/access_rule.h"

namespace records {
class ContactScreen;
}

namespace records::activities {

struct ActivityScreenSetup {
  core::SessionState* session = nullptr;
  UserRights user;
  int volume_file = 0, activities_file = 0, codes_file = 0;
  bytes::Bytes contact;
  std::function<void()> contact_menu;  // the contact screen's F9 menu
  int follow_up_rule = 0;
};

// Answers the key that ended it: F3 (back to the contact's page 1), F4 (to page 2) or Esc.
terminal::Key activity_screen(const ActivityScreenSetup& setup);

// F5 of the contact screen: the activity screen for the contact shown, then the contact again.
void activities_of_contact(ContactScreen& contact);

}  // namespace records::activities
