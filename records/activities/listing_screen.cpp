// The activity listing's screen; see listing_screen.h.
#include "records/activities/listing_screen.h"

#include <algorithm>
#include <optional>

#include "layouts/activity.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/activities/activity_print.h"
#include "screen/editor/text_entry.h"
#include "screen/output/field_formats.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"
#include "screen/windows/help_pages.h"

namespace records::activities {

namespace {

namespace a = activity_rec;
namespace k = terminal;

constexpr int kMsgNothingToList = 21;
constexpr int kMsgBuilding = 119;
constexpr int kMsgOrder = 128, kMsgOrder2 = 129, kMsgFilter = 130, kMsgFilter2 = 131;
constexpr int kMsgConfirmDelete = 487;
constexpr int kMsgKeys = 488, kMsgKeys2 = 489;
constexpr int kMsgCompanyKeys = 552, kMsgCompanyKeys2 = 553;
constexpr int kMsgNotAvailable = 930;
constexpr int kMsgWorkFile = 9999;
constexpr k::Key kAltF2 = k::function_key(2, k::Shift::kAlt);

void clear_message_rows() {
  screen::Context& ui = screen::ui();
  ui.cells->clear({22, 1, 2, 78}, ui.colours.fill());
}

void show_two(int first, int second) {
  clear_message_rows();
  screen::Context& ui = screen::ui();
  const std::uint8_t attr = ui.colours.on_fill(ui.colours.message);
  screen::show_message_at(22, 2, attr, first);
  screen::show_message_at(23, 2, attr, second);
}

// Asks the order and the filter; false when either is cancelled.
bool ask_options(ListingOptions& options) {
  show_two(kMsgOrder, kMsgOrder2);
  const k::Key order = screen::wait_key(23, 2 + static_cast<int>(screen::message_text(kMsgOrder2).size()));
  if (order == k::kEsc) return false;
  // Any key other than A, a or Esc means descending. The order is stored before the filter is
  // asked, so a cancel there leaves options half changed; run_listing passes a copy, which it then
  // drops.
  options.ascending = order == 'A' || order == 'a';
  show_two(kMsgFilter, kMsgFilter2);
  std::string filter(3, ' ');
  const int column = 3 + static_cast<int>(screen::message_text(kMsgFilter2).size());
  const k::Key ended = screen::enter_text(filter, 23, column, 3, 'A');
  clear_message_rows();
  if (ended == k::kEsc) return false;
  options.filter = bytes::trimmed(filter);
  return true;
}

void draw_title(ListingForm form) {
  screen::Context& ui = screen::ui();
  const std::string title = listing_title(form);
  std::string line(a::kCommentWidth, static_cast<char>(196));
  // Putting the title in place of as many characters keeps the line's length. The title must not
  // be longer than the line, since the subtraction is unsigned. A title of 20 starts at (78 - 20)
  // / 2 = 29.
  line.replace((line.size() - title.size()) / 2, title.size(), title);
  ui.cells->write_text(kListingTitleRow, 1, line, ui.colours.on_fill(ui.colours.frame));
}

// Shows a window of kListingRows entries of the work file and acts on the keys. Entries are added
// to the work file as the view asks for them, so a long listing can open before it is built to its
// end. The cursor is a line, while print, open, complete and delete work on the activity that line
// belongs to, found through activity_run().
class ListingView {
 public:
  ListingView(const ListingContext& context, ListingWorkFile& work, ActivityListing& listing)
      : ctx_(context), work_(work), listing_(listing) {}

  ListingChoice run();

 private:
  bool company() const { return ctx_.of == ListingOf::kCompany; }
  // The keys only one kind of listing has; nullopt when the key leaves the listing open.
  std::optional<ListingChoice> contact_key(k::Key key);
  std::optional<ListingChoice> company_key(k::Key key);
  // The contact of the activity under the cursor, and its record for a print.
  std::string current_contact();
  std::vector<std::uint8_t> current_contact_record();
  // Entries are read through here rather than from work_ directly, so that those not built yet are
  // built first, with a batch beyond the one asked for. False means there is no such entry even
  // after that.
  bool entry(std::size_t index, ListingEntry& e) {
    if (index >= work_.size() && !listing_.complete()) (void)listing_.fill_to(index + kBatchLines);
    return work_.read(index, e);
  }
  std::size_t lines() {
    return work_.size();
  }
  void draw();
  void move_to(std::size_t line);
  void next_activity(bool forward);
  // The run of entries of the activity under the cursor (its separator not included).
  std::pair<std::size_t, std::size_t> activity_run();
  bool current_activity(Activity& act);
  void complete();
  void remove();

  const ListingContext& ctx_;
  ListingWorkFile& work_;
  ActivityListing& listing_;
  std::size_t top_ = 0, cursor_ = 0;
};

void ListingView::draw() {
  screen::Context& ui = screen::ui();
  for (int r = 0; r < kListingRows; ++r) {
    const std::size_t index = top_ + static_cast<std::size_t>(r);
    ListingEntry e;
    const bool have = entry(index, e);
    const std::uint8_t attr = index == cursor_ ? static_cast<std::uint8_t>(ui.colours.on_fill(ui.colours.highlight) | 0x70)
                                               : ui.colours.on_fill(ui.colours.normal);
    ui.cells->clear({kListingFirstRow + r, 1, 1, 78}, ui.colours.fill());
    if (have) ui.cells->write_text(kListingFirstRow + r, 1, bytes::padded(e.text, 78), attr);
  }
}

// A line past the end is brought back to the last one. The rest of the listing has to be built for
// that, as its length is unknown until then. Afterwards the window follows, so that top_ <=
// cursor_ < top_ + kListingRows.
void ListingView::move_to(std::size_t line) {
  ListingEntry e;
  if (!entry(line, e)) {
    while (!listing_.complete()) (void)listing_.fill_to(work_.size() + kBatchLines);
    line = lines() == 0 ? 0 : std::min(line, lines() - 1);
  }
  cursor_ = line;
  if (cursor_ < top_) top_ = cursor_;
  if (cursor_ >= top_ + kListingRows) top_ = cursor_ + 1 - kListingRows;
}

void ListingView::next_activity(bool forward) {
  // An activity of a company's listing begins with the line of its contact.
  const LineKind first = company() ? LineKind::kContact : LineKind::kActivity;
  ListingEntry e;
  std::size_t at = cursor_;
  if (forward) {
    while (entry(++at, e))
      if (e.kind == first) return move_to(at);
  } else {
    while (at > 0 && entry(at, e) && e.kind != first) --at;  // this activity's start
    while (at > 0)
      if (entry(--at, e) && e.kind == first) return move_to(at);
  }
}

std::pair<std::size_t, std::size_t> ListingView::activity_run() {
  ListingEntry here;
  if (!entry(cursor_, here) || here.kind == LineKind::kEnd || here.kind == LineKind::kSeparator) return {0, 0};
  std::size_t first = cursor_, last = cursor_;
  ListingEntry e;
  while (first > 0 && entry(first - 1, e) && e.kind != LineKind::kSeparator) --first;
  while (entry(last + 1, e) && e.kind != LineKind::kSeparator && e.kind != LineKind::kEnd) ++last;
  return {first, last - first + 1};
}

// In a company's listing the number comes from the entry; otherwise it is that of the one contact
// in the context. It is empty when no activity is under the cursor.
std::string ListingView::current_contact() {
  auto [first, count] = activity_run();
  ListingEntry e;
  if (count == 0 || !entry(first, e)) return {};
  return company() ? e.contact : std::string(bytes::raw_text(ctx_.contact, contact_rec::number));
}

// Builds the activity's key from the entry and reads the record anew, so an action works on what
// the file holds now and not on the text shown. A failed read gives false, as does a cursor
// outside an activity.
bool ListingView::current_activity(Activity& act) {
  auto [first, count] = activity_run();
  ListingEntry e;
  if (count == 0 || !entry(first, e)) return false;
  const std::string key = activity_key(current_contact(), e.date, e.sequence);
  return read_activity(ctx_.activities_file, key, act) == 0;
}

std::vector<std::uint8_t> ListingView::current_contact_record() {
  if (company() && ctx_.contact_record) return ctx_.contact_record(current_contact());
  return {ctx_.contact.begin(), ctx_.contact.end()};
}

void ListingView::complete() {
  Activity act;
  if (!ctx_.may_change || !current_activity(act)) return;
  bytes::set_text(act.bytes(), a::completed_on, ctx_.today);
  bytes::set_text(act.bytes(), a::completed_by, ctx_.user_rep);
  const SaveResult saved = save_activity({ctx_.activities_file, ctx_.contact, ctx_.today, false, true}, act);
  // The shown text changes after the file has: any other outcome returns with the line as it was.
  // kUnchanged is accepted too, and the completion line is then made again from act.
  if (saved.outcome != SaveOutcome::kWritten && saved.outcome != SaveOutcome::kUnchanged) return;
  auto [first, count] = activity_run();
  ListingEntry e;
  for (std::size_t i = first; i < first + count; ++i)
    if (entry(i, e) && e.kind == LineKind::kCompletion) {
      e.text = completion_line(act, ctx_.names);
      (void)work_.replace(i, e);
    }
}

void ListingView::remove() {
  Activity act;
  if (!ctx_.may_change || !ctx_.may_delete || !current_activity(act)) return;
  const std::string date = screen::show_date(bytes::raw_text(act.bytes(), a::date));
  const k::Key answer = screen::message_box(kMsgConfirmDelete, {screen::MessageArg(date)});
  if (answer != 'Y' && answer != 'y') return;
  // The order matters: the record goes first, then on_delete is called, then the lines leave the
  // work file. When the deletion fails, the activity stays listed.
  if (delete_activity(ctx_.activities_file, ctx_.contact, act) != 0) return;
  if (ctx_.on_delete) ctx_.on_delete();
  auto [first, count] = activity_run();
  // The separator goes with it: the one before, or for the first activity the one after.
  ListingEntry e;
  if (first > 0) {
    --first;
    ++count;
  } else if (entry(first + count, e) && e.kind == LineKind::kSeparator) {
    ++count;
  }
  (void)work_.erase(first, count);
  move_to(first);
}

std::optional<ListingChoice> ListingView::contact_key(k::Key key) {
  switch (key) {
    case k::kEnter: case 'S': case 's': {
      auto [first, count] = activity_run();
      ListingEntry e;
      if (count > 0 && entry(first, e)) return ListingChoice{ListingChoice::Kind::kOpen, e.date, e.sequence, key, {}};
      break;
    }
    case 'A': case 'a': case k::kF5: return ListingChoice{ListingChoice::Kind::kAdd, {}, 0, key, {}};
    case 'C': case 'c': case kAltF2: complete(); break;
    case 'D': case 'd': case k::kF2: remove(); break;
    case k::kF1: (void)screen::show_help("FK-327"); break;
    default: break;
  }
  return std::nullopt;
}

std::optional<ListingChoice> ListingView::company_key(k::Key key) {
  switch (key) {
    case k::kEnter: move_to(cursor_ + 1); break;
    case 'C': case 'c': {
      // There is nothing to go to for an activity whose contact is not on file.
      std::string contact = current_contact();
      // In the company listing contact_of reads the contact again at this moment; without that
      // callback any number found is accepted.
      if (!contact.empty() && (!ctx_.company.contact_of || ctx_.company.contact_of(contact).on_file))
        return ListingChoice{ListingChoice::Kind::kContact, {}, 0, key, std::move(contact)};
      break;
    }
    case 'F': case 'f': return ListingChoice{ListingChoice::Kind::kRerun, {}, 0, key, {}};
    case k::kF1: (void)screen::show_help("FK-328"); break;
    default: break;
  }
  return std::nullopt;
}

// Each pass draws first, which also builds the entries on view, then waits for one key. The cases
// here serve both kinds of listing and skip the dispatch at the end; keys they do not take go to
// company_key or contact_key, whose answer, if there is one, ends the view.
ListingChoice ListingView::run() {
  for (;;) {
    draw();
    if (company())
      show_two(kMsgCompanyKeys, kMsgCompanyKeys2);
    else
      show_two(kMsgKeys, kMsgKeys2);
    const k::Key key = screen::wait_key(kListingFirstRow + static_cast<int>(cursor_ - top_), 1);
    switch (key) {
      case k::kUp: if (cursor_ > 0) move_to(cursor_ - 1); continue;
      case k::kDown: move_to(cursor_ + 1); continue;
      case k::kPgUp: move_to(cursor_ >= kListingRows ? cursor_ - kListingRows : 0); top_ = cursor_; continue;
      case k::kPgDn: move_to(cursor_ + kListingRows); continue;
      case k::kHome: move_to(0); continue;
      // The largest std::size_t lies past the end of the listing, so move_to stops at the last
      // entry.
      case k::kEnd: move_to(static_cast<std::size_t>(-1)); continue;
      case k::kTab: case 'N': case 'n': next_activity(true); continue;
      case k::kShiftTab: next_activity(false); continue;
      case 'P': case 'p': {
        Activity act;
        if (current_activity(act)) (void)choose_and_print_activity(current_contact_record(), act, ctx_.names);
        continue;
      }
      case k::kEsc: case k::kF3: case k::kF4: case k::kF10: return {ListingChoice::Kind::kClosed, {}, 0, key, {}};
      case k::kAltV: case k::kF8: (void)screen::message_box(kMsgNotAvailable); continue;
      default: break;
    }
    if (std::optional<ListingChoice> choice = company() ? company_key(key) : contact_key(key)) return *choice;
  }
}

}  // namespace

// The options are local here, so what the user answers at the prompts lasts for this one run.
ListingChoice run_listing(const ListingContext& ctx, ListingForm form, bool prompts) {
  ListingOptions options;
  options.form = form;
  return run_listing(ctx, options, prompts);
}

ListingChoice run_listing(const ListingContext& ctx, ListingOptions& given, bool prompts) {
  ListingOptions options = given;
  options.show_private = ctx.may_change;
  if (prompts && !ask_options(options)) return {ListingChoice::Kind::kCancelled, {}, 0, k::kEsc, {}};
  // given changes once the prompts are past, so a cancel leaves the caller's options as they were
  // and a later run can repeat them. show_private follows may_change on each run, whatever the
  // caller passed.
  given = options;
  clear_message_rows();
  screen::Context& ui = screen::ui();
  screen::show_message_at(22, 2, ui.colours.on_fill(ui.colours.message), kMsgBuilding);
  draw_title(options.form);
  // work is declared before listing and view, which both use it: locals are destroyed in reverse
  // order, so the work file outlasts them.
  ListingWorkFile work(ctx.of);
  if (!work.create()) {
    (void)screen::message_box(kMsgWorkFile, {screen::MessageArg(2), screen::MessageArg(kWorkFileBase)});
    return {ListingChoice::Kind::kNothing, {}, 0, k::kEsc, {}};
  }
  std::optional<ActivityListing> listing;
  if (ctx.of == ListingOf::kCompany)
    listing.emplace(ctx.activities_file, ctx.company, options, ctx.names, work);
  else
    listing.emplace(ctx.activities_file, std::string(bytes::raw_text(ctx.contact, contact_rec::number)), options,
                    ctx.names, work);
  // Builds the first screen and one batch more; entry() asks for the rest as the cursor moves on.
  // A failure here gives the caller the same answer as a listing with no activities.
  if (listing->fill_to(kListingRows + kBatchLines) != 0) return {ListingChoice::Kind::kNothing, {}, 0, k::kEsc, {}};
  if (listing->activities_listed() == 0) {
    clear_message_rows();
    // At the activity screen's entry the empty screen says it; a company has nothing else to show.
    if (prompts || ctx.of == ListingOf::kCompany) (void)screen::message_box(kMsgNothingToList);
    return {ListingChoice::Kind::kNothing, {}, 0, k::kEsc, {}};
  }
  ListingView view(ctx, work, *listing);
  ListingChoice choice = view.run();
  clear_message_rows();
  return choice;
}

}  // namespace records::activities
