// The message of a function that is not available (see session_functions.h).
#include "core/session_functions.h"

#include "screen/messages.h"

namespace core {

void show_not_available() { screen::message_box(kMsgNotAvailable); }

}  // namespace core
