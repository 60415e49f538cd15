#include "platform/hosts/common/cups_printers.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <utility>

namespace folian {

namespace {

// A port whose destination exists but cannot print: I/O error, not selected.
constexpr std::uint8_t PrinterStatusOffline = 0x08;
constexpr std::array<const char*, 4> LptNames = {"LPT1", "LPT2", "LPT3", "LPT4"};
// The copy's first words in a job's title: a few, enough to tell copies apart.
constexpr std::size_t TitleWordsMax = 6;
constexpr std::size_t TitleWordBytesMax = 48;

// The destinations as the system lists them now, in name order; none
// without libcups.
class DestinationList {
 public:
  explicit DestinationList(const CupsFunctions* cups) : cups_(cups) {
    if (cups_ != nullptr) count_ = cups_->cupsGetDests2(CUPS_HTTP_DEFAULT, &dests_);
    if (count_ < 0) count_ = 0;
  }
  ~DestinationList() {
    if (cups_ != nullptr) cups_->cupsFreeDests(count_, dests_);
  }
  DestinationList(const DestinationList&) = delete;
  DestinationList& operator=(const DestinationList&) = delete;

  // The destination behind a port, or null when it has none.
  const cups_dest_t* of(PrinterPort port) const {
    if (cups_ == nullptr) return nullptr;
    if (port == PrinterPort::Prn) return cups_->cupsGetDest(nullptr, nullptr, count_, dests_);
    const auto lpt = static_cast<std::size_t>(port) - 1;
    bool named = false;  // some destination is named for a port: names decide
    const cups_dest_t* own = nullptr;
    const cups_dest_t* inOrder = nullptr;
    std::size_t seen = 0;
    for (int i = 0; i < count_; ++i) {
      const cups_dest_t& dest = dests_[i];
      if (dest.instance != nullptr) continue;  // a user's set of options, not a printer
      for (std::size_t k = 0; k < LptNames.size(); ++k) {
        if (::strcasecmp(dest.name, LptNames[k]) != 0) continue;
        named = true;
        if (k == lpt) own = &dest;
      }
      if (seen++ == lpt) inOrder = &dest;
    }
    return named ? own : inOrder;
  }

 private:
  const CupsFunctions* cups_;
  cups_dest_t* dests_ = nullptr;
  int count_ = 0;
};

bool is_ready(const CupsFunctions& cups, const cups_dest_t* dest) {
  if (dest == nullptr) return false;
  const char* state = cups.cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting = cups.cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const bool stopped = state != nullptr && std::string(state) == "5";
  return !stopped && accepting != nullptr && std::string(accepting) == "true";
}

// Where the destination answers IPP requests.
std::string uri_of(const CupsFunctions& cups, const cups_dest_t& dest) {
  const char* uri = cups.cupsGetOption("printer-uri-supported", dest.num_options, dest.options);
  if (uri != nullptr) return uri;
  char resource[HTTP_MAX_URI];
  std::snprintf(resource, sizeof resource, "/printers/%s", dest.name);
  char assembled[HTTP_MAX_URI];
  cups.httpAssembleURI(HTTP_URI_CODING_ALL, assembled, sizeof assembled, "ipp", nullptr, "localhost",
                       cups.ippPort(), resource);
  return assembled;
}

// Enabled and accepting jobs, asked of the destination itself: two
// attributes, cheap enough for every line of a copy.
bool is_ready(const CupsFunctions& cups, const std::string& uri) {
  ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  static const char* const wanted[] = {"printer-state", "printer-is-accepting-jobs"};
  cups.ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
  ipp_t* response = cups.cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
  bool ready = false;
  if (response != nullptr && cups.ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
    ipp_attribute_t* state = cups.ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* accepting =
        cups.ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    ready = state != nullptr && cups.ippGetInteger(state, 0) != IPP_PSTATE_STOPPED && accepting != nullptr &&
            cups.ippGetBoolean(accepting, 0) != 0;
  }
  cups.ippDelete(response);
  return ready;
}

// The length of the UTF-8 sequence at `at`, or 0 when it is not one.
std::size_t utf8_length(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
  }
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

bool is_utf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace

CupsPrinters::CupsPrinters(std::string bookTitle, const CharacterMap& map)
    : bookTitle_(std::move(bookTitle)), map_(map) {}

CupsPrinters::~CupsPrinters() {
  if (jobOpen_) (void)end_job();
}

void CupsPrinters::system_names(SystemPrinterNames& names) {
  const DestinationList list(library_.functions());
  for (std::size_t port = 0; port < PrinterPortCount; ++port) {
    SystemPrinterName& out = names[port];
    const cups_dest_t* dest = list.of(static_cast<PrinterPort>(port));
    std::size_t n = 0;
    // The menu shows the PC's characters: anything but printable ASCII is a '?'.
    for (const char* c = dest != nullptr ? dest->name : ""; *c != '\0' && n < SystemPrinterNameMax; ++c) {
      out[n++] = *c > ' ' && *c <= '~' ? *c : '?';
    }
    out[n] = '\0';
  }
}

std::uint8_t CupsPrinters::status(PrinterPort port) {
  const CupsFunctions* cups = library_.functions();
  if (cups == nullptr) return PrinterStatusAbsent;
  // Asked before every line of a copy: the open job's destination answers
  // for itself, without the whole list.
  if (jobOpen_ && port == jobPort_) return is_ready(*cups, uri_) ? PrinterStatusReady : PrinterStatusOffline;
  const DestinationList list(cups);
  const cups_dest_t* dest = list.of(port);
  if (dest == nullptr) return PrinterStatusAbsent;
  return is_ready(*cups, dest) ? PrinterStatusReady : PrinterStatusOffline;
}

bool CupsPrinters::begin_job(PrinterPort port) {
  const CupsFunctions* cups = library_.functions();
  if (jobOpen_ || cups == nullptr) return false;
  const DestinationList list(cups);
  const cups_dest_t* dest = list.of(port);
  if (!is_ready(*cups, dest)) return false;
  destination_ = dest->name;
  uri_ = uri_of(*cups, *dest);
  jobPort_ = port;
  jobOpen_ = true;
  return true;
}

bool CupsPrinters::write_job(const std::uint8_t* bytes, std::size_t count) {
  // A job is open only once the library has answered.
  if (!jobOpen_) return false;
  const CupsFunctions& cups = *library_.functions();
  if (!is_ready(cups, uri_)) return false;
  if (http_ == nullptr && !start_document(bytes, count)) return false;
  if (cups.cupsWriteRequestData(http_, reinterpret_cast<const char*>(bytes), count) == HTTP_STATUS_CONTINUE &&
      cups.httpFlushWrite(http_) >= 0)
    return true;
  // The document's stream broke (the scheduler went away): the lines it
  // carried stay with that job, printed or dropped as the scheduler decides.
  // The retry starts a new job from these bytes, so no earlier line is sent
  // twice.
  (void)finish_document();
  return false;
}

bool CupsPrinters::end_job() {
  if (!jobOpen_) return false;
  jobOpen_ = false;
  return http_ == nullptr || finish_document();
}

bool CupsPrinters::start_document(const std::uint8_t* bytes, std::size_t count) {
  const CupsFunctions& cups = *library_.functions();
  http_ = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC, cups.cupsEncryption(), 1,
                            30'000, nullptr);
  if (http_ == nullptr) return false;
  const std::string title = job_title(bytes, count);
  jobId_ = cups.cupsCreateJob(http_, destination_.c_str(), title.c_str(), 0, nullptr);
  if (jobId_ > 0 && cups.cupsStartDocument(http_, destination_.c_str(), jobId_, "copy", CUPS_FORMAT_TEXT,
                                           1) == HTTP_STATUS_CONTINUE)
    return true;
  if (jobId_ > 0) (void)cups.cupsCancelJob2(http_, destination_.c_str(), jobId_, 0);
  cups.httpClose(http_);
  http_ = nullptr;
  return false;
}

bool CupsPrinters::finish_document() {
  const CupsFunctions& cups = *library_.functions();
  const ipp_status_t status = cups.cupsFinishDocument(http_, destination_.c_str());
  cups.httpClose(http_);
  http_ = nullptr;
  jobId_ = 0;
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

std::string CupsPrinters::job_title(const std::uint8_t* bytes, std::size_t count) const {
  // The words of the first line, spaces run together.
  std::string words;
  std::size_t started = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < count && bytes[i] != '\r' && bytes[i] != '\n'; ++i) {
    if (bytes[i] == ' ') {
      inWord = false;
      continue;
    }
    if (!inWord) {
      if (started == TitleWordsMax || words.size() >= TitleWordBytesMax) break;
      if (started++ > 0) words += ' ';
      inWord = true;
    }
    words += static_cast<char>(bytes[i]);
  }
  // A copy in the book's own character codes is read through its map.
  if (!is_utf8(words)) {
    std::string mapped;
    for (const char c : words) mapped += map_.utf8(static_cast<std::uint8_t>(c));
    words = std::move(mapped);
  }
  if (words.empty()) return bookTitle_;
  if (bookTitle_.empty()) return words;
  return bookTitle_ + ": " + words;
}

}  // namespace folian
