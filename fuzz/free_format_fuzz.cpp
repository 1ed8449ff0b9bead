// Fuzzes the free-format reader: reads of integers and reals from an internal
// text, from the lines of a unit, and the two conversions on their own, checked
// against each other and against the C library.
//
// Input: byte 1 chooses the way of reading, byte 2 the shape of the reads
// (values per read, number of reads, skipped lines), byte 3 the type of each
// value (bit set: integer); the rest is the text or file.
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/harness_support.h"
#include "runtime/free_format_input.h"
#include "runtime/units.h"

namespace {

constexpr int input_unit = 10002;

struct Shape {
    int values_per_read;  // 1 to 4
    int reads;            // 1 to 4
    bool skip_between;    // a read without values before each read
    std::uint8_t types;   // bit k: value k is an integer
};

bool is_integer(const Shape& shape, int k) { return ((shape.types >> (k % 8)) & 1) != 0; }

// Every real the reader delivers must be a finite number: a later
// comparison of an infinity or NaN would trap in the programs.
void read_values(rt::FreeFormatRead& read, const Shape& shape, int first) {
    for (int k = first; k < first + shape.values_per_read; ++k) {
        if (is_integer(shape, k)) {
            (void)read.integer();
        } else if (!std::isfinite(read.real())) {
            fuzz::finding("the reader delivered a real that is not finite");
        }
    }
}

// An internal text read, as the programs read a fixed-column field.
void read_internal_text(std::string_view text, const Shape& shape) {
    rt::FreeFormatRead read(text);
    read_values(read, shape, 0);
}

// Reads from the lines of a unit, each read starting on a new line.
void read_unit(std::string_view bytes, const Shape& shape) {
    rt::open_unit(input_unit, fuzz::write_scratch_file("free_format.txt", bytes));
    for (int r = 0; r < shape.reads; ++r) {
        if (shape.skip_between) rt::next_line(input_unit);
        rt::FreeFormatRead read(input_unit);
        read_values(read, shape, r * shape.values_per_read);
    }
}

// Each line of a unit taken as an internal text that names its unit, the
// way the run record readers read their rows.
void read_lines_as_texts(std::string_view bytes, const Shape& shape) {
    rt::open_unit(input_unit, fuzz::write_scratch_file("free_format.txt", bytes));
    for (int r = 0; r < shape.reads; ++r) {
        if (shape.skip_between) rt::next_line(input_unit);
        const std::string line(rt::next_line(input_unit));
        rt::FreeFormatRead read(line, input_unit);
        read_values(read, shape, r * shape.values_per_read);
    }
}

// The C library's reading of `text`, the reference for parse_real: the plus
// sign dropped and a D exponent written as E, which it does not know. False
// when it does not take the whole text. Its own floating-point flags (an
// overflow for 1E39) are not the reader's, so they are put back as they were.
bool c_library_real(std::string_view text, float& value) {
    std::string reference(text.substr(!text.empty() && text.front() == '+' ? 1 : 0));
    for (char& c : reference) {
        if (c == 'D' || c == 'd') c = 'E';
    }
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    char* end = nullptr;
    value = std::strtof(reference.c_str(), &end);
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    return end == reference.c_str() + reference.size();
}

// Within digits, points, signs and exponent letters the C library takes
// what parse_real takes, but for a second sign in front (after the plus
// that the reference drops) and the empty text.
bool in_our_forms(std::string_view text) {
    if (text.find_first_not_of("0123456789.+-EeDd") != std::string_view::npos) return false;
    const bool plus = text.starts_with('+');
    if (plus) text.remove_prefix(1);
    if (text.empty() || text.starts_with('+')) return false;
    return !(plus && text.starts_with('-'));
}

// The conversions must agree: an item that is an integer is also a real, of
// the value that the integer rounds to; an accepted real is the C library's
// value to the bit, sign of zero included; what the C library reads as an
// infinity is no real, and what it reads as a finite value in our forms is.
void convert_items(std::string_view text) {
    std::int32_t integer = 0;
    float real = 0.0f;
    const bool is_real = rt::parse_real(text, real);
    float reference = 0.0f;
    const bool library_reads = c_library_real(text, reference);
    if (is_real) {
        if (!library_reads) fuzz::finding("parse_real accepted an item that the C library does not read whole");
        if (std::isinf(reference)) fuzz::finding("parse_real accepted an item that the C library reads as an infinity");
        if (std::bit_cast<std::uint32_t>(real) != std::bit_cast<std::uint32_t>(reference)) {
            fuzz::finding("parse_real and the C library disagree on the value");
        }
    } else if (library_reads && std::isfinite(reference) && in_our_forms(text)) {
        fuzz::finding("parse_real refused a finite real that the C library reads");
    }
    if (rt::parse_integer(text, integer)) {
        if (!is_real) fuzz::finding("parse_integer accepted an item that parse_real rejects");
        if (real != static_cast<float>(integer)) fuzz::finding("parse_integer and parse_real disagree on the value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t way = fuzz::take_byte(data, size);
    const std::uint8_t shape_byte = fuzz::take_byte(data, size);
    const Shape shape{1 + (shape_byte & 3), 1 + ((shape_byte >> 2) & 3), (shape_byte & 16) != 0,
                      fuzz::take_byte(data, size)};
    const std::string_view rest(reinterpret_cast<const char*>(data), size);

    fuzz::FloatEnvironment environment;
    fuzz::run_one_input([&] {
        switch (way & 3) {
            case 0: read_internal_text(rest, shape); break;
            case 1: read_unit(rest, shape); break;
            case 2: read_lines_as_texts(rest, shape); break;
            default: convert_items(rest); break;
        }
    });
    environment.require_no_trap("the free-format reader");
    return 0;
}
