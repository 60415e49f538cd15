#include "platform/spool_file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace folian {

SpoolFilePrinter::SpoolFilePrinter(int directoryFd, const char* path)
    : directoryFd_(directoryFd), path_(path != nullptr && path[0] != '\0' ? path : nullptr) {}

SpoolFilePrinter::~SpoolFilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

void SpoolFilePrinter::system_names(SystemPrinterNames& names) {
  for (SystemPrinterName& name : names) name[0] = '\0';
}

std::uint8_t SpoolFilePrinter::status(PrinterPort /*port*/) {
  return path_ != nullptr ? PrinterStatusReady : PrinterStatusAbsent;
}

bool SpoolFilePrinter::begin_job(PrinterPort /*port*/) {
  if (path_ == nullptr || fd_ >= 0) return false;
  fd_ = ::openat(directoryFd_, path_, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

// A write that fails part way takes back what it added to a spool file, so
// that the retry prints those bytes once (a device cannot take them back).
bool SpoolFilePrinter::write_job(const std::uint8_t* bytes, std::size_t count) {
  if (fd_ < 0) return false;
  const off_t before = ::lseek(fd_, 0, SEEK_END);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd_, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (before >= 0 && done > 0) (void)::ftruncate(fd_, before);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool SpoolFilePrinter::end_job() {
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed;
}

}  // namespace folian
