// CUPS destinations as print sinks and their status test, through libcups (see printer_port.h).
//
// One print is one job of one raw document: Create-Job, then Send-Document streamed as the text
// is written, closed by the last chunk when the print finishes. Cancelling drops the connection
// that carries the unfinished document and cancels the job over a fresh one, so the queue never
// prints half a list. The server is the one libcups is set up for (CUPS_SERVER, client.conf, the
// local scheduler); a destination named in SITE.CFG is used as it stands, an empty one is the
// default destination.
#include <cups/cups.h>

#include <cstring>
#include <string>

#include "platform/printer/printer_port.h"

namespace printer::detail {
namespace {

constexpr int kConnectTimeoutMs = 10000;

http_t* connect_server() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
}

// The destination's name: as given when the server has it, or the default destination's; empty
// when there is none.
std::string destination_name(http_t* http, std::string_view wanted) {
  if (!wanted.empty()) {
    const std::string name(wanted);
    cups_dest_t* dest = cupsGetNamedDest(http, name.c_str(), nullptr);
    if (dest == nullptr) return {};
    cupsFreeDests(1, dest);
    return name;
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  std::string name;
  if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, count, dests); d != nullptr && d->name != nullptr) name = d->name;
  cupsFreeDests(count, dests);
  return name;
}

class CupsJob final : public OutputSink {
 public:
  CupsJob(http_t* http, std::string destination, int job) : http_(http), destination_(std::move(destination)), job_(job) {}
  ~CupsJob() override { cancel(); }

  bool write(std::span<const std::uint8_t> data) override {
    if (http_ == nullptr || !open_) return false;
    if (data.empty()) return true;
    return cupsWriteRequestData(http_, reinterpret_cast<const char*>(data.data()), data.size()) == HTTP_STATUS_CONTINUE;
  }

  bool finish() override {
    if (http_ == nullptr) return false;
    const bool ok = open_ && cupsFinishDocument(http_, destination_.c_str()) == IPP_STATUS_OK;
    open_ = false;
    httpClose(http_);
    http_ = nullptr;
    if (!ok) cancel_job();
    return ok;
  }

  void cancel() override {
    if (http_ == nullptr) return;
    // The document request is unfinished on this connection: close it, then cancel on another.
    httpClose(http_);
    http_ = nullptr;
    open_ = false;
    cancel_job();
  }

 private:
  void cancel_job() {
    http_t* http = connect_server();
    if (http == nullptr) return;
    (void)cupsCancelJob2(http, destination_.c_str(), job_, 0);
    httpClose(http);
  }

  http_t* http_;
  std::string destination_;
  int job_;
  bool open_ = true;
};

bool has_suffix(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool has_prefix(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::unique_ptr<OutputSink> open_cups_job(std::string_view destination, std::string_view title, OpenError& error) {
  http_t* http = connect_server();
  if (http == nullptr) {
    error = OpenError::kNotReachable;
    return nullptr;
  }
  const std::string name = destination_name(http, destination);
  if (name.empty()) {
    httpClose(http);
    error = OpenError::kNoDestination;
    return nullptr;
  }
  const std::string job_title(title);
  const int job = cupsCreateJob(http, name.c_str(), job_title.c_str(), 0, nullptr);
  if (job <= 0) {
    const ipp_status_t status = cupsLastError();
    httpClose(http);
    error = status == IPP_STATUS_ERROR_NOT_FOUND ? OpenError::kNoDestination : OpenError::kNotReachable;
    return nullptr;
  }
  if (cupsStartDocument(http, name.c_str(), job, job_title.c_str(), CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    httpClose(http);
    if (http_t* again = connect_server()) {
      (void)cupsCancelJob2(again, name.c_str(), job, 0);
      httpClose(again);
    }
    error = OpenError::kNotReachable;
    return nullptr;
  }
  error = OpenError::kNone;
  return std::make_unique<CupsJob>(http, name, job);
}

PortState cups_state(std::string_view destination) {
  http_t* http = connect_server();
  if (http == nullptr) return PortState::kIoError;
  const std::string name = destination_name(http, destination);
  if (name.empty()) {
    httpClose(http);
    return PortState::kIoError;
  }
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                   name.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const kWanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kWanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  httpClose(http);
  if (response == nullptr) return PortState::kIoError;
  if (ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(response);
    return PortState::kIoError;
  }

  PortState state = PortState::kReady;
  bool not_selected = false, out_of_paper = false, error = false;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
    not_selected = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    not_selected = not_selected || !ippGetBoolean(a, 0);
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD)) {
    for (int i = 0; i < ippGetCount(a); ++i) {
      const char* value = ippGetString(a, i, nullptr);
      const std::string_view reason = value != nullptr ? value : "";
      if (reason.empty() || reason == "none" || has_suffix(reason, "-report") || has_suffix(reason, "-warning")) continue;
      if (has_prefix(reason, "paused") || has_prefix(reason, "moving-to-paused")) {
        not_selected = true;
      } else if (has_prefix(reason, "media-empty") || has_prefix(reason, "media-needed")) {
        out_of_paper = true;
      } else {
        error = true;
      }
    }
  }
  ippDelete(response);
  // The most telling answer first: paper a user can add, then a queue someone can resume.
  if (out_of_paper) state = PortState::kOutOfPaper;
  else if (not_selected) state = PortState::kNotSelected;
  else if (error) state = PortState::kIoError;
  return state;
}

}  // namespace printer::detail
