// A headless screen with a form in the form buffer, for the tests of the field and form editors.
//
// EditorFixture installs a ScreenTestKit (fixed clock, scripted keys, distinct colours) over the
// store's scratch directory, so that lookups can read small record files made by the test, and
// points the message file at a name that does not exist (a message box then shows the missing-file
// text and still waits for its key). The store's file table is initialised, so that every file a
// test opens is closed when it ends. load_form() builds a form record with FormWriter and loads it
// into the form buffer; records() gives four record buffers of 200 bytes, blank-filled.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/editor/form_record.h"
#include "screen/output/messages.h"
#include "tests/screen/output/screen_test_kit.h"
#include "tests/store/store_fixture.h"

namespace editor_test {

using terminal::Key;

// A text field of `length` characters at (row, column), value at `offset` of record 0.
inline screen::FieldSpec text_field(int row, int column, int length, int offset, int type = 0) {
  screen::FieldSpec f;
  f.title = "Field";
  f.row = row;
  f.column = column;
  f.type = type;
  f.length = length;
  f.width = length;
  f.value_offset = offset;
  return f;
}

class EditorFixture : public store_test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    // The file table must know it is in use, or close_all_files at the end leaves this test's
    // BTPARMS.SYS open for the next one. There is none here yet, so the open in it fails.
    store::init_file_table().ignore();
    make_kit({});
    screen::set_message_file("NOMSG.SYS");
    for (auto& r : buffers_) r.fill(' ');
    for (std::size_t i = 0; i < records_.size(); ++i) records_[i] = buffers_[i];
  }
  void TearDown() override {
    screen::form_buffer().clear();
    kit_.reset();
    StoreFixture::TearDown();
  }

  void make_kit(screen::NationalSettings national, terminal::DateTime now = {1993, 2, 15, 9, 30, 0}) {
    kit_.reset();
    kit_ = std::make_unique<screen_test::ScreenTestKit>(screen_test::test_colours(), national, now);
  }

  void load_form(const std::vector<screen::FieldSpec>& fields, std::string_view text = "") {
    screen::FormWriter writer("TESTFM", text);
    for (const auto& f : fields) writer.add_field(f);
    ASSERT_EQ(screen::form_buffer().load(writer.record()), 0);
  }

  std::string value(int record, std::size_t offset, std::size_t width) const {
    const auto& b = buffers_[static_cast<std::size_t>(record)];
    return std::string(reinterpret_cast<const char*>(b.data()) + offset, width);
  }
  void set_value(int record, std::size_t offset, std::string_view text) {
    auto& b = buffers_[static_cast<std::size_t>(record)];
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
  }

  screen_test::ScreenTestKit& kit() { return *kit_; }
  screen_test::ScriptedKeys& keys() { return kit_->keys; }

  std::array<std::array<std::uint8_t, 200>, screen::kRecordPointers> buffers_{};
  screen::RecordPointers records_{};
  std::unique_ptr<screen_test::ScreenTestKit> kit_;
};

}  // namespace editor_test
