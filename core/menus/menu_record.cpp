// Menu records: keys, the trusted item count, items and password texts (see menu_record.h).
#include "core/menus/menu_record.h"

#include <algorithm>

namespace core {

std::string menu_key(std::string_view name, std::string_view database_name) {
  std::string key(name.substr(0, menu_rec::kNameWidth));
  key.resize(menu_rec::kNameWidth, ' ');
  // The comparison needs the name already cut and padded, so "CODES" matches the padded constant;
  // its key then grows from 10 to 20 characters.
  if (key == kCodesMenu || key == kMoreCodesMenu) {
    std::string database(database_name.substr(0, menu_rec::kNameWidth));
    database.resize(menu_rec::kNameWidth, ' ');
    key += database;
  }
  return key;
}

int item_count(bytes::ConstBytes record) {
  const int stored = bytes::get_i16(record, menu_rec::kItemCount);
  // The length word comes from the stored data and may exceed the bytes held, so the span's own
  // size caps it; menu_item relies on this for its subspan.
  const std::size_t length = std::min<std::size_t>(bytes::record_length_word(record), record.size());
  const std::size_t usable = std::min(length, menu_rec::kBufferSize);
  // Must come before the subtraction below, which is unsigned and would wrap for a record shorter
  // than its header.
  if (stored <= 0 || usable < menu_rec::kFirstItem) return 0;
  // Division drops a partly held item: 130 bytes after the header hold two 54-byte items, not
  // three.
  const int fit = static_cast<int>((usable - menu_rec::kFirstItem) / menu_rec::kItemSize);
  return std::min(stored, fit);
}

bytes::ConstBytes menu_item(bytes::ConstBytes record, int index) {
  if (index < 0 || index >= item_count(record)) return {};
  return record.subspan(menu_rec::kFirstItem + static_cast<std::size_t>(index) * menu_rec::kItemSize,
                        menu_rec::kItemSize);
}

bytes::Bytes menu_item(bytes::Bytes record, int index) {
  if (index < 0 || index >= item_count(record)) return {};
  return record.subspan(menu_rec::kFirstItem + static_cast<std::size_t>(index) * menu_rec::kItemSize,
                        menu_rec::kItemSize);
}

std::string password_text(std::string_view field) {
  std::string text(field.substr(0, field.find('\0')));
  // Cuts as well as pads: "AB" becomes "AB  ", "ABCDE" becomes "ABCD".
  text.resize(4, ' ');
  return text;
}

bool no_password(std::string_view field) {
  const std::string text = password_text(field);
  // Case counts: "none" is a real password.
  return text == "    " || text == "NONE";
}

}  // namespace core
