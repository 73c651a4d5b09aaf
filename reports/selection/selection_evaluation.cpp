// Preparing and evaluating a selection block.
#include "reports/selection/selection_evaluation.h"

#include <algorithm>

#include "layouts/dictionary_layout.h"
#include "platform/bytes/text.h"
#include "reports/selection/field_comparison.h"
#include "reports/selection/selection_text.h"
#include "reports/selection/test_codes.h"

namespace reports {
namespace {

// Turns a selection block into a form that can be tested repeatedly, then tests sets of records
// against it. Preparation comes first and does the work that does not depend on a record:
// compiling, finding fields and settling dates. Evaluation then only reads the prepared selection,
// so one preparation serves any number of records. A criterion keeps the same index in the block,
// the prepared array and the results, which is how the operation string finds its answer.
constexpr std::size_t kDateWidth = 8;

bool blank_value(std::string_view v) { return bytes::trimmed_blank_or_nul(detail::blank_filled(v)).empty(); }

bytes::ConstBytes record_of(const SelectionField& field, const SelectionRecords& records) {
  switch (field.record) {
    case RecordKind::company: return records.company;
    case RecordKind::activity: return records.activity;
    case RecordKind::contact: break;
  }
  // The contact record is also the answer for a kind outside the cases above.
  return records.contact;
}

}  // namespace

std::string resolved_date_value(std::string_view value, screen::Date today) {
  // Padding comes first so that an empty value still has a first character to test.
  std::string v = bytes::padded(detail::blank_filled(value), kDateWidth);
  if (v[0] == '?') return v;
  return screen::resolve_date_pattern(v, today);
}

std::variant<PreparedSelection, CompileError> prepare_selection(const SelectionBlock& block,
                                                                const screen::Dictionary* contact_dictionary,
                                                                const screen::Dictionary* company_dictionary,
                                                                screen::Date today, const AskDate& ask_date) {
  auto compiled = compile_expression(block.expression());
  // Returning here means that no date is asked for when the expression does not compile.
  if (auto* error = std::get_if<CompileError>(&compiled)) return *error;
  PreparedSelection out;
  out.operations = std::get<std::string>(compiled);
  for (int i = 0; i < selection_rec::kCriteria; ++i) {
    const Criterion c = block.criterion(i);
    PreparedCriterion& p = out.criteria[static_cast<std::size_t>(i)];
    // A skipped criterion keeps its slot with active false, so the later ones do not move to
    // another letter.
    if (!c.defined()) continue;
    auto field = selection_field(c.field, c.source, contact_dictionary, company_dictionary);
    if (!field) continue;
    p.active = true;
    p.test = letter_sum(c.test);
    p.field = *field;
    p.value = c.value;
    if (field->type != static_cast<int>(screen::FieldType::date)) continue;
    std::string date;
    if (blank_value(c.value_text().substr(0, kDateWidth))) {
      // Without a callback a blank date counts as declined. The error then carries the criterion's
      // letter, "C" for index 2.
      auto answer = ask_date ? ask_date(*field, c.test) : std::nullopt;
      if (!answer) return CompileError{0, std::string(1, criterion_letter(i)), {}, 0};
      date = bytes::padded(*answer, kDateWidth);
    } else {
      date = resolved_date_value(c.value_text().substr(0, kDateWidth), today);
    }
    // The whole value is blanked before the date goes in, so nothing typed after the first eight
    // characters reaches the comparison.
    std::fill(p.value.begin(), p.value.end(), static_cast<std::uint8_t>(' '));
    std::copy(date.begin(), date.end(), p.value.begin());
  }
  return out;
}

bool criterion_holds(const PreparedCriterion& criterion, const SelectionRecords& records) {
  if (!criterion.active) return false;
  const bytes::ConstBytes record = record_of(criterion.field, records);
  if (criterion.field.comment) {
    const std::string text = joined_comment(record);
    // This is a view into the joined text, which must stay alive until the comparison returns.
    const bytes::ConstBytes field(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return compare_field(criterion.test, criterion.field.type, field, criterion.value);
  }
  return compare_field(criterion.test, criterion.field.type, field_bytes(criterion.field, record), criterion.value);
}

bool evaluate_selection(const PreparedSelection& selection, const SelectionRecords& records) {
  CriterionResults results;
  // Only criteria that hold set their bit; with the first and third holding, bits 0 and 2 are set
  // and the rest stay clear.
  for (std::size_t i = 0; i < selection.criteria.size(); ++i)
    if (criterion_holds(selection.criteria[i], records)) results.set(i);
  return evaluate_expression(selection.operations, results);
}

}  // namespace reports
