// The system's printers, CUPS destinations, behind the PC's printer ports.
//
// PRN is the default destination. LPT1 to LPT4 are the destinations named
// LPT1 ... LPT4 when any destination has such a name (a port without its
// namesake then has no printer); otherwise they are the first four
// destinations in name order. Ports are looked up afresh at every question,
// so a printer added or made the default while reading is found.
//
// A port is ready when its destination exists, is enabled and accepts jobs.
// A copy is one job of type text/plain whose bytes are exactly the copy's
// output, titled with the book's title and the copy's first words. The job is
// created at the first write (which holds those words) and its document is
// streamed line by line over a connection of its own, each line pushed out
// at once, so that a failure is seen at the line it hits and the retry of
// that line sends it once. libcups from Debian does the talking: no shell,
// no `lp`. It is opened at the first question (cups_library.h); without it
// every port has no printer.
#pragma once

#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/cups_library.h"
#include "platform/printer_ports.h"

namespace folian {

class CupsPrinters final : public PrinterPorts {
 public:
  // `bookTitle` in UTF-8; `map` reads the copy's first words when they are
  // not UTF-8 (the book's own character codes).
  CupsPrinters(std::string bookTitle, const CharacterMap& map);
  CupsPrinters(const CupsPrinters&) = delete;
  CupsPrinters& operator=(const CupsPrinters&) = delete;
  ~CupsPrinters() override;

  void system_names(SystemPrinterNames& names) override;
  std::uint8_t status(PrinterPort port) override;
  bool begin_job(PrinterPort port) override;
  bool write_job(const std::uint8_t* bytes, std::size_t count) override;
  bool end_job() override;

  // The title a job gets whose first bytes are `bytes`.
  std::string job_title(const std::uint8_t* bytes, std::size_t count) const;

 private:
  bool start_document(const std::uint8_t* bytes, std::size_t count);
  bool finish_document();

  CupsLibrary library_;
  std::string bookTitle_;
  CharacterMap map_;
  bool jobOpen_ = false;
  PrinterPort jobPort_ = PrinterPort::Prn;
  std::string destination_;  // of the open job
  std::string uri_;          // where it answers
  http_t* http_ = nullptr;   // the job's connection while its document is sent
  int jobId_ = 0;
};

}  // namespace folian
