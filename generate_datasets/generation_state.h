// The program-lifetime values and arrays of generate_datasets, through which
// its phases hand on their results, and the units of its fixed files.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/array1.h"
#include "runtime/fixed_format_output.h"

namespace generate_datasets {

using rt::real;

inline constexpr std::int32_t source_vkf_unit = 10001;
inline constexpr std::int32_t source_rec_unit = 10002;
inline constexpr std::int32_t source_output_unit = 10003;
inline constexpr std::int32_t nr_of_datasets_unit = 10004;

inline constexpr std::int32_t header_text_length = 100;

// A measured value is valid only above this, compared in single precision.
inline constexpr real missing_threshold = -99.0f;
// The synthetic value of a missing measurement.
inline constexpr real missing_value = -99.9999f;

struct GenerationState {
    std::int32_t nr_of_datasets = 0;
    std::int32_t n_lines = 0;
    std::int32_t obs_table_line = 0;
    std::int32_t n_obs = 0;
    std::int32_t n_temperature_rows = 0;

    real sd_rel_mass = 0.0f;
    real sd_rel_conc = 0.0f;

    // The fit's parameter estimates; MolEntTra only with more than one
    // temperature row.
    real FacSorNeqEql = 0.0f;
    real CofRatDes = 0.0f;
    real DT50Ref = 0.0f;
    real MasIni = 0.0f;
    real KomEql = 0.0f;
    real MolEntTra = 0.0f;

    rt::Array1<std::string> source_text;  // header lines, 100 characters each
    rt::Array1<real> tim;
    rt::Array1<real> tem;
    rt::Array1<real> cl_mea;
    rt::Array1<real> mr_mea;
    rt::Array1<std::int32_t> rep;
    rt::Array1<real> mr_fit;
    rt::Array1<real> cl_fit;
    rt::Array1<real> mr_data;
    rt::Array1<real> cl_data;
};

}  // namespace generate_datasets
