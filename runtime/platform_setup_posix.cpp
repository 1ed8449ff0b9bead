#include <csignal>

#include "runtime/platform_setup.h"

namespace rt {

void prepare_platform() {
    // A write beyond the file-size limit would otherwise kill the process
    // with files still in their buffers; ignored, the write fails (EFBIG)
    // and ends the run as a write failure that flushes everything else.
    std::signal(SIGXFSZ, SIG_IGN);
    // Likewise a write to a pipe whose reader has gone (EPIPE), standard
    // output included.
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace rt
