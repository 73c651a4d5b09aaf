// The sample VOLUME.SAV (see volume_save.h).
#include "tools/mkinstall/volume_save.h"

#include <algorithm>

#include "layouts/volume_records.h"
#include "layouts/volume_save_layout.h"
#include "platform/bytes/record_bytes.h"

namespace mkinstall {
namespace {

namespace vs = core::volume_save_rec;

}  // namespace

// Builds the contents of a volume save from records already in memory and writes them as one keyed
// file. volume_save_records picks the volume records of one database, adds copies of its two code
// menus under new keys and sorts the whole. write_volume_save takes the length limits of the file
// from that result before it calls write_record_file.
std::vector<Record> volume_save_records(std::string_view database, const std::vector<Record>& volume,
                                        const std::vector<Record>& menus) {
  const std::string name = core::padded_database_name(database);
  std::vector<Record> records;
  // The key size is tested before substr(2), which would throw on a key shorter than two bytes.
  for (const Record& r : volume)
    if (r.key.size() == vs::kKeyLength && r.key.substr(2) == name) records.push_back(r);
  for (const auto& [menu, mark] : {std::pair{core::kCodesMenu, vs::kCodesMark}, std::pair{core::kMoreCodesMenu, vs::kMoreCodesMark}}) {
    const std::string menu_key = std::string(menu) + name;
    for (const Record& m : menus) {
      if (m.key.substr(0, menu_key.size()) != menu_key) continue;
      Record r = m;
      // The key is also held inside the record, so both copies must change together.
      r.key = name + std::string(mark);
      bytes::set_text(r.bytes, vs::menu_key, r.key);
      records.push_back(std::move(r));
    }
  }
  // Written in key order, as the file keeps them.
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
  return records;
}

Problem write_volume_save(std::string_view path, std::string_view database, const std::vector<Record>& volume,
                              const std::vector<Record>& menus) {
  const std::vector<Record> records = volume_save_records(database, volume, menus);
  FileShape shape{static_cast<int>(vs::kKeyLength), 0, static_cast<int>(2 + vs::kKeyLength), {}};
  // The greatest length is that of the longest record: sizes 60 and 90 give 90.
  for (const Record& r : records) shape.maximum_length = std::max(shape.maximum_length, static_cast<int>(r.bytes.size()));
  return write_record_file(path, shape, records);
}

}  // namespace mkinstall
