// The printers behind the PC's printer ports, PRN and LPT1 to LPT4.
//
// The program sees DOS printer devices: it opens one by name, writes the
// lines of a copy to it, closes it, and asks the BIOS for a port's status
// byte. Behind each port a host puts what prints on its system (a spool file,
// a CUPS destination); a whole copy, from the device's open to its close, is
// one job on that printer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

enum class PrinterPort : std::uint8_t { Prn, Lpt1, Lpt2, Lpt3, Lpt4 };
inline constexpr std::size_t PrinterPortCount = 5;

// The BIOS printer status: 0x90 is selected and not busy with no error bit;
// 0x09 is time-out and I/O error, what a port with nothing attached gives.
inline constexpr std::uint8_t PrinterStatusReady = 0x90;
inline constexpr std::uint8_t PrinterStatusAbsent = 0x09;

// The name the system gives the printer behind each port, in printable ASCII
// and ended by a zero; empty where the port has none.
using SystemPrinterName = std::array<char, SystemPrinterNameMax + 1>;
using SystemPrinterNames = std::array<SystemPrinterName, PrinterPortCount>;

class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // The names as they stand now; asked whenever the ports are offered.
  virtual void system_names(SystemPrinterNames& names) = 0;
  // The BIOS status byte of the port.
  virtual std::uint8_t status(PrinterPort port) = 0;
  // A job on the port; false when it cannot print now. One job at a time.
  virtual bool begin_job(PrinterPort port) = 0;
  // Bytes of the open job, exactly as given; false when they were not
  // printed, and then none of them was (a retry sends them once).
  virtual bool write_job(const std::uint8_t* bytes, std::size_t count) = 0;
  // Ends the open job: what was written is printed.
  virtual bool end_job() = 0;
};

}  // namespace folian
