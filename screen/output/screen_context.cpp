/*
 * Keeps one function-local static context; install assigns over it, so references from ui() stay
 * valid.
 */
#include "screen/output/screen_context.h"

namespace screen {

namespace {
Context& the_context() {
  static Context context;
  return context;
}
}  // namespace

void install(const Context& context) { the_context() = context; }
Context& ui() { return the_context(); }

}  // namespace screen
