#include "generate_datasets/write_vkf_file.h"

namespace generate_datasets {

void write_vkf_file(const std::int32_t&, const std::int32_t&, const std::int32_t&, const std::int32_t&,
                    const rt::Array1<real>&, const rt::Array1<real>&, const rt::Array1<real>&,
                    const rt::Array1<real>&, const rt::Array1<std::int32_t>&, const real&, const real&,
                    const real&, const real&, const real&, const real&, const std::int32_t&,
                    const rt::Array1<std::string>&) {}

}  // namespace generate_datasets
