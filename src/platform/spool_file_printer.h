// Every printer port printing to one path: a printer device or a spool file,
// named relative to the program's directory. Each job is added to its end.
// Without a path no printer is attached.
#pragma once

#include "platform/printer_ports.h"

namespace folian {

class SpoolFilePrinter final : public PrinterPorts {
 public:
  // `path` may be null or empty (nothing attached); it is not copied.
  SpoolFilePrinter(int directoryFd, const char* path);
  SpoolFilePrinter(const SpoolFilePrinter&) = delete;
  SpoolFilePrinter& operator=(const SpoolFilePrinter&) = delete;
  ~SpoolFilePrinter() override;

  void system_names(SystemPrinterNames& names) override;
  std::uint8_t status(PrinterPort port) override;
  bool begin_job(PrinterPort port) override;
  bool write_job(const std::uint8_t* bytes, std::size_t count) override;
  bool end_job() override;

 private:
  int directoryFd_;
  const char* path_;
  int fd_ = -1;
};

}  // namespace folian
