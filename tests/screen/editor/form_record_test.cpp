// The form record: a good form loads with its text, labels and fields; a damaged one is refused
// with a status of its own and leaves the form buffer empty.
#include "screen/editor/form_record.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor_fixture.h"
#include "screen/editor/form_drawing.h"
#include "screen/editor/form_values.h"

namespace screen {
// A lookup in failure messages: its parts as written.
void PrintTo(const LookupSpec& l, std::ostream* out) {
  *out << "{" << l.file << ", " << l.prefix << ", " << l.description_offset << ", " << l.description_length << ", "
       << l.description_row << ", " << l.description_column << "}";
}
}  // namespace screen

namespace {

using namespace screen;
using editor_test::text_field;

std::vector<std::uint8_t> two_field_form() {
  FormWriter writer("UCFM10", "\x1b\x02\x05Name:");
  writer.set_key(1, "Help", "FK-001");
  writer.set_key(10, "Save");
  writer.add_field(text_field(5, 8, 20, 0));
  FieldSpec lookup = text_field(6, 8, 2, 20, 3);
  lookup.check_kind = kCheckLookup;
  lookup.lookup = {"P3.DAT", "1", 12, 20, 6, 12};
  writer.add_field(lookup);
  return writer.record();
}

TEST(FormRecord, LoadsTextLabelsAndFields) {
  Form form;
  ASSERT_EQ(form.load(two_field_form()), 0);
  EXPECT_EQ(form.name(), "UCFM10");
  const auto text = form.text();
  EXPECT_EQ(std::string(text.begin(), text.end()), "\x1b\x02\x05Name:");
  EXPECT_EQ(form.label(1), "Help        ");
  EXPECT_EQ(form.key_help_id(1), "FK-001");
  EXPECT_EQ(form.label(10), "Save        ");
  ASSERT_EQ(form.field_count(), 2);
  EXPECT_EQ(form.field(0).length(), 20);
  const LookupSpec spec = form.field(1).lookup();
  EXPECT_EQ(spec.file, "P3.DAT");
  EXPECT_EQ(spec.prefix, "1");
  EXPECT_EQ(spec.description_offset, 12);
  EXPECT_EQ(spec.description_row, 6);
  EXPECT_EQ(spec, (LookupSpec{"P3.DAT", "1", 12, 20, 6, 12})) << "every part of the lookup comes back as written";
  EXPECT_TRUE(form.field(1).is_lookup());
  EXPECT_EQ(form.field(2).bytes().size(), 0u);  // outside the form: an empty descriptor
}

// Each damage, made to the good record, with the status it must give.
struct Damage {
  const char* name;
  void (*apply)(std::vector<std::uint8_t>&);
  std::int16_t status;
};

std::size_t first_descriptor(const std::vector<std::uint8_t>& rec) {
  return form_rec::kText + bytes::get_u16(rec, form_rec::kFirstDescriptor);
}

const Damage kDamages[] = {
    {"descriptor size 0", [](auto& rec) { bytes::put_u16(rec, first_descriptor(rec), 0); }, kFormDescriptorSizeZero},
    {"descriptor past the record",
     [](auto& rec) { bytes::put_u16(rec, first_descriptor(rec), 3000); }, kFormDescriptorPastEnd},
    {"descriptor bytes past the record",
     [](auto& rec) { bytes::put_u16(rec, form_rec::kDescriptorBytes, 4000); }, kFormDescriptorPastEnd},
    {"descriptor smaller than its fields", [](auto& rec) { bytes::put_u16(rec, first_descriptor(rec), 10); },
     kFormDescriptorTooShort},
    {"text without its terminator",
     [](auto& rec) {
       for (std::size_t i = form_rec::kText; i < first_descriptor(rec); ++i) rec[i] = 'x';
     },
     kFormTextUnterminated},
    {"length word beyond the record", [](auto& rec) { bytes::put_u16(rec, 0, static_cast<std::uint16_t>(rec.size() + 1)); },
     kFormTooShort},
    {"length word beyond the form buffer",
     [](auto& rec) {
       rec.resize(5000, 0);
       bytes::put_u16(rec, 0, 5000);
     },
     kFormTooLong},
};

TEST(FormRecord, DamagedRecordsAreRefusedAndLeaveAnEmptyForm) {
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(damage.name);
    std::vector<std::uint8_t> rec = two_field_form();
    damage.apply(rec);
    Form form;
    ASSERT_EQ(form.load(two_field_form()), 0);
    EXPECT_EQ(form.load(rec), damage.status);
    EXPECT_EQ(form.field_count(), 0);
    EXPECT_TRUE(form.text().empty());
    EXPECT_EQ(form.label(1), std::string(12, ' '));
    EXPECT_NE(form_error_text(damage.status), form_error_text(0));
  }
}

TEST(FormRecord, MoreThanOneHundredDescriptorsAreRefused) {
  auto form_of = [](int fields) {
    FormWriter writer("MANY  ", "");
    for (int n = 0; n < fields; ++n) writer.add_field(text_field(4 + n % 16, 1, 1, n));
    return writer.record();
  };
  Form form;
  EXPECT_EQ(form.load(form_of(100)), 0);
  EXPECT_EQ(form.field_count(), 100);
  EXPECT_EQ(form.load(form_of(101)), kFormTooManyFields);
  EXPECT_EQ(form.field_count(), 0);
}

TEST(FormRecord, ShortOrEmptyInputIsRefused) {
  Form form;
  EXPECT_EQ(form.load({}), kFormTooShort);
  const std::vector<std::uint8_t> header_only(form_rec::kText, 0);
  EXPECT_EQ(form.load(header_only), kFormTooShort);
}

}  // namespace

namespace {

// Damaged forms of every kind: a good record with bytes overwritten at random. Whatever load
// answers, a form it accepts can be drawn, shown, blanked and reset without touching memory
// outside the form buffer or the records (the sanitizers watch).
class DamagedFormTest : public editor_test::EditorFixture {};

TEST_F(DamagedFormTest, RandomDamageIsRefusedOrHandledSafely) {
  const std::vector<std::uint8_t> good = two_field_form();
  std::mt19937 random(20261222);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> rec = good;
    const int hits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < hits; ++i) {
      // Most hits land in the descriptors, where the damage is most varied.
      const std::size_t at = random() % 4 == 0 ? random() % rec.size()
                                               : first_descriptor(good) + random() % (rec.size() - first_descriptor(good));
      rec[at] = static_cast<std::uint8_t>(random());
    }
    Form& form = form_buffer();
    if (form.load(rec) != 0) {
      EXPECT_EQ(form.field_count(), 0);
      continue;
    }
    ++accepted;
    draw_form();
    show_values(0, kToLastField, records_);
    reset_values(0, kToLastField, records_);
    show_values(0, kToLastField, records_);
    blank_values(0);
  }
  EXPECT_GT(accepted, 0);  // some damage (a changed title, a row) leaves a usable form
}

}  // namespace
