#include "generate_datasets/seedgenerator.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/failure.h"
#include "runtime/fixed_format_output.h"
#include "runtime/free_format_input.h"
#include "runtime/local_time.h"
#include "runtime/units.h"
#include "text_files/getun.h"

namespace generate_datasets {
namespace {

// Always negative, from -8643457 to -3458: well inside the range of seeds
// for which the generator's table stays within 0 to MBIG - 1.
std::int32_t clock_seed() {
    const rt::TimeOfDay now = rt::local_time_of_day();
    return -((now.hour + 1) * (now.minute + 1) * (now.second + 1) * (now.hundredths + 1)) - 3457;
}

}  // namespace

std::int32_t seedgenerator() {
    rt::RoutineScope scope("seedgenerator");
    // Only an existence test: a missing prescribed seed file is not created.
    std::error_code ignored;
    const bool prescribed = std::filesystem::exists(std::filesystem::path(prescribed_seed_file), ignored);

    const std::int32_t seed_unit = text_files::getun();
    rt::open_unit(seed_unit, seed_file);

    std::int32_t seed = 0;
    if (prescribed) {
        const std::int32_t prescribed_unit = text_files::getun();
        rt::open_unit(prescribed_unit, prescribed_seed_file);
        seed = rt::FreeFormatRead(prescribed_unit).integer();
    } else {
        seed = clock_seed();
    }

    std::string line;
    rt::put_free_text(line, seed_label);
    rt::put_free_integer(line, seed);
    rt::write_record(seed_unit, line);
    return seed;
}

}  // namespace generate_datasets
