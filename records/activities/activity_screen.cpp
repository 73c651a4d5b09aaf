// The activity screen; see activity_screen.h.
#include "records/activities/activity_screen.h"

#include <memory>
#include <vector>

#include "core/menus/menu_frames.h"
#include "layouts/activity.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/activities/activity_lines.h"
#include "records/activities/activity_print.h"
#include "records/activities/activity_store.h"
#include "records/activities/comment_editor.h"
#include "records/activities/listing_screen.h"
#include "records/contacts/contact_forms.h"
#include "records/contacts/contact_preferences.h"
#include "records/contacts/contact_screen_state.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_navigation.h"
#include "screen/editor/form_values.h"
#include "screen/editor/today.h"
#include "screen/output/messages.h"
#include "screen/output/screen_context.h"
#include "screen/output/wait_key.h"
#include "screen/windows/help_pages.h"

namespace records::activities {

namespace {

namespace a = activity_rec;
namespace c = contact_rec;
namespace k = terminal;
using terminal::Key;

constexpr std::string_view kTitle = "Activities";
constexpr std::string_view kFormCode = "04";
constexpr int kMsgConfirmDelete = 82;
constexpr int kMsgSaving = 120;
constexpr int kMsgCodeNeeded = 132;
constexpr int kMsgNoMore = 135;
constexpr int kMsgPrivate = 136;
constexpr int kMsgConfirmDiscard = 137;
constexpr int kMsgLastLine = 163;
constexpr int kMsgNoRoom = 164;
constexpr int kMsgNotAvailable = 930;

// Field numbers of the form. The date is edited by itself while no activity is open; an open
// activity moves between the code and the last field.
constexpr int kDateField = 5, kCodeField = 6, kFollowUpCodeField = 9, kCompletedOnField = 11,
              kLastField = 12;
constexpr int kCommentRow = 10;
constexpr Key kAltF2 = k::function_key(2, k::Shift::kAlt);
constexpr Key kCtrlF7 = k::function_key(7, k::Shift::kCtrl);
constexpr Key kAltF7 = k::function_key(7, k::Shift::kAlt);

bool yes(Key key) { return key == 'Y' || key == 'y'; }

// The screen is in one of two states. With open_ false, date_field runs and its key or date opens,
// starts, lists or browses activities; with open_ true, open_activity edits the fields and the
// comment until an action closes the activity. run switches between them by looking at open_ after
// each step. Both edit act_ in place, and save is the gate before act_ is replaced, except where
// the user discards or deletes it.
class ActivityScreen {
 public:
  // The setup is held by reference and must outlive the screen. The code names and today's date
  // are taken once, so a code's description already read stays the same while the screen is up.
  explicit ActivityScreen(const ActivityScreenSetup& setup)
      : s_(setup), act_(blank_activity()), names_(code_names_from_file(setup.codes_file)) {
    today_ = screen::stored_date(screen::session_today());
  }

  Key run();

 private:
  // These refer to act_ itself, so what a field editor enters is in the activity at once and needs
  // no copying back.
  screen::RecordPointers records() { return {act_.bytes(), s_.contact, {}, {}}; }
  bool may_change() const { return may_change_contact_; }
  // The user's first three characters, trimmed; when they are blank or "NNN", the contact's own
  // rep code stands in.
  std::string user_rep() const {
    const std::string rep = bytes::trimmed(s_.user.rep.substr(0, 3));
    if (rep == "NNN" || rep.empty()) return std::string(bytes::raw_text(s_.contact, c::rep_code));
    return rep;
  }
  std::string contact_number() const { return std::string(bytes::raw_text(s_.contact, c::number)); }

  void draw();
  void draw_comment(std::size_t top);
  void set_labels();
  void clear_activity();
  void start_new(bool copy, std::string_view date);
  bool read_by_key(const std::string& key, bool message_if_private);
  bool save();
  void remove();
  void browse(bool older);
  Key date_field();
  Key open_activity(int& current);
  CommentEditor::Exit comment(Key& key);
  // Answers true when the screen closes with key.
  bool act_on(Key key, int& current);
  void listing(ListingForm form, bool prompts);
  Key finish(Key key);

  const ActivityScreenSetup& s_;
  Activity act_;
  CodeNames names_;
  std::string today_;
  std::vector<std::uint8_t> form_;
  // is_new_ goes with open_: the activity has its key but has not been saved yet. deleted_ stays
  // set once a deletion succeeds, here or in a listing, because finish needs it at the very end.
  bool open_ = false, is_new_ = false, deleted_ = false, closing_ = false;
  bool may_change_contact_ = true;
  VisitEnd end_;
  std::size_t comment_top_ = 0;
};

void ActivityScreen::set_labels() {
  screen::Form& form = screen::form_buffer();
  if (open_) {
    form.set_label(2, "Delete");
    form.set_label(6, "Copy        ");
  } else {
    form.set_label(2, "");
    // With nothing open, F6 starts a new activity just as F5 does in date_field, so it carries the
    // same label; there is nothing to copy or delete yet.
    form.set_label(6, std::string(form.label(5)));
  }
  screen::draw_form_key_line();
}

// top + kWindowLines must not pass the end of the comment; the value comes from the editor or is
// 0.
void ActivityScreen::draw_comment(std::size_t top) {
  screen::Context& ui = screen::ui();
  for (std::size_t i = 0; i < kWindowLines; ++i)
    ui.cells->write_text(kCommentRow + static_cast<int>(i), 1, act_.comment[top + i], ui.colours.on_fill(ui.colours.normal));
}

void ActivityScreen::draw() {
  core::draw_record_frame(*s_.session, kTitle);
  // The form buffer is shared, and comment() changes its labels, so the form is loaded afresh on
  // each draw. set_labels must follow, or the load would undo it.
  load_into_form_buffer(form_);
  screen::draw_form();
  set_labels();
  screen::show_values(0, screen::kToLastField, records());
  draw_comment(comment_top_);
}

// Back to the date field: the contact number is put in again because the keys are built from it,
// and open_ false makes open_activity return to run. Unsaved changes are lost, so callers save
// first unless a discard is meant.
void ActivityScreen::clear_activity() {
  const std::string number = contact_number();
  act_ = blank_activity();
  bytes::set_text(act_.bytes(), a::contact, number);
  bytes::set_text(act_.bytes(), a::date, "");
  open_ = is_new_ = false;
  comment_top_ = 0;
  draw();
}

// A copy keeps the code, amount, rep, follow-up, completion and comment of the activity on the
// screen and changes its date and sequence. Nothing is written here; the activity reaches the file
// with the first save.
void ActivityScreen::start_new(bool copy, std::string_view date) {
  if (!copy) clear_after_date(act_);
  bytes::set_text(act_.bytes(), a::contact, contact_number());
  bytes::set_text(act_.bytes(), a::date, date.empty() ? std::string_view(today_) : date);
  // Contact, date and a zero sequence are set before a free sequence is sought, since together
  // they form the key being looked for.
  act_.head[a::kSequence] = 0;
  if (take_free_sequence(s_.activities_file, act_) != 0) {
    (void)screen::message_box(kMsgNoRoom);
    // No sequence to be had: act_ is already partly changed by now, so it is dropped rather than
    // left open.
    clear_activity();
    return;
  }
  if (!copy) {
    bytes::set_text(act_.bytes(), a::rep, user_rep());
    bytes::set_text(act_.bytes(), a::completed_on, "");
    bytes::set_text(act_.bytes(), a::completed_by, "");
  }
  open_ = is_new_ = true;
  comment_top_ = 0;
  draw();
}

// False means that no activity could be read, and date_field then starts a new one. A private
// activity that may not be shown therefore answers true although it is not opened; otherwise a new
// activity would be started on its date.
bool ActivityScreen::read_by_key(const std::string& key, bool message_if_private) {
  Activity found;
  if (read_activity(s_.activities_file, key, found) != 0) return false;
  if (is_private(found) && !may_change()) {
    if (message_if_private) (void)screen::message_box(kMsgPrivate);
    return true;
  }
  // The activity is read into found first, so act_ is untouched when the read fails or the
  // activity is refused.
  act_ = found;
  open_ = true;
  is_new_ = false;
  comment_top_ = 0;
  draw();
  return true;
}

// True means the caller may go on to leave or replace the activity, not that something was
// written: nothing open, nothing to save and no right to change also answer true. On false the
// activity must stay on the screen.
bool ActivityScreen::save() {
  if (!open_) return true;
  screen::Context& ui = screen::ui();
  const SaveRequest request{s_.activities_file, s_.contact, today_, is_new_, may_change()};
  // The message appears just when there is something to save and a code to save it with, so it
  // does not flash up before a refusal. Drawing the key line afterwards takes it away.
  if (!nothing_to_save(act_) && !bytes::blank_or_nul(bytes::raw_text(act_.bytes(), a::code)))
    screen::show_message_at(22, 2, ui.colours.on_fill(ui.colours.message), kMsgSaving);
  const SaveResult result = save_activity(request, act_);
  screen::draw_form_key_line();
  switch (result.outcome) {
    case SaveOutcome::kNeedsCode:
      (void)screen::message_box(kMsgCodeNeeded);
      return false;
    case SaveOutcome::kFailed:
      if (result.status == kNoFreeSequence || result.status == 22) (void)screen::message_box(kMsgNoRoom);
      return false;
    case SaveOutcome::kWritten:
    case SaveOutcome::kUnchanged:
      // An unchanged activity is noted as well as a written one; finish passes it on for the
      // contact's summary.
      end_.last_saved = act_;
      is_new_ = false;
      set_labels();
      return true;
    case SaveOutcome::kNotAllowed:
    case SaveOutcome::kNothing:
      return true;
  }
  return true;
}

void ActivityScreen::remove() {
  // A new activity is not in the file yet, so there is nothing to delete; Esc discards it.
  if (!open_ || is_new_ || bytes::blank_or_nul(bytes::raw_text(act_.bytes(), a::date)) || !may_change()) return;
  if (!yes(screen::message_box(kMsgConfirmDelete))) return;
  if (delete_activity(s_.activities_file, s_.contact, act_) != 0) return;
  // Set after the deletion has succeeded. It makes finish recompute the summary even when the user
  // leaves with Esc.
  deleted_ = true;
  clear_activity();
}

// Finds the next activity in the given direction, then opens it with read_by_key. The current one
// is saved first, and a refused save keeps it on the screen.
void ActivityScreen::browse(bool older) {
  if (!save()) return;
  const bool dated = !bytes::blank_or_nul(bytes::raw_text(act_.bytes(), a::date));
  // From the date field, act_ holds the typed date and sequence 0, so browsing goes on from that
  // date. With no date the key is empty and the reading starts at the first activity in that
  // direction.
  const std::string after = dated ? activity_key(act_) : std::string();
  std::string next;
  const recmgr::Status status = read_contact_activities(
      s_.activities_file, contact_number(), older,
      [&](const Activity& found) {
        // True reads on past a private activity; the first one that may be shown ends the search
        // with false.
        if (is_private(found) && !may_change()) return true;
        next = activity_key(found);
        return false;
      },
      after);
  if (status != 0) return;
  if (next.empty()) {
    (void)screen::message_box(kMsgNoMore);
    return;
  }
  (void)read_by_key(next, false);
}

void ActivityScreen::listing(ListingForm form, bool prompts) {
  ListingContext ctx;
  ctx.activities_file = s_.activities_file;
  ctx.contact = s_.contact;
  ctx.today = today_;
  ctx.user_rep = user_rep();
  ctx.may_change = may_change();
  ctx.may_delete = may_delete(s_.user);
  ctx.names = names_;
  // A deletion made inside the listing must count at finish like one made here.
  ctx.on_delete = [this] { deleted_ = true; };
  const ListingChoice choice = run_listing(ctx, form, prompts);
  // The listing has covered the screen. Drawing comes before the choice because a chosen activity
  // that cannot be read or is private draws nothing itself.
  draw();
  if (choice.kind == ListingChoice::Kind::kOpen)
    (void)read_by_key(activity_key(contact_number(), choice.date, choice.sequence), true);
  else if (choice.kind == ListingChoice::Kind::kAdd)
    start_new(false, "");
}

// Runs the comment editor until a key leaves it. That key goes back through key, so open_activity
// can act on it as if a field had ended with it.
CommentEditor::Exit ActivityScreen::comment(Key& key) {
  screen::Context& ui = screen::ui();
  const std::uint8_t message = ui.colours.on_fill(ui.colours.message);
  const std::array<std::string_view, 10> labels{"Help        ", "Delete Line ", "Fill Line   ", "Insert Line ", "",
                                                "Para Format ", "",             "Dial Phone  ", "More F Keys ",
                                                "Save / Exit "};
  screen::Form& form = screen::form_buffer();
  const std::array<const char*, 10> help{"", "FK-079", "FK-080", "FK-081", "", "FK-082", "", "FK-017", "", ""};
  // These labels and help entries overwrite those in the shared form buffer; the draw at the end
  // loads the form again and so restores them.
  for (int n = 1; n <= 10; ++n) {
    form.set_label(n, labels[static_cast<std::size_t>(n - 1)]);
    form.set_key_help_id(n, help[static_cast<std::size_t>(n - 1)]);
  }
  screen::draw_form_key_line();
  CommentEditor editor(act_.comment);
  CommentEditor::Exit exit = CommentEditor::Exit::kNone;
  bool last_line_shown = false;
  for (;;) {
    draw_comment(editor.top());
    // Message 163 stands over the key line while the cursor is on the last line.
    if (editor.on_last_line() != last_line_shown) {
      last_line_shown = editor.on_last_line();
      if (last_line_shown) {
        ui.cells->clear({22, 1, 1, 78}, ui.colours.fill());
        screen::show_message_at(22, 2, message, kMsgLastLine);
      } else {
        screen::draw_form_key_line();
      }
    }
    key = screen::wait_key(kCommentRow + static_cast<int>(editor.line() - editor.top()),
                           1 + static_cast<int>(editor.column()));
    const CommentEditor::Answer answer = editor.press(key);
    if (answer.beep && ui.keys != nullptr) ui.keys->bell();
    // Help and dialling are dealt with here and stay in the editor; other exits end the loop.
    if (answer.exit == CommentEditor::Exit::kHelp) {
      (void)screen::show_help("FL-033");
      continue;
    }
    if (answer.exit == CommentEditor::Exit::kDial) {
      (void)screen::message_box(kMsgNotAvailable);
      continue;
    }
    if (answer.exit != CommentEditor::Exit::kNone) {
      exit = answer.exit;
      break;
    }
  }
  // Kept before drawing, so that the comment stays scrolled to where the user left it.
  comment_top_ = editor.top();
  draw();
  return exit;
}

// The keys that act on the screen, from a field or the comment; true when the screen closes.
bool ActivityScreen::act_on(Key key, int& current) {
  switch (key) {
    case k::kF10:
      // A refused save leaves the activity open with its text; the cases below follow the same
      // rule.
      if (save()) clear_activity();
      return false;
    case k::kF3:
    case k::kF4:
      return save();
    case k::kF5:
      // If no sequence is free, start_new closes the activity, and open_activity then returns to
      // the date field whatever current is.
      if (save()) start_new(false, "");
      current = kCodeField;
      return false;
    case k::kF6:
      if (save()) start_new(true, "");
      current = kCodeField;
      return false;
    case k::kF9:
      if (save()) {
        if (s_.contact_menu) s_.contact_menu();
        // The contact menu takes over the screen, so it is drawn again.
        draw();
      }
      return false;
    case k::kPgDn:
    case k::kPgUp:
      browse(key == k::kPgDn);
      current = kCodeField;
      return false;
    case k::kF2:
      remove();
      return false;
    case kAltF2:
      // The completion is filled in just when a follow-up date exists, but the activity is saved
      // and closed in either case.
      if (!bytes::blank_or_nul(bytes::raw_text(act_.bytes(), a::follow_up_date))) {
        bytes::set_text(act_.bytes(), a::completed_on, today_);
        bytes::set_text(act_.bytes(), a::completed_by, user_rep());
      }
      if (save()) clear_activity();
      return false;
    case k::kEsc: {
      // Esc again answers as Y does: a screen must unwind when every key reads as Esc (a
      // terminal gone), and two Escs are a plain wish to leave.
      const Key answer = screen::message_box(kMsgConfirmDiscard);
      // Discarding returns to the date field, not out of the screen; a further Esc there closes
      // it.
      if (yes(answer) || answer == k::kEsc) clear_activity();
      return false;
    }
    case k::kF8:
    case k::kAltV:
      (void)screen::message_box(kMsgNotAvailable);
      return false;
    default:
      return false;
  }
}

// Edits fields and comment until the activity is closed or the screen is to be left. kNoKey tells
// run to go on with the date field; another key closes the screen.
Key ActivityScreen::open_activity(int& current) {
  const screen::Form& form = screen::form_buffer();
  if (current < kCodeField || current > kLastField) current = kCodeField;
  for (;;) {
    // Checked on each round because an action such as F10 or a deletion may have closed the
    // activity.
    if (!open_) return k::kNoKey;
    const screen::FieldDescriptor field = form.field(current);
    Key key = screen::edit_field(field, records(), field.row(), field.column());
    // Down from the follow-up code or from the last row of fields goes on into the comment.
    if (key == k::kDown && (current == kFollowUpCodeField || current >= kCompletedOnField)) {
      const CommentEditor::Exit exit = comment(key);
      // The date cannot be edited in an open activity, so leaving the comment this way lands on
      // the code, the first field that can. Exits not handled here fall through with the key that
      // ended the comment.
      if (exit == CommentEditor::Exit::kToDate) {
        current = kCodeField;
        continue;
      }
      if (exit == CommentEditor::Exit::kToTop) {
        current = kLastField;
        continue;
      }
    }
    if (screen::is_move_key(key)) {
      current = screen::next_field(form, kCodeField, kLastField, current, key);
      continue;
    }
    if (key == k::kEsc || key == k::kF2 || screen::ends_entry(key, screen::ui().national)) {
      // The screen closes only after a good save; otherwise the user is put back into the same
      // field.
      if (key == k::kF3 || key == k::kF4) {
        if (save()) return key;
        continue;
      }
      if (act_on(key, current)) return key;
      continue;
    }
    // An ordinary end of entry goes to the next field, and from field 12 back to 6.
    current = current >= kLastField ? kCodeField : current + 1;
  }
}

// Asks for a date or a key while no activity is open. kNoKey means stay on the screen: run then
// looks at open_ to see whether this step opened an activity.
Key ActivityScreen::date_field() {
  const screen::FieldDescriptor field = screen::form_buffer().field(kDateField);
  // Emptied first, so that typed below is this entry and not the date left from the last round.
  bytes::set_text(act_.bytes(), a::date, "");
  screen::show_values(kDateField, kDateField, records());
  const Key key = screen::edit_field(field, records(), field.row(), field.column());
  const std::string typed(bytes::text(act_.bytes(), a::date));
  switch (key) {
    case k::kEsc:
    case k::kF3:
    case k::kF4:
      return key;
    case k::kF5:
    case k::kF6:
      // A date typed before F5 or F6 is used for the new activity; without one it gets today's.
      start_new(false, typed);
      break;
    case k::kF7:
      listing(ListingForm::kLong, true);
      break;
    case kCtrlF7:
      listing(ListingForm::kFollowUps, true);
      break;
    case kAltF7:
      listing(ListingForm::kShort, true);
      break;
    case k::kPgDn:
    case k::kPgUp:
      browse(key == k::kPgDn);
      break;
    case k::kF9:
      if (s_.contact_menu) s_.contact_menu();
      draw();
      break;
    case k::kF8:
      (void)screen::message_box(kMsgNotAvailable);
      break;
    default:
      // Looks for the day's activity with sequence 0, and if it cannot be read starts a new one on
      // that date. With nothing typed the field is simply asked for again.
      if (!typed.empty() && !read_by_key(activity_key(contact_number(), typed, 0), true)) start_new(false, typed);
      break;
  }
  return k::kNoKey;
}

Key ActivityScreen::finish(Key key) {
  const bool escaped = key == k::kEsc;
  // Leaving with Esc after no deletion skips the summary; any other way out recomputes it from the
  // activity file.
  if (!escaped || deleted_) {
    end_.escaped = escaped;
    screen::Context& ui = screen::ui();
    screen::show_message_at(22, 2, ui.colours.on_fill(ui.colours.message), kMsgSaving);
    (void)recompute_summary(s_.activities_file, s_.contact, s_.follow_up_rule, today_, end_);
    ui.cells->clear({22, 1, 1, 78}, ui.colours.fill());
  }
  return key;
}

// Checks the change right once for the whole visit and loads the form before anything is drawn. If
// the form cannot be read, it answers Esc without finish, as nothing has been done yet.
Key ActivityScreen::run() {
  may_change_contact_ = records::may_change(s_.user, bytes::raw_text(s_.contact, c::rep));
  if (read_volume_form(s_.volume_file, kFormCode, s_.session->database_name, form_) != 0) return k::kEsc;
  clear_activity();
  // The visit begins with the long listing, without prompts. It may open or start an activity,
  // which is why the loop looks at open_ before asking for a date.
  listing(ListingForm::kLong, false);
  for (;;) {
    if (open_) {
      int current = kCodeField;
      const Key key = open_activity(current);
      if (key != k::kNoKey) return finish(key);
      continue;
    }
    const Key key = date_field();
    if (key != k::kNoKey) return finish(key);
  }
}

}  // namespace

// The setup is used by reference until the screen closes, so it need only live as long as this
// call.
Key activity_screen(const ActivityScreenSetup& setup) {
  auto screen = std::make_unique<ActivityScreen>(setup);
  return screen->run();
}

void activities_of_contact(ContactScreen& contact) {
  ActivityScreenSetup setup;
  setup.session = &contact.session_;
  setup.user = contact.user_;
  setup.volume_file = contact.volume_;
  setup.activities_file = contact.activities_;
  setup.codes_file = contact.codes_;
  setup.contact = contact.working_;
  // Captures the contact screen by reference; it outlives the setup, which ends with this
  // function.
  setup.contact_menu = [&contact] { contact.more_functions(); };
  setup.follow_up_rule = follow_up_rule_number(contact_preferences().follow_up_rule);
  const Key key = activity_screen(setup);
  // F4 asks for the second page, other keys for the first. pages_ counts from 0, so pages_[1] is
  // page 2; when it is empty or has no fields, the first page is shown instead.
  contact.page_ = key == k::kF4 ? 2 : 1;
  if (contact.page_ == 2 && (contact.pages_[1].empty() || !form_has_fields(contact.pages_[1]))) contact.page_ = 1;
  // The activity screen has replaced the contact's frame and form, so the record is shown again.
  contact.show_record();
}

}  // namespace records::activities
