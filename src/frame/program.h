// The reader as a whole, from start-up to shutdown, on any host.
#pragma once

#include "platform/pc.h"

namespace folian {

// Runs the reader on the given machine: start-up, reading, shutdown. Returns
// the program's exit code (1 when the machine check fails, 0 otherwise). It
// never calls exit(); a host that closes (Pc::request_close) makes it leave
// through the quit path without saving.
int run_program(Pc& pc);

}  // namespace folian
