// The contact screen's preferences for the session: salutation style, dialling, modem port,
// follow-up rule and the logging of letters as activities.
//
// The salutation style and dialling are the database switches the session carries (switch 2
// "formal salutation", switch 1 "dialling on"; switch 3 is "automatic record numbers only"), so
// they travel in the hand-off file with the rest of the session. The port, the follow-up rule and
// the letter logging have no place there: they are kept here for the rest of the run.
#pragma once

#include "core/session/session_state.h"
#include "records/contacts/salutation.h"

namespace records {

struct ContactPreferences {
  char modem_port = '1';    // '1' or '2'
  char follow_up_rule = '0';
  bool log_letters = true;
};

// The preferences of this run.
ContactPreferences& contact_preferences();

SalutationStyle salutation_style(const core::SessionState& session);
void set_salutation_style(core::SessionState& session, SalutationStyle style);
bool dialling_enabled(const core::SessionState& session);
void set_dialling(core::SessionState& session, bool on);
bool automatic_numbers_only(const core::SessionState& session);

}  // namespace records
