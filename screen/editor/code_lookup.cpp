// The code lookup of a form field; see code_lookup.h.
#include "screen/editor/code_lookup.h"

#include <algorithm>
#include <vector>

#include "platform/recmgr/recmgr.h"
#include "screen/output/screen_context.h"
#include "store/record_file.h"

namespace screen {
namespace {

// Records are read into a buffer of the file's record length; this is the size when the layer
// does not know it.
constexpr std::size_t kDefaultRecordBuffer = 4096;

}  // namespace

// Opens the file of the spec, reads one record by key, closes the file if this call opened it, and
// copies the description out of the buffer. The result starts as blank, and status is set only on
// the two failing exits. show_code_description later turns the result into screen text.
CodeLookup look_up_code(const LookupSpec& spec, std::string_view value) {
  CodeLookup lookup;
  // An empty value gives npos just as an all-blank one does, so neither opens a file.
  if (value.find_first_not_of(' ') == std::string_view::npos) return lookup;

  int file = 0;
  const std::int16_t opened = store::open_file(file, spec.file, recmgr::kOpenReadOnly);
  // A file that was open before counts as usable; opened is then nonzero, which is what keeps the
  // close below from shutting it.
  if (opened != 0 && opened != store::kAlreadyOpen) {
    lookup.outcome = CodeLookup::Outcome::unavailable;
    lookup.status = opened;
    return lookup;
  }
  const store::OpenFileBlock* block = store::file_block(file);
  std::vector<std::uint8_t> record(
      block != nullptr && block->record_length > 0 ? static_cast<std::size_t>(block->record_length) : kDefaultRecordBuffer);
  const std::string key = store::blank_padded_key(file, spec.prefix + std::string(value));
  const std::int16_t status = store::read_record(file, key, record);
  // Closed before the read status is examined, so the not-found exit does not leave the file open.
  if (opened == 0) store::close_file(file).ignore();  // opened read-only: its close loses nothing

  // A record longer than the buffer (22) still holds what was read.
  if (status != 0 && status != 22) {
    lookup.outcome = CodeLookup::Outcome::not_found;
    lookup.status = status;
    return lookup;
  }
  // A record cut off by the buffer may have a length word larger than the buffer, and the view
  // must not reach past it.
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  const bytes::ConstBytes read(record.data(), length);
  lookup.outcome = CodeLookup::Outcome::found;
  // Places beyond the record, or holding bytes below 0x20, keep these blanks: with offset 30,
  // length 10 and a 35-byte record, at most the first five characters are filled.
  lookup.description.assign(static_cast<std::size_t>(spec.description_length), ' ');
  for (std::size_t i = 0; i < lookup.description.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(spec.description_offset) + i;
    if (at < read.size() && read[at] >= 0x20) lookup.description[i] = static_cast<char>(read[at]);
  }
  return lookup;
}

void show_code_description(const FieldDescriptor& field, const CodeLookup& lookup) {
  const LookupSpec spec = field.lookup();
  if (spec.description_length <= 0) return;
  Context& c = ui();
  // Blanks over the full width wipe what an earlier lookup left on the screen.
  std::string text(static_cast<std::size_t>(spec.description_length), ' ');
  if (lookup.outcome == CodeLookup::Outcome::found) {
    text = lookup.description;
  } else if (lookup.outcome != CodeLookup::Outcome::blank && field.check() == kCheckLookup &&
             field.check_kind() != kCheckLookupNeverRefuses) {
    text.replace(0, std::min(text.size(), std::string_view(kNotFoundText).size()), kNotFoundText);
  }
  c.cells->write_text(spec.description_row, spec.description_column, text, c.colours.on_fill(c.colours.highlight));
}

}  // namespace screen
