#include <float.h>
#include <xmmintrin.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "runtime/failure.h"
#include "runtime/float_environment.h"

namespace rt {
namespace {

// MXCSR bits: sticky status flags, their masks, and the denormal modes.
constexpr unsigned int mxcsr_invalid_flag = 0x0001;
constexpr unsigned int mxcsr_divide_flag = 0x0004;
constexpr unsigned int mxcsr_overflow_flag = 0x0008;
constexpr unsigned int mxcsr_all_flags = 0x003f;
constexpr unsigned int mxcsr_invalid_mask = 0x0080;
constexpr unsigned int mxcsr_divide_mask = 0x0200;
constexpr unsigned int mxcsr_overflow_mask = 0x0400;
constexpr unsigned int mxcsr_denormals_are_zero = 0x0040;
constexpr unsigned int mxcsr_flush_to_zero = 0x8000;

// Windows on x64 reports an SSE exception as "multiple traps", without its
// kind (Wine names the kind); the kind is then the unmasked flag that is set.
// The flags were cleared when the traps went on, and an unmasked flag traps
// as soon as it is raised, so at most one of them is set.
ExitStatus kind_from_mxcsr(unsigned int mxcsr) {
    const auto raised = [mxcsr](unsigned int flag, unsigned int mask) {
        return (mxcsr & flag) != 0 && (mxcsr & mask) == 0;
    };
    if (raised(mxcsr_invalid_flag, mxcsr_invalid_mask)) return ExitStatus::float_invalid;
    if (raised(mxcsr_divide_flag, mxcsr_divide_mask)) return ExitStatus::float_divide_by_zero;
    if (raised(mxcsr_overflow_flag, mxcsr_overflow_mask)) return ExitStatus::float_overflow;
    return ExitStatus::float_invalid;
}

LONG CALLBACK on_float_trap(EXCEPTION_POINTERS* exception) {
    ExitStatus status;
    switch (exception->ExceptionRecord->ExceptionCode) {
        case EXCEPTION_FLT_INVALID_OPERATION: status = ExitStatus::float_invalid; break;
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: status = ExitStatus::float_divide_by_zero; break;
        case EXCEPTION_FLT_OVERFLOW: status = ExitStatus::float_overflow; break;
        case STATUS_FLOAT_MULTIPLE_TRAPS:
        case STATUS_FLOAT_MULTIPLE_FAULTS:
            status = kind_from_mxcsr(static_cast<unsigned int>(exception->ContextRecord->MxCsr));
            break;
        // The processor raises one fault for an integer division by zero and
        // for the quotient that does not fit; both read as a division by zero,
        // as they do on POSIX systems.
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW: status = ExitStatus::float_divide_by_zero; break;
        // Everything else, among them the exceptions that carry C++ throws,
        // belongs to the handlers further on.
        default: return EXCEPTION_CONTINUE_SEARCH;
    }
    report_float_trap(status);
}

}  // namespace

void flush_results_to_zero() {
    // Set in the SSE control register itself: the C runtime's _DN_FLUSH
    // would flush operands as well. The x87 unit keeps the C runtime's
    // settings: the programs' arithmetic is all SSE, and only the runtime
    // library's own logarithm works on the x87.
    _mm_setcsr((_mm_getcsr() | mxcsr_flush_to_zero) & ~mxcsr_denormals_are_zero);
}

void enable_float_traps() {
    // First in line, before the handler of the C runtime's start-up code and
    // before any frame handler, so that every trap ends the run here.
    AddVectoredExceptionHandler(1, on_float_trap);

    _clearfp();
    _mm_setcsr(_mm_getcsr() & ~mxcsr_all_flags);
    unsigned int control = 0;
    _controlfp_s(&control, _EM_UNDERFLOW | _EM_INEXACT | _EM_DENORMAL, _MCW_EM);
    flush_results_to_zero();
}

}  // namespace rt
