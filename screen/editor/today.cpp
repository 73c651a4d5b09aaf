// Today's date by the session's clock; see today.h.
#include "screen/editor/today.h"

#include "platform/terminal/clock.h"
#include "screen/output/screen_context.h"

namespace screen {

Date session_today() {
  const terminal::Clock* clock = ui().clock;
  return clock != nullptr ? today(*clock) : today(terminal::SystemClock());
}

}  // namespace screen
