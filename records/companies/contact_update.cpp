// The contact update of a company save; see contact_update.h.
#include "records/companies/contact_update.h"

#include <algorithm>
#include <string>
#include <vector>

#include "layouts/company.h"
#include "layouts/contact.h"
#include "platform/bytes/text.h"
#include "records/companies/company_links.h"
#include "records/companies/company_record.h"
#include "screen/output/checked_format.h"
#include "screen/output/regions.h"
#include "screen/output/screen_context.h"
#include "store/check_io.h"
#include "store/record_file.h"

namespace records {
namespace {

namespace c = contact_rec;
namespace k = company_rec;

constexpr terminal::Rect kWindow{22, 1, 2, 78};
constexpr std::int16_t kRecordHeld = 84;  // locked by another user

// The window of the update, opened on the second contact read and closed when it goes.
class UpdateWindow {
 public:
  UpdateWindow() = default;
  UpdateWindow(const UpdateWindow&) = delete;
  UpdateWindow& operator=(const UpdateWindow&) = delete;
  ~UpdateWindow() {
    if (region_.held()) screen::restore_region(region_);
  }

  void contact_read() {
    if (++read_ < 2 || open_) return;
    open_ = true;
    screen::Context& ui = screen::ui();
    if (ui.cells == nullptr) return;
    (void)screen::save_region(kWindow, region_);  // without its backing the window still shows
    ui.cells->clear(kWindow, ui.colours.fill());
    ui.cells->write_text(kWindow.row, kWindow.column + 1, kUpdateInProgress, ui.colours.on_fill(ui.colours.message));
  }

  void contact_written(bytes::ConstBytes contact) {
    screen::Context& ui = screen::ui();
    if (!open_ || ui.cells == nullptr) return;
    const std::string line =
        std::string(kUpdatingContact) + screen::format_message("%10.10s %20.20s", {screen::MessageArg(bytes::raw_text(contact, c::number)),
                                                                                  screen::MessageArg(bytes::raw_text(contact, c::last_name))});
    ui.cells->clear({kWindow.row + 1, kWindow.column, 1, kWindow.width}, ui.colours.fill());
    ui.cells->write_text(kWindow.row + 1, kWindow.column + 1, line, ui.colours.on_fill(ui.colours.highlight));
  }

 private:
  int read_ = 0;
  bool open_ = false;
  screen::SavedRegion region_;
};

std::size_t extent(bytes::ConstBytes r) { return std::min<std::size_t>(bytes::record_length_word(r), r.size()); }

// Every contact of the company read, and each one that uses the address and differs rewritten.
std::int16_t walk_contacts(int contacts_file, std::int16_t company_key, bytes::ConstBytes company,
                           std::vector<std::uint8_t>& contact, UpdateWindow& window, int* written, int* skipped) {
  return walk_company_records(
      contacts_file, company_key, c::company_number, bytes::raw_text(company, k::number), contact,
      [&](LinkStep&) -> std::int16_t {
        window.contact_read();
        if (!refresh_from_company(contact, company)) return 0;
        bytes::set_text(contact, c::fax_call_type, "Y");
        const std::int16_t status = store::write_record(contacts_file, bytes::raw_text(contact, c::number),
                                                        bytes::ConstBytes(contact).first(extent(contact)));
        if (status == kRecordHeld) {
          // Another user has this contact on the screen; it takes the address when it is next
          // shown (refresh_from_company_file), and the company save goes on.
          if (skipped != nullptr) ++*skipped;
          return 0;
        }
        if (store::check_io("write", contacts_file, status) != 0) return status;
        window.contact_written(contact);
        if (written != nullptr) ++*written;
        return 0;
      });
}

}  // namespace

bool address_differs(bytes::ConstBytes contact, bytes::ConstBytes company) {
  return bytes::raw_text(contact, c::company_block) != bytes::raw_text(company, k::address_block) ||
         bytes::raw_text(contact, c::country) != bytes::raw_text(company, k::country);
}

bool refresh_from_company(bytes::Bytes contact, bytes::ConstBytes company) {
  if (bytes::raw_text(contact, c::uses_company_address) != "Y" || !address_differs(contact, company)) return false;
  bytes::set_text(contact, c::company_block, bytes::raw_text(company, k::address_block));
  bytes::set_text(contact, c::country, bytes::raw_text(company, k::country));
  return true;
}

std::int16_t refresh_from_company_file(int companies_file, bytes::Bytes contact, bool& changed) {
  changed = false;
  if (bytes::raw_text(contact, c::uses_company_address) != "Y") return 0;
  const std::string_view number = bytes::raw_text(contact, c::company_number);
  if (number.size() != c::company_number.width || bytes::blank_or_nul(number)) return 0;
  std::vector<std::uint8_t> company(k::kMaxLength, 0);
  const std::int16_t status = store::read_record(companies_file, number, company);
  if (status == 4) return 0;
  if (store::check_io("read", companies_file, status) != 0) return status;
  make_company_whole(company);
  changed = refresh_from_company(contact, company);
  return 0;
}

std::int16_t update_company_contacts(int contacts_file, std::int16_t company_key, bytes::ConstBytes company,
                                     int* written, int* skipped) {
  static_assert(c::company_block.width == k::address_block.width);
  if (written != nullptr) *written = 0;
  if (skipped != nullptr) *skipped = 0;
  std::vector<std::uint8_t> contact(c::kMaxLength, 0);
  UpdateWindow window;
  // One bulk transaction for the whole update: a commit (with its syncs) for each contact would
  // cost more than everything else together. A contact another user holds answers 84 without
  // touching the transaction, so it is passed over while the others are written; any other failure
  // rolls them all back, so the update is done whole or not at all.
  std::int16_t status = store::begin_bulk_writes();
  if (store::check_io("begin", contacts_file, status) != 0) return status;
  status = walk_contacts(contacts_file, company_key, company, contact, window, written, skipped);
  if (status != 0) {
    store::abort_bulk_writes().ignore();
    if (written != nullptr) *written = 0;
    return status;
  }
  status = store::end_bulk_writes();
  if (status != 0 && written != nullptr) *written = 0;
  if (store::check_io("end", contacts_file, status) != 0) return status;
  return 0;
}

}  // namespace records
