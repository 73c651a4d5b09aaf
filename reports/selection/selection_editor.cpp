// The editor of a selection block.
//
// The cursor is one of the two expression lines or one of the three columns (field, test, value)
// of a criterion row of the page shown. Each place is edited by the entry of its kind; the key
// that ends the entry then moves the cursor, turns the page or acts on the block.
#include "reports/selection/selection_editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "reports/selection/control_form.h"
#include "reports/selection/criterion_date.h"
#include "reports/selection/expression_check.h"
#include "reports/selection/selection_entry.h"
#include "reports/selection/selection_fields.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"
#include "reports/selection/value_display.h"
#include "screen/editor/field_editor.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/text_entry.h"
#include "screen/output/messages.h"
#include "screen/windows/help_pages.h"
#include "screen/output/screen_context.h"

namespace reports {
namespace {

using screen::FieldType;
using terminal::Key;

// Lets the user edit a selection block as a loop over one cursor number. Editor::run has
// edit_place open the entry for the cursor's place, the entry writes its result straight into the
// caller's SelectionBlock, and act turns the key that ended it into a move, a page turn or a
// change of the block. A test or value can be entered only once its criterion has a field number,
// and a finishing key is accepted only when the expression passes its check. edit_selection_block
// draws just the expression and the criterion rows, so draw_selection_form has to come first.
constexpr int kPages = 3;
constexpr int kFieldDigits = 3;
constexpr int kValueRoom = 78 - kCriterionValueColumn + 1;
// With more fields than this the field list asks first for the activity or the contact fields.
constexpr int kAskSourceAbove = 21;

bool is_number(int type) { return numeric_type(type); }

// Where the parts of a criterion row stand: the contact form, or the company form with its source.
struct RowLayout {
  // With three columns column() gives 0 to 2, so edit_source is not reached and this -1 is not
  // used as a screen column.
  int source = -1;  // no source column
  int field = kFieldColumn;
  int name = kNameColumn;
  int test = kCriterionTestColumn;
  int value = kCriterionValueColumn;
  int columns = 3;
};
// The company dictionary alone decides, as it does in company(), so both agree on whether a row
// has three places or four.
RowLayout row_layout(const SelectionEditorContext& context) {
  if (context.company_dictionary == nullptr) return {};
  return {kSourceColumn, kCompanyFieldColumn, kCompanyNameColumn, kCompanyTestColumn, kCompanyValueColumn, 4};
}

// The source names of the "Sources" list.
constexpr std::string_view kSourceNames[] = {"CONTACT ", "COMPANY ", "ACTIVITY"};
// In the order of kSourceNames: source_name and source_of pair the two by position, so a new
// source goes into both at the same place.
constexpr char kSourceCodes[] = {kSourceContact, kSourceCompany, kSourceActivity};
// The result is eight characters, blanks for an unknown code; edit_source copies it into a buffer
// of eight bytes, and criterion_line relies on the width.
std::string source_name(char source) {
  for (std::size_t i = 0; i < std::size(kSourceCodes); ++i)
    if (kSourceCodes[i] == source) return std::string(kSourceNames[i]);
  return std::string(8, ' ');
}
char source_of(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kSourceNames); ++i)
    if (bytes::trimmed(name) == bytes::trimmed(kSourceNames[i])) return kSourceCodes[i];
  return kSourceNone;
}

// A dictionary of the nine activity fields, so that the field list can show them like any other.
screen::Dictionary activity_dictionary() {
  // The nine fields (20 - 12 + 1) take slots 0 to 8, so the offset of slot 9 is the length of the
  // whole record.
  const std::size_t length = screen::dictionary_rec::field_offset(kLastActivityField - kFirstActivityField + 1);
  std::vector<std::uint8_t> rec(length, 0);
  bytes::put_u16(rec, 0, static_cast<std::uint16_t>(length));
  bytes::put_i16(rec, screen::dictionary_rec::kFieldCount,
                 static_cast<std::int16_t>(kLastActivityField - kFirstActivityField + 1));
  for (int n = kFirstActivityField; n <= kLastActivityField; ++n) {
    // activity_field has to know every number of the range, since its answer is used unchecked.
    // Field 14 goes into slot 14 - 12 = 2.
    const SelectionField f = *activity_field(n);
    auto def = bytes::Bytes(rec).subspan(screen::dictionary_rec::field_offset(n - kFirstActivityField),
                                         screen::dictionary_rec::kFieldSize);
    bytes::set_text(def, screen::field_def::name, f.name);
    def[screen::field_def::kType] = static_cast<std::uint8_t>(f.type);
    def[screen::field_def::kLength] = static_cast<std::uint8_t>(f.length);
    def[screen::field_def::kDecimals] = static_cast<std::uint8_t>(f.decimals);
    bytes::put_u16(def, screen::field_def::kValueOffset, static_cast<std::uint16_t>(f.offset - 2));
  }
  screen::Dictionary d;
  (void)d.load(rec);
  return d;
}

class Editor {
 public:
  Editor(const SelectionEditorContext& context, SelectionBlock& block)
      : context_(context), block_(block), layout_(row_layout(context)) {}

  // Esc leaves without a check, and the block keeps the entries made so far. F3, F10 and, where
  // the context allows it, F5 leave only with a valid expression. Other keys go to act, which does
  // nothing with those it does not know, so an entry that answers kNoKey is simply opened again.
  Key run() {
    draw_all();
    for (;;) {
      const Key k = edit_place();
      if (k == terminal::kEsc) return k;
      if (k == terminal::kF3 || k == terminal::kF10 || (k == terminal::kF5 && context_.f5_ends)) {
        // Repeated here because the block handed in may hold criteria whose field number was not
        // retyped; in a company database the user chooses the source, so it is left alone.
        if (!company()) block_.derive_contact_sources();
        if (auto fault = check_expression(block_.expression(), block_.defined())) {
          show_fault(*fault);
          continue;
        }
        return k;
      }
      act(k);
    }
  }

 private:
  bool company() const { return context_.company_dictionary != nullptr; }
  bool on_expression() const { return place_ < 2; }
  // In the contact form place 7 is row (7 - 2) / 3 = 1 and column 5 % 3 = 2, the value. In the
  // company form it is row 5 / 4 = 1 and column 5 % 4 - 1 = 0, the field number. Both count from
  // place 2, so they mean nothing on an expression line.
  int row_on_page() const { return (place_ - 2) / layout_.columns; }
  // 0 field, 1 test, 2 value; in a company database the source comes first as -1.
  int column() const { return (place_ - 2) % layout_.columns - (company() ? 1 : 0); }
  // The criterion's index in the whole block, 0 for "A"; block_ and pending_ both go by it, not by
  // the screen row.
  int index() const { return page_ * kCriteriaPerPage + row_on_page(); }
  int screen_row() const { return kFirstCriterionRow + row_on_page(); }
  // The last page holds only what is left of the criteria, which keeps index() from running past
  // "Z".
  int rows_on_page() const {
    return std::min(kCriteriaPerPage, selection_rec::kCriteria - page_ * kCriteriaPerPage);
  }
  // Six rows of three columns would end at 2 + 18 - 1 = 19.
  int last_place() const { return 2 + rows_on_page() * layout_.columns - 1; }

  // Empty when the stored number has no field; edit_test then treats the value as plain text, and
  // edit_value passes over it.
  std::optional<SelectionField> field_of(const Criterion& c) const {
    return selection_field(c.field, c.source, context_.dictionary, context_.company_dictionary);
  }

  void draw_all() {
    draw_expression();
    draw_criteria();
  }

  void draw_expression() {
    screen::Context& c = screen::ui();
    const std::string e = block_.expression();
    for (int line = 0; line < 2; ++line)
      c.cells->write_text(kExpressionRow + line, kExpressionColumn,
                          e.substr(static_cast<std::size_t>(line) * selection_rec::kExpressionLine,
                                   selection_rec::kExpressionLine),
                          c.colours.on_fill(c.colours.highlight));
  }

  void draw_criteria() {
    screen::Context& c = screen::ui();
    for (int r = 0; r < kCriteriaPerPage; ++r) {
      const int row = kFirstCriterionRow + r;
      // Wiped before the check for "Z", so a shorter last page keeps no rows of the page before;
      // this also removes the text shown for an invalid field.
      c.cells->clear({row, kLetterColumn, 1, 78 - kLetterColumn + 1}, c.colours.fill());
      const int i = page_ * kCriteriaPerPage + r;
      if (i >= selection_rec::kCriteria) continue;
      c.cells->write_text(row, kLetterColumn, std::string(1, criterion_letter(i)), c.colours.on_fill(c.colours.normal));
      c.cells->write_text(row, company() ? layout_.source : layout_.field, criterion_line(context_, block_.criterion(i)),
                          c.colours.on_fill(c.colours.highlight));
    }
  }

  void show_fault(const ExpressionFault& fault) {
    // This message takes the one character, not the word, and an empty word has no first character
    // to give.
    if (fault.message == kMsgBadCharacter && !fault.word.empty()) {
      screen::message_box(fault.message, {fault.word[0]});
    } else if (fault.message == kMsgUnbalanced) {
      screen::message_box(fault.message);
    } else {
      screen::message_box(fault.message, {fault.word});
    }
    // run goes on with the loop after a fault, so this puts the user on the first expression line
    // to correct it.
    place_ = 0;
  }

  Key edit_place() {
    if (on_expression()) return edit_expression_line(place_);
    switch (column()) {
      case -1: return edit_source();
      case 0: return edit_field_number();
      case 1: return edit_test();
      default: return edit_value();
    }
  }

  Key edit_expression_line(int line) {
    std::string e = block_.expression();
    std::string text = e.substr(static_cast<std::size_t>(line) * selection_rec::kExpressionLine,
                                selection_rec::kExpressionLine);
    Key k;
    for (;;) {
      // The text is declared outside the loop, so the entry reopened after the help starts from it
      // and not from the block.
      k = screen::enter_text(text, kExpressionRow + line, kExpressionColumn,
                             static_cast<int>(selection_rec::kExpressionLine), 'A');
      if (k != terminal::kF1) break;
      screen::show_help("FL-068");
    }
    // The text has to come back at full line length: a shorter first line would pull the second
    // one to the left.
    e.replace(static_cast<std::size_t>(line) * selection_rec::kExpressionLine, selection_rec::kExpressionLine, text);
    block_.set_expression(e);
    return k;
  }

  Key edit_field_number() {
    Criterion c = block_.criterion(index());
    screen::FieldSpec spec;
    spec.title = "Field Number";
    spec.help_id = "FL-036";
    spec.type = static_cast<int>(FieldType::zoned);
    spec.length = kFieldDigits;
    spec.width = kFieldDigits;
    const screen::Form form = entry_field(spec);
    char digits[8];
    // The clamp keeps the number to three characters, which is all that the buffer takes: -99 and
    // 999 just fit.
    std::snprintf(digits, sizeof digits, "%3d", c.defined() ? std::clamp(c.field, -99, 999) : 0);
    std::array<std::uint8_t, kFieldDigits> buffer{};
    for (int i = 0; i < kFieldDigits; ++i) buffer[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(digits[i]);
    // A new criterion shows an empty entry instead of 0; atoi reads the blanks as 0 again, so
    // leaving it empty counts as no change.
    if (!c.defined()) buffer.fill(' ');
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    Key k = screen::edit_field(form.field(0), records, screen_row(), layout_.field);
    int number = std::atoi(std::string(buffer.begin(), buffer.end()).c_str());
    if (k == terminal::kF7) {
      number = pick_field();
      if (number == 0) {
        draw_criteria();
        return terminal::kNoKey;
      }
      // A field picked from the list counts as typed and ended with Enter, so the cursor moves on
      // to the test.
      k = terminal::kEnter;
    }
    // The same number leaves test and value as they are; only a different field starts the
    // criterion afresh.
    if (number == c.field) {
      draw_criteria();
      return k;
    }
    // Empties the criterion where it stands; the following ones keep their letters, unlike with
    // F2.
    if (number == 0) {
      block_.set_criterion(index(), Criterion{});
      draw_criteria();
      return k;
    }
    const char source = company() ? (c.defined() ? c.source : pending_[static_cast<std::size_t>(index())]) : kSourceNone;
    const auto field = selection_field(number, source, context_.dictionary, context_.company_dictionary);
    // Contact and company fields are both numbered from kFirstDatabaseField, so in a company row a
    // number such as 21 says nothing without its source. Nothing is stored in this case, and the
    // reopened entry shows the old number.
    if (!field || (company() && source == kSourceNone)) {
      screen::Context& ui = screen::ui();
      ui.cells->write_text(screen_row(), layout_.name, kInvalidFieldText, ui.colours.on_fill(ui.colours.message));
      return terminal::kNoKey;  // the field is entered again
    }
    Criterion fresh;
    fresh.field = number;
    // Blank until edit_test reaches it and fills in the default for the field's type.
    fresh.test = "  ";
    fresh.source = source;
    // A number starts as zero bytes, which is the double 0.0, and a text as blanks. The old value
    // is not carried over, because its bytes would be read by the new field's type.
    if (!is_number(field->type)) fresh.value.fill(' ');
    block_.set_criterion(index(), fresh);
    // criterion_line looks the field up by its stored source, so the source must be in the block
    // before the redraw.
    if (!company()) block_.derive_contact_sources();
    draw_criteria();
    return k;
  }

  int pick_field() {
    const screen::Dictionary& contact = *context_.dictionary;
    bool activity = false;
    if (company()) {
      const char source = block_.criterion(index()).source;
      if (source == kSourceCompany)
        return screen::list_fields(*context_.company_dictionary, 0, context_.company_dictionary->field_count(),
                                   kFirstDatabaseField, context_.company_dictionary_file, false);
      activity = source == kSourceActivity;
      if (source == kSourceNone) return 0;
    } else if (contact.field_count() > kAskSourceAbove) {
      // Any key but A or C gives up; the 0 makes edit_field_number open its entry again.
      const Key answer = screen::message_box(kMsgActivityOrContact);
      if (answer == 'A' || answer == 'a') {
        activity = true;
      } else if (answer != 'C' && answer != 'c') {
        return 0;
      }
    }
    if (activity) {
      // list_fields works on a dictionary, so the activity fields are put into one made for the
      // purpose, and the choice is used as a report field number as it stands.
      const screen::Dictionary acts = activity_dictionary();
      return screen::list_fields(acts, 0, acts.field_count(), kFirstActivityField, context_.dictionary_file, false);
    }
    return screen::list_fields(contact, 0, contact.field_count(), kFirstDatabaseField, context_.dictionary_file,
                               false);
  }

  Key edit_test() {
    Criterion c = block_.criterion(index());
    // Enter without an entry moves the cursor on, and edit_value does the same, so Enter on an
    // empty field number ends on the next row.
    if (!c.defined()) return terminal::kEnter;
    const auto field = field_of(c);
    const int type = field ? field->type : static_cast<int>(FieldType::alpha);
    // The default is stored once the entry ends, even with Esc, unless another allowed test is
    // typed or the entry is emptied.
    if (bytes::trimmed_blank_or_nul(c.test).empty()) c.test = std::string(default_test(type));
    const screen::Form form = entry_field(test_field_spec(screen_row(), layout_.test));
    std::array<std::uint8_t, 2> buffer{static_cast<std::uint8_t>(c.test[0]), static_cast<std::uint8_t>(c.test[1])};
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    for (;;) {
      const Key k = screen::edit_field(form.field(0), records, screen_row(), layout_.test);
      const std::string typed(reinterpret_cast<const char*>(buffer.data()), 2);
      if (bytes::trimmed_blank_or_nul(typed).empty()) {
        // A test left empty takes the criterion away.
        block_.set_criterion(index(), Criterion{});
        draw_criteria();
        return k;
      }
      // A test that the field's type does not take keeps the entry open. Esc gets out all the
      // same, and the typed test is then dropped for the one in c.
      if (test_allowed(type, typed) || k == terminal::kEsc) {
        if (test_allowed(type, typed)) c.test = typed;
        block_.set_criterion(index(), c);
        return k;
      }
    }
  }

  Key edit_value() {
    Criterion c = block_.criterion(index());
    if (!c.defined()) return terminal::kEnter;
    const auto field = field_of(c);
    if (!field) return terminal::kEnter;
    Key k;
    if (field->type == static_cast<int>(FieldType::date)) {
      k = enter_criterion_date(bytes::Bytes(c.value).first(8), screen_row(), layout_.value);
      // The date entry ends on F1, so the help is shown here. act ignores the key, and the loop in
      // run opens the entry again with the value stored below.
      if (k == terminal::kF1) screen::show_help("FL-067");
    } else {
      screen::FieldSpec spec;
      spec.title = field->name;
      spec.help_id = "FL-067";
      if (is_number(field->type)) {
        // The value of every number is a double, integers included.
        spec.type = static_cast<int>(FieldType::numeric);
        spec.length = std::max(1, field->length);
        // For a numeric entry the width carries the decimals: the field's own, 2 for dollar and
        // percent, 0 for the rest.
        spec.width = field->type == static_cast<int>(FieldType::numeric) ? field->decimals
                     : (field->type == static_cast<int>(FieldType::dollar) ||
                        field->type == static_cast<int>(FieldType::percent))
                         ? 2
                         : 0;
      } else {
        // Held between 1 and the size of the value array, so the entry cannot write past it: a
        // field of 40 bytes is entered with 24.
        const int width = std::clamp(static_cast<int>(field->storage), 1, static_cast<int>(criterion_rec::kValueWidth));
        spec.type = field->type;
        // Coded types are entered as their plain text counterparts; a code list, where there is
        // one, is attached through spec.lookup below.
        if (spec.type == static_cast<int>(FieldType::coded)) spec.type = static_cast<int>(FieldType::alpha);
        if (spec.type == static_cast<int>(FieldType::coded_upper)) spec.type = static_cast<int>(FieldType::alpha_upper);
        if (field->comment) spec.type = static_cast<int>(FieldType::alpha);
        spec.width = width;
        spec.length = std::min(width, kValueRoom);
        // Phone and time keep their own entry type and go by the field's length instead of its
        // storage size.
        if (field->type == static_cast<int>(FieldType::phone) || field->type == static_cast<int>(FieldType::time)) {
          spec.type = field->type;
          spec.length = field->length;
          spec.width = field->length;
        }
        // Activity fields are not in a database dictionary, and the place worked out below would
        // not fit them: field 21 is place 0, but field 15 would give -6.
        if (field->record != RecordKind::activity) {
          const bool of_company = field->record == RecordKind::company;
          const screen::Dictionary& dictionary = of_company ? *context_.company_dictionary : *context_.dictionary;
          screen::FieldDefinition def = dictionary.field(field->number - kFirstDatabaseField);
          if (auto codes = code_table(of_company ? context_.company_dictionary_file : context_.dictionary_file,
                                      context_.code_file, def)) {
            spec.check_kind = screen::kCheckLookupNeverRefuses;
            spec.lookup = *codes;
          }
        }
      }
      const screen::Form form = entry_field(spec);
      const screen::RecordPointers records{bytes::Bytes(c.value), {}, {}, {}};
      k = screen::edit_field(form.field(0), records, screen_row(), layout_.value);
    }
    // c is a copy, so the entry reaches the block only here, whichever key ended it.
    block_.set_criterion(index(), c);
    draw_criteria();
    return k;
  }

  void act(Key k) {
    const int page_places = last_place();
    switch (k) {
      case terminal::kEnter:
      case terminal::kTab:
      case terminal::kRight:
        // Forward from the last place of a page leads to the first criterion place of the next
        // one, and from the end of the last page back to the first expression line.
        if (place_ < page_places) {
          ++place_;
        } else if (page_ + 1 < kPages) {
          turn(page_ + 1, 2);
        } else {
          place_ = 0;
        }
        break;
      case terminal::kLeft:
      case terminal::kShiftTab:
        // Going back leads from the first criterion place to the expression lines and stops there;
        // it does not turn to the page before.
        if (place_ > 0) --place_;
        break;
      case terminal::kUp:
        if (place_ == 1) {
          place_ = 0;
        } else if (!on_expression()) {
          // The first row leads to the second expression line; elsewhere the column stays, as from
          // place 9 to place 6 in the contact form.
          place_ = row_on_page() == 0 ? 1 : place_ - layout_.columns;
        }
        break;
      case terminal::kDown:
        if (on_expression()) {
          place_ = place_ == 0 ? 1 : 2;
        } else if (place_ + layout_.columns <= page_places) {
          // Keeps the column. On the last row of the page the cursor stays where it is, since only
          // PgDn and the forward keys turn the page.
          place_ += layout_.columns;
        }
        break;
      case terminal::kPgDn:
        // The cursor keeps its place, on an expression line too, so the criteria can be paged
        // through from there.
        if (page_ + 1 < kPages) turn(page_ + 1, place_);
        break;
      case terminal::kPgUp:
        if (page_ > 0) turn(page_ - 1, place_);
        break;
      case terminal::kHome: place_ = 0; break;
      case terminal::kF2:
        // On an expression line F2 empties the whole block, criteria on other pages included; on a
        // criterion it removes just that one.
        if (on_expression()) {
          block_.clear();
          draw_all();
        } else {
          block_.delete_criterion(index());
          draw_criteria();
        }
        break;
      case terminal::kF4:
        if (!on_expression()) {
          block_.insert_criterion(index());
          draw_criteria();
        }
        break;
      default: break;
    }
  }

  void turn(int page, int place) {
    page_ = page;
    // page_ is set first, because last_place() works from the page now shown and may be lower on
    // the last one.
    place_ = std::min(place, last_place());
    draw_criteria();
  }

  // The source column of a company database: a new source clears the criterion and keeps only
  // the source, which waits for a field number (a criterion without one is not defined, so the
  // source is held here until the number comes).
  Key edit_source() {
    Criterion c = block_.criterion(index());
    std::string text = source_name(c.defined() ? c.source : pending_[static_cast<std::size_t>(index())]);
    screen::FieldSpec spec;
    spec.title = "Source";
    spec.help_id = "FL-069";
    spec.type = static_cast<int>(FieldType::alpha_upper);
    spec.length = 8;
    spec.width = 8;
    spec.check_kind = screen::kCheckLookup;
    spec.lookup = codes_sys_lookup("I");
    const screen::Form form = entry_field(spec);
    std::array<std::uint8_t, 8> buffer{};
    std::copy(text.begin(), text.end(), buffer.begin());
    const screen::RecordPointers records{bytes::Bytes(buffer), {}, {}, {}};
    const Key k = screen::edit_field(form.field(0), records, screen_row(), layout_.source);
    const char source = source_of(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
    // A number can mean another field under another source, so the criterion cannot stay;
    // confirming the same source leaves it alone.
    if (c.defined() && source != c.source) {
      block_.set_criterion(index(), Criterion{});
      c = Criterion{};
    }
    // Set for a defined criterion as well, so if its number is then cleared to 0 the source is
    // still known for the next number.
    pending_[static_cast<std::size_t>(index())] = source;
    if (!c.defined()) {
      // Shown until a field number makes it a criterion.
      screen::Context& ui = screen::ui();
      ui.cells->write_text(screen_row(), layout_.source, source_name(source), ui.colours.on_fill(ui.colours.highlight));
    }
    return k;
  }

  const SelectionEditorContext& context_;
  // The caller's own block, changed entry by entry; a caller that wants the earlier state back
  // after Esc needs its own copy.
  SelectionBlock& block_;
  RowLayout layout_;
  std::array<char, selection_rec::kCriteria> pending_{};
  int page_ = 0;
  // 0 and 1 are the expression lines; from 2 on the places run row by row through the page. It
  // must stay within 0 to last_place() of the current page.
  int place_ = 0;
};

}  // namespace

void draw_selection_form(bool company_database) {
  (void)load_control_form(company_database ? "SELFLD" : "OPFM31");
  screen::draw_form();
}

std::string criterion_line(const SelectionEditorContext& context, const Criterion& criterion) {
  const RowLayout layout = row_layout(context);
  const bool company = context.company_dictionary != nullptr;
  // From the line's first column through column 78, so that a line written over another covers all
  // of it, blank or not.
  const std::size_t width = static_cast<std::size_t>(78 - (company ? layout.source : layout.field) + 1);
  if (!criterion.defined()) return std::string(width, ' ');
  const auto field = selection_field(criterion.field, criterion.source, context.dictionary, context.company_dictionary);
  char head[48];
  // The number takes 3 characters, the name 15 and the test 2, which puts the name at 4, the test
  // at 20 and the value at 26 from the field column. The entries open at the columns in RowLayout,
  // so the spacing here has to match those.
  std::snprintf(head, sizeof head, "%3d %-15.15s %2.2s    ", std::clamp(criterion.field, -99, 999),
                field ? field->name.c_str() : "", criterion.test.c_str());
  // The company form: the source, a blank, then the contact form's line (the field at 17).
  const std::string source = company ? source_name(criterion.source) + " " : std::string();
  std::string value;
  if (field) {
    // A criterion holds a number as a double whatever the field's own type, so it is shown as
    // numeric, with the same decimals that edit_value uses for the entry.
    const int type = is_number(field->type) ? static_cast<int>(FieldType::numeric) : field->type;
    const int decimals = field->type == static_cast<int>(FieldType::numeric) ? field->decimals
                         : (field->type == static_cast<int>(FieldType::dollar) ||
                            field->type == static_cast<int>(FieldType::percent))
                             ? 2
                             : 0;
    const std::size_t shown = field->type == static_cast<int>(FieldType::date)
                                  ? 10
                                  : std::min<std::size_t>(criterion_rec::kValueWidth,
                                                          std::max<std::size_t>(field->storage, 1));
    value = value_display(type, std::max(1, field->length), decimals, criterion.value, shown);
  }
  return bytes::padded(source + std::string(head) + value, width);
}

terminal::Key edit_selection_block(const SelectionEditorContext& context, SelectionBlock& block) {
  // The field list and the value entry use this dictionary unchecked, so without one the editor
  // ends at once as if Esc had been pressed.
  if (context.dictionary == nullptr) return terminal::kEsc;
  return Editor(context, block).run();
}

}  // namespace reports
