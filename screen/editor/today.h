// Today's date by the session's clock (the system clock when the screen context has none), for
// the entry routines and defaults that resolve dates relative to today.
#pragma once

#include "screen/editor/date_rules.h"

namespace screen {

Date session_today();

}  // namespace screen
