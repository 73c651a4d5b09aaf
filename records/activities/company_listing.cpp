// The activity listing of a company; see company_listing.h.
#include "records/activities/company_listing.h"

#include "screen/output/messages.h"

namespace records::activities {

namespace {
constexpr int kMsgNotAvailable = 930;
}

// Not built yet: the company screen's F5 says that the function is not available.
CompanyListingResult company_activity_listing(core::SessionState&, bytes::ConstBytes) {
  screen::message_box(kMsgNotAvailable);
  return {};
}

}  // namespace records::activities
