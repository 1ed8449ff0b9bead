// Settings of the process that every run starts with, besides the
// floating-point environment.
#pragma once

namespace rt {

// Makes every failure of a file operation come back to the caller as an
// error, so that it ends the run with its diagnostic and status.
void prepare_platform();

}  // namespace rt
