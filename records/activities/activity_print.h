// Printing one activity with its contact's header through the output channel.
//
// The page holds 59 lines on a printer or in a file and 20 on the screen. Each page begins with
// the header (company and name, record number and telephone, a rule of 78 "-"); then come the
// activity's three lines and its comment, trimmed, a run of empty comment lines printed as one
// empty line. When a page is full the page ends (the screen waits for a key there) and the header
// is printed again. The caller has opened the output and closes it.
#pragma once

#include <string>
#include <vector>

#include "platform/bytes/record_bytes.h"
#include "records/activities/activity_lines.h"
#include "records/activities/activity_record.h"

namespace records::activities {

inline constexpr int kActivityPrintKind = 5;  // the preferences entry of the printer set-up
inline constexpr std::size_t kPrinterPageLines = 59;
inline constexpr std::size_t kScreenPageLines = 20;

// The lines of the print as pages, for a page of page_lines lines.
std::vector<std::vector<std::string>> activity_print_pages(bytes::ConstBytes contact, const Activity& activity,
                                                           const CodeNames& names, std::size_t page_lines);

// Writes the pages to the open output channel; stops when the channel is stopped.
void print_activity(bytes::ConstBytes contact, const Activity& activity, const CodeNames& names);

// The set-up (F9 goes on), message 149 while printing to a printer, and the print. Answers
// whether it printed.
bool choose_and_print_activity(bytes::ConstBytes contact, const Activity& activity, const CodeNames& names);

}  // namespace records::activities
