/*
 * Installs a SIGFPE handler that turns the signal's si_code into an exit status for
 * report_float_trap. It then clears the exception flags, unmasks invalid operation, division by
 * zero and overflow, and flushes results to zero. On x86 this sets MXCSR flush-to-zero and clears
 * denormals-are-zero; on other processors flush_results_to_zero leaves the mode as it is.
 */
#include <cfenv>
#include <csignal>
#include <cstring>

#include "runtime/failure.h"
#include "runtime/float_environment.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace rt {
namespace {

#if defined(__x86_64__) || defined(__i386__)
// MXCSR bits of the two denormal modes.
constexpr unsigned int mxcsr_denormals_are_zero = 0x0040;
constexpr unsigned int mxcsr_flush_to_zero = 0x8000;
#endif

void on_float_trap(int, siginfo_t* info, void*) {
    ExitStatus status = ExitStatus::float_invalid;
    // Integer division by zero reads as a division by zero; every other code, integer overflow
    // among them, reads as invalid.
    switch (info->si_code) {
        case FPE_FLTDIV:
        case FPE_INTDIV: status = ExitStatus::float_divide_by_zero; break;
        case FPE_FLTOVF: status = ExitStatus::float_overflow; break;
        default: status = ExitStatus::float_invalid; break;
    }
    report_float_trap(status);
}

}  // namespace

void enable_float_traps() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = on_float_trap;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGFPE, &action, nullptr);
    // Clears flags raised before this call, so that none of them traps once unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    flush_results_to_zero();
}

void flush_results_to_zero() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr((_mm_getcsr() | mxcsr_flush_to_zero) & ~mxcsr_denormals_are_zero);
#endif
}

}  // namespace rt
