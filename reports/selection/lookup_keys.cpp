// The lookup keys of a database's main file, from its dictionary.
#include "reports/selection/lookup_dialog.h"

#include <algorithm>

namespace reports {

// Builds the lookup keys from the bytes of the dictionary record and answers how many bytes a key
// takes, a negative storage size counting as 0.
std::size_t LookupKey::width() const {
  return static_cast<std::size_t>(std::max(0, screen::field_storage_size(field.type, field.length)));
}

std::vector<LookupKey> lookup_keys(const screen::Dictionary& dictionary) {
  namespace d = screen::dictionary_rec;
  std::vector<LookupKey> keys;
  if (dictionary.field_count() == 0) return keys;
  keys.push_back({0, dictionary.field(0)});
  const bytes::ConstBytes buffer = dictionary.buffer();
  const int count = std::min<int>(buffer[d::kLookupCount], d::kMaxLookupKeys);
  for (int k = 0; k < count; ++k) {
    const screen::FieldDefinition field = dictionary.field(buffer[d::kLookupFields + static_cast<std::size_t>(k)]);
    // Stopping here keeps each key's number equal to its place in the list; skipping one would
    // leave a gap.
    if (!field.valid()) break;
    keys.push_back({k + 1, field});
  }
  return keys;
}

}  // namespace reports
