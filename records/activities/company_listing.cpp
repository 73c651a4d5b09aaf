// The activity listing of a company; see company_listing.h.
#include "records/activities/company_listing.h"

#include <string>
#include <vector>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/activities/listing_screen.h"
#include "records/contacts/access_rule.h"
#include "records/contacts/phone_format.h"
#include "records/contacts/salutation.h"
#include "records/contacts/screen_files.h"
#include "screen/editor/date_rules.h"
#include "screen/editor/today.h"
#include "screen/output/checked_format.h"
#include "screen/output/field_formats.h"
#include "store/check_io.h"
#include "store/file_paths.h"
#include "store/record_file.h"

namespace records::activities {

namespace {

namespace c = contact_rec;
namespace k = terminal;

constexpr std::size_t kNameWidth = 35;
constexpr std::size_t kPhoneWidth = 20;
constexpr std::string_view kContactLabel = "       Contact: ";

// A file of the listing. The company screen has most of them open already; an open of the same
// path hands back its number, and that file stays open when the listing ends.
class ListingFile {
 public:
  // An already open path returns with ours_ false, so the destructor leaves it to whoever opened
  // it. Other failures are reported here; the caller then tests ok(), which goes by number_ alone,
  // 0 being its starting value.
  ListingFile(const std::string& path, std::string_view label) {
    const std::int16_t status = store::open_file(number_, path, recmgr::kOpenReadOnly);
    if (status == store::kAlreadyOpen) return;
    ours_ = status == 0;
    if (status != 0) (void)store::check_io(label, number_, status);
  }
  ~ListingFile() {
    if (ours_) (void)store::close_file(number_);
  }
  // A copy would close the same number a second time.
  ListingFile(const ListingFile&) = delete;
  ListingFile& operator=(const ListingFile&) = delete;
  bool ok() const { return number_ != 0; }
  int number() const { return number_; }

 private:
  int number_ = 0;
  bool ours_ = false;
};

}  // namespace

// With its label of 16 characters the line is 16 + 35 + 1 + 20 + 1 + 4 = 77 long while name and
// telephone fit their widths, which stays within the listing's 78 columns.
std::string company_contact_line(bytes::ConstBytes contact) {
  const std::string_view stored_phone = bytes::raw_text(contact, c::telephone);
  const std::string phone = free_form_phones(bytes::raw_text(contact, c::country)) ? bytes::trimmed(stored_phone)
                                                                                   : screen::show_phone(stored_phone);
  return std::string(kContactLabel) + bytes::padded(bytes::trimmed(name_line(contact)), kNameWidth) + " " +
         bytes::padded(phone, kPhoneWidth) + " " + std::string(bytes::raw_text(contact, c::extension));
}

std::string missing_contact_line(std::string_view number) {
  return std::string(kContactLabel) + screen::format_message(kContactNotFound, {number, ""});
}

// Sets up the files, the user's rights and the callbacks, then hands control to run_listing. The
// early returns give the default result, so the caller sees the same key as after Esc. The three
// files are locals, so they outlast the callbacks that read through them, and those opened here
// are closed on each way out.
CompanyListingResult company_activity_listing(core::SessionState& session, bytes::ConstBytes company) {
  const std::string number(bytes::raw_text(company, company_rec::number));
  if (number.size() != company_rec::number.width || bytes::blank(number)) return {};
  const std::string& dir = session.database_directory;
  const std::string& activity_dir = session.activity_directory.empty() ? dir : session.activity_directory;
  const ListingFile contacts(store::join_path(dir, "P1.DAT"), "open p1.dat");
  const ListingFile codes(store::join_path(dir, "P3.DAT"), "open p3.dat");
  const ListingFile activities(store::join_path(activity_dir, "P4.DAT"), "open p4.dat");
  if (!contacts.ok() || !codes.ok() || !activities.ok()) return {};

  UserRights user{session.access_level, session.rep_code, session.rep_control != 0};
  // The user's rep is brought to exactly 4 characters, cut or filled with blanks, before the
  // access rules take it.
  user.rep.resize(4, ' ');
  // A contact record as read, its length word kept; empty when it is not on file.
  auto read_contact = [&](std::string_view contact_number) {
    std::vector<std::uint8_t> record(c::kMaxLength, 0);
    const std::int16_t status = store::read_record(contacts.number(), bytes::padded(contact_number, c::number.width), record);
    // Statuses 0 and 22 both hand on the buffer. Status 4 gives the empty record without a
    // message; other statuses are reported first and then give it too, so the listing goes on with
    // that contact shown as missing.
    if (status != 0 && status != 22) {
      if (status != 4) (void)store::check_io("read", contacts.number(), status);
      return std::vector<std::uint8_t>{};
    }
    return record;
  };

  ListingContext ctx;
  ctx.activities_file = activities.number();
  ctx.today = screen::stored_date(screen::session_today());
  ctx.names = code_names_from_file(codes.number());
  ctx.may_delete = false;
  ctx.of = ListingOf::kCompany;
  ctx.company.company_number = number;
  ctx.company.contact_of = [&](std::string_view contact_number) {
    const std::vector<std::uint8_t> record = read_contact(contact_number);
    // A missing contact has no rep to test, so both rights are granted. The final false is what
    // company_key finds in on_file, so C does not leave for it.
    if (record.empty()) return ListedContact{true, true, missing_contact_line(contact_number), false};
    const std::string_view rep = bytes::raw_text(record, c::rep);
    return ListedContact{may_see(user, rep), may_change(user, rep), company_contact_line(record)};
  };
  ctx.contact_record = [&](std::string_view contact_number) {
    std::vector<std::uint8_t> record = read_contact(contact_number);
    if (record.empty()) {
      // The print's header names the record that is missing, with nothing else.
      record.assign(c::kFixedLength, ' ');
      // The length word goes in after the blanks have covered the whole record, its first two
      // bytes included.
      bytes::put_u16(record, 0, static_cast<std::uint16_t>(record.size()));
      bytes::set_text(record, c::number, contact_number);
    }
    return record;
  };

  // The first run has no prompts; F runs it again with them, and Esc there shows it as it was.
  ListingOptions options;
  bool prompts = false;
  ListingChoice choice;
  for (;;) {
    // options lives outside the loop because run_listing writes the user's order and filter back
    // into it. After F the prompts are on; Esc at one gives kCancelled, which turns them off, and
    // the next pass repeats the listing with the options of the last uncancelled run.
    choice = run_listing(ctx, options, prompts);
    if (choice.kind != ListingChoice::Kind::kRerun && choice.kind != ListingChoice::Kind::kCancelled) break;
    prompts = choice.kind == ListingChoice::Kind::kRerun;
  }
  // The answer is a capital C even when the user typed a small one.
  if (choice.kind == ListingChoice::Kind::kContact) return {'C', choice.contact};
  return {choice.key, {}};
}

}  // namespace records::activities
