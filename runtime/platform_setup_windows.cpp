#include "runtime/platform_setup.h"

namespace rt {

// Windows reports every failed file operation as an error already.
void prepare_platform() {}

}  // namespace rt
