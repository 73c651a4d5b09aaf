// The selection block record.
#include "reports/selection/selection_block.h"

#include <algorithm>
#include <cstring>

#include "reports/selection/selection_text.h"

namespace reports {
namespace {

// Keeps a selection block as one flat record and reads or writes its parts in place, so record()
// can be stored as it stands. criterion() hands out a copy, and a change counts only once
// set_criterion has put it back. A field number of 0 is what marks a criterion as not defined, and
// inserting and deleting are copies between neighbours through the same two methods.
constexpr bool valid_index(int index) { return index >= 0 && index < selection_rec::kCriteria; }

constexpr int kFirstActivityField = 12;
constexpr int kLastActivityField = 20;
constexpr int kFirstDatabaseField = 21;

}  // namespace

void Criterion::set_value_text(std::string_view text) { bytes::set_text(value, {0, value.size()}, text); }

double Criterion::value_number() const { return bytes::get_f64(value, 0); }

void Criterion::set_value_number(double v) {
  // Zeroed first, so no text of an earlier value stays behind the eight bytes of the double.
  value.fill(0);
  bytes::put_f64(value, 0, v);
}

SelectionBlock::SelectionBlock() { clear(); }

SelectionBlock SelectionBlock::from_record(bytes::ConstBytes record) {
  SelectionBlock block;
  const std::size_t n = std::min(record.size(), block.rec_.size());
  // An empty record may come with a null pointer, which memcpy must not be given even for 0 bytes.
  if (n > 0) std::memcpy(block.rec_.data(), record.data(), n);
  // The copy has just overwritten the length word, so it is set again whatever the record held.
  bytes::put_u16(block.rec_, selection_rec::kLengthWord, static_cast<std::uint16_t>(selection_rec::kLength));
  return block;
}

void SelectionBlock::set_task_name(std::string_view name) {
  bytes::set_text(rec_, selection_rec::task_name, name);
  bytes::set_text(rec_, selection_rec::key_suffix, selection_rec::kKeySuffix);
}

std::string SelectionBlock::expression() const {
  return detail::blank_filled(bytes::raw_text(rec_, selection_rec::expression));
}

void SelectionBlock::set_expression(std::string_view text) { bytes::set_text(rec_, selection_rec::expression, text); }

Criterion SelectionBlock::criterion(int index) const {
  Criterion c;
  if (!valid_index(index)) return c;
  const auto at = bytes::ConstBytes(rec_).subspan(selection_rec::criterion_offset(index), selection_rec::kCriterionSize);
  c.field = bytes::get_i16(at, criterion_rec::kFieldNumber);
  c.test = std::string(bytes::raw_text(at, criterion_rec::test));
  std::copy_n(at.begin() + criterion_rec::value.offset, criterion_rec::kValueWidth, c.value.begin());
  c.source = static_cast<char>(rec_[selection_rec::source_offset(index)]);
  return c;
}

void SelectionBlock::set_criterion(int index, const Criterion& c) {
  if (!valid_index(index)) return;
  auto at = bytes::Bytes(rec_).subspan(selection_rec::criterion_offset(index), selection_rec::kCriterionSize);
  // Held to 16 bits instead of wrapping: 40000 is stored as 32767, not as a negative number.
  bytes::put_i16(at, criterion_rec::kFieldNumber, static_cast<std::int16_t>(std::clamp(c.field, -32768, 32767)));
  if (c.defined()) {
    bytes::set_text(at, criterion_rec::test, c.test);
    std::copy(c.value.begin(), c.value.end(), at.begin() + criterion_rec::value.offset);
  } else {
    // Also wipes the field number just written, leaving the criterion as it is in a new block.
    std::fill(at.begin(), at.end(), 0);
  }
  rec_[selection_rec::source_offset(index)] = static_cast<std::uint8_t>(c.defined() ? c.source : 0);
}

DefinedCriteria SelectionBlock::defined() const {
  DefinedCriteria d;
  for (int i = 0; i < selection_rec::kCriteria; ++i)
    if (criterion(i).defined()) d.set(static_cast<std::size_t>(i));
  return d;
}

void SelectionBlock::clear() {
  // The task name and key suffix lie in the same record and go too.
  rec_.fill(0);
  bytes::put_u16(rec_, selection_rec::kLengthWord, static_cast<std::uint16_t>(selection_rec::kLength));
  bytes::set_text(rec_, selection_rec::expression, "");
}

void SelectionBlock::delete_criterion(int index) {
  if (!valid_index(index)) return;
  // Runs upwards so that each criterion is read before it is overwritten; insert_criterion runs
  // downwards for the same reason.
  for (int i = index; i + 1 < selection_rec::kCriteria; ++i) set_criterion(i, criterion(i + 1));
  set_criterion(selection_rec::kCriteria - 1, Criterion{});
}

void SelectionBlock::insert_criterion(int index) {
  if (!valid_index(index)) return;
  for (int i = selection_rec::kCriteria - 1; i > index; --i) set_criterion(i, criterion(i - 1));
  set_criterion(index, Criterion{});
}

void SelectionBlock::derive_contact_sources() {
  for (int i = 0; i < selection_rec::kCriteria; ++i) {
    const int field = criterion(i).field;
    char source = 0;
    // Field 15 gives the activity, 30 the contact and 5 none; an undefined criterion gets 0.
    if (field >= kFirstActivityField && field <= kLastActivityField)
      source = kSourceActivity;
    else if (field >= kFirstDatabaseField)
      source = kSourceContact;
    else if (field != 0)
      source = kSourceNone;
    rec_[selection_rec::source_offset(i)] = static_cast<std::uint8_t>(source);
  }
}

}  // namespace reports
