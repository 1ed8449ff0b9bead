/*
 * Shared pieces for the fuzz harnesses. A scratch folder is made for each process on first use and
 * removed at normal exit, and a helper writes input bytes into it. FloatEnvironment is a scope
 * guard over the SSE control register: it masks the floating-point traps so the harnesses can
 * inspect the exception flags instead. run_one_input sorts out how a phase ended, then closes
 * every unit and checks the routine trace. Every broken rule goes through finding, which prints
 * and aborts so that libFuzzer keeps the input. The flags are cleared when a FloatEnvironment is
 * constructed, so it must exist before the phase runs and be tested after it.
 */
#include "fuzz/harness_support.h"

#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <xmmintrin.h>

#include "runtime/failure.h"
#include "runtime/float_environment.h"
#include "runtime/units.h"

namespace fuzz {
namespace {

// Only these three flags count as traps; inexact and underflow are left out of every test.
constexpr int trap_flags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

std::string make_scratch_folder() {
    // The /dev/shm folder is used when it is writable, otherwise /tmp.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/bootstrap-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern string itself becomes the folder's
    // path.
    if (mkdtemp(pattern.data()) == nullptr) finding("cannot make a scratch folder under " + std::string(base));
    return pattern;
}

void remove_scratch_folder() {
    std::error_code ignored;
    // The error-code overload keeps a failed removal from throwing during exit.
    std::filesystem::remove_all(scratch_folder(), ignored);
}

}  // namespace

const std::string& scratch_folder() {
    // Both statics run once per process, so the folder is made only once and the cleanup is
    // registered after it exists. An abort from finding skips atexit handlers, which leaves the
    // folder in place.
    static const std::string folder = make_scratch_folder();
    static const bool cleanup_registered = std::atexit(remove_scratch_folder) == 0;
    (void)cleanup_registered;
    return folder;
}

std::string write_scratch_file(std::string_view name, std::string_view bytes) {
    std::string path = scratch_folder() + "/" + std::string(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) finding("cannot write the scratch file " + path);
    // The write result is recorded before fclose, so the file is closed even after a short write,
    // and both failures give the same finding.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) finding("cannot write the scratch file " + path);
    return path;
}

// The whole MXCSR is saved before the traps are masked and flush-to-zero is set; the destructor
// puts it back.
FloatEnvironment::FloatEnvironment() : saved_csr_(_mm_getcsr()) {
    fedisableexcept(FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    rt::flush_results_to_zero();
}

FloatEnvironment::~FloatEnvironment() {
    std::feclearexcept(FE_ALL_EXCEPT);
    _mm_setcsr(saved_csr_);
}

bool FloatEnvironment::would_have_trapped() const {
    const bool trapped = std::fetestexcept(trap_flags) != 0;
    static const bool show = std::getenv("BOOTSTRAP_FUZZ_SHOW") != nullptr;
    if (show && trapped) std::fprintf(stderr, "the input would have trapped\n");
    return trapped;
}

void FloatEnvironment::require_no_trap(const char* phase) const {
    // All raised trap flags go into one finding. For example, invalid and overflow together give
    // "…would have trapped: invalid overflow".
    const int raised = std::fetestexcept(trap_flags);
    if (raised == 0) return;
    std::string what = std::string(phase) + " raised a floating-point exception and would have trapped:";
    if ((raised & FE_INVALID) != 0) what += " invalid";
    if ((raised & FE_DIVBYZERO) != 0) what += " division-by-zero";
    if ((raised & FE_OVERFLOW) != 0) what += " overflow";
    finding(what);
}

int run_one_input(const std::function<void()>& phase) {
    // Set BOOTSTRAP_FUZZ_SHOW to see how each input ended, when replaying
    // single inputs.
    static const bool show = std::getenv("BOOTSTRAP_FUZZ_SHOW") != nullptr;
    // The status stays normal unless a stop or a failure is caught.
    int status = static_cast<int>(rt::ExitStatus::normal);
    try {
        phase();
        if (show) std::fprintf(stderr, "input ended normally\n");
    } catch (const rt::StopRequest& request) {
        if (show) std::fprintf(stderr, "input ended with a stop: %s\n", request.message.c_str());
        if (request.message.empty()) finding("a stop without a message");
        status = static_cast<int>(rt::ExitStatus::stop);
    } catch (const rt::RuntimeFailure& failure) {
        if (show) std::fprintf(stderr, "input ended with %s\n", failure.diagnostic.c_str());
        // Bad input ends a read with one of these two; any other kind (an
        // index out of bounds, a failed read or open of a scratch file on
        // tmpfs, an allocation failure on a few kilobytes) is a fault.
        if (failure.status != rt::ExitStatus::end_of_file && failure.status != rt::ExitStatus::unreadable_input) {
            finding("unexpected run-time failure: " + failure.diagnostic + "\n" + failure.trace);
        }
        // rfind with position 0 acts as a prefix test.
        if (failure.diagnostic.rfind("run-time failure: ", 0) != 0) finding("malformed diagnostic: " + failure.diagnostic);
        status = static_cast<int>(failure.status);
    }
    // This runs on all three ends, because the catch blocks fall through instead of returning.
    const std::string closing = rt::close_all_units();
    if (!closing.empty()) finding("closing the units failed: " + closing);
    // Every routine's scope must have been left, also on the way out of a
    // stop or failure, or the next diagnostic would name stale routines.
    const std::string trace = rt::trace_line();
    if (trace != "active routines: (none)") finding("routine trace not empty after the input: " + trace);
    return status;
}

void finding(const std::string& what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::uint8_t take_byte(const std::uint8_t*& data, std::size_t& size) {
    // On empty input it returns 0 and leaves data and size alone. A two-byte input therefore gives
    // 0 on the third take.
    if (size == 0) return 0;
    const std::uint8_t byte = *data;
    ++data;
    --size;
    return byte;
}

}  // namespace fuzz
