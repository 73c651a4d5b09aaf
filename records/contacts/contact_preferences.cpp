// Preferences of the contact screen; see contact_preferences.h.
#include "records/contacts/contact_preferences.h"

namespace records {
namespace {

// Maps the style, dialling and numbering preferences onto zero-based elements of the session's
// database switches, so switch 1 is element 0, and keeps the other preferences in one object that
// lasts until the process ends.
constexpr std::size_t kDiallingSwitch = 0;
constexpr std::size_t kFormalSwitch = 1;
constexpr std::size_t kAutomaticNumbersSwitch = 2;

}  // namespace

ContactPreferences& contact_preferences() {
  static ContactPreferences preferences;
  return preferences;
}

SalutationStyle salutation_style(const core::SessionState& s) {
  // A nonzero switch of whatever value reads as formal, while the setter stores just 1 or 0.
  return s.database_switches[kFormalSwitch] != 0 ? SalutationStyle::formal : SalutationStyle::informal;
}
void set_salutation_style(core::SessionState& s, SalutationStyle style) {
  s.database_switches[kFormalSwitch] = style == SalutationStyle::formal ? 1 : 0;
}
bool dialling_enabled(const core::SessionState& s) { return s.database_switches[kDiallingSwitch] != 0; }
void set_dialling(core::SessionState& s, bool on) { s.database_switches[kDiallingSwitch] = on ? 1 : 0; }
bool automatic_numbers_only(const core::SessionState& s) { return s.database_switches[kAutomaticNumbersSwitch] != 0; }

}  // namespace records
