// The display lines of an activity; see activity_lines.h.
#include "records/activities/activity_lines.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "layouts/code_file_layout.h"
#include "platform/bytes/text.h"
#include "screen/output/field_formats.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records::activities {

namespace a = activity_rec;

namespace {

std::string described(bytes::ConstBytes head, bytes::Field field, char table, const CodeNames& names,
                      std::size_t width) {
  const std::string_view code = bytes::text(head, field);
  const std::string name = !bytes::blank_or_nul(code) && names ? names(table, code) : std::string();
  // The code as stored, a blank, the name cut or padded to width: built in place, as a listing
  // makes three of these an activity.
  std::string out(bytes::raw_text(head, field));
  out.resize(field.width, ' ');
  out += ' ';
  out.append(name, 0, std::min(name.size(), width));
  out.resize(field.width + 1 + width, ' ');
  return out;
}

// The parts one after the other, with one allocation.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string out;
  out.reserve(size);
  for (std::string_view part : parts) out += part;
  return out;
}

std::string date_of(bytes::ConstBytes head, bytes::Field field) {
  return screen::show_date(bytes::raw_text(head, field));
}

}  // namespace

CodeNames code_names_from_file(int codes_file) {
  // A listing names the same few codes on every activity: each is read once for the lifetime of
  // the names (one listing or one print).
  auto known = std::make_shared<std::map<std::string, std::string>>();
  return [codes_file, known](char table, std::string_view code) -> std::string {
    std::string key(1, table);
    key += bytes::padded(code, code_file::kCodeWidth);
    if (auto it = known->find(key); it != known->end()) return it->second;
    std::vector<std::uint8_t> rec(code_file::kBufferSize, 0);
    const recmgr::Status status = store::read_record(codes_file, key, rec);
    if (status == 4) return {};
    const char* label = table == kActivityTable ? "read Act Cd" : table == kFollowUpTable ? "read F/U Cd" : "read Acct Rep 1";
    if (store::check_io(label, codes_file, status) != 0) return {};
    return (*known)[key] = std::string(bytes::text(rec, code_file::description));
  };
}

std::string amount_text(bytes::ConstBytes head) {
  return screen::format_number(shown_amount(bytes::get_f64(head, a::kAmount)), 7, 2);
}

std::string activity_line(bytes::ConstBytes head, const CodeNames& names) {
  return joined({"      Activity: ", date_of(head, a::date), " Code: ",
                 described(head, a::code, kActivityTable, names, 18), " Amount: ", amount_text(head)});
}

std::string follow_up_line(bytes::ConstBytes head, const CodeNames& names) {
  return joined({"  Follow-up On: ", date_of(head, a::follow_up_date), " Code: ",
                 described(head, a::follow_up_code, kFollowUpTable, names, 18), " Rep: ",
                 described(head, a::rep, kRepTable, names, 13)});
}

std::string completion_line(bytes::ConstBytes head, const CodeNames& names) {
  return joined({"  Completed On: ", date_of(head, a::completed_on), " Completed By: ",
                 described(head, a::completed_by, kRepTable, names, 13)});
}

std::string separator_line() { return std::string(a::kCommentWidth, static_cast<char>(196)); }

}  // namespace records::activities
