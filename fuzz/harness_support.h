// What every fuzz harness shares: a private scratch folder for the files a
// phase reads and writes, the floating-point environment of the programs,
// and the rule for how one input may end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fuzz {

// A folder of this process alone, on /dev/shm when it exists, removed with
// everything in it when the process ends normally.
const std::string& scratch_folder();

// The path of `name` in the scratch folder, the file holding exactly `bytes`.
std::string write_scratch_file(std::string_view name, std::string_view bytes);

// The floating-point environment of the programs while one input runs,
// with one difference: the traps stay off.
//
// In the programs a trap ends the process from a signal handler
// (rt::report_float_trap and _Exit); nothing unwinds back to the caller.
// Under libFuzzer that would end the whole fuzzing run at the first input
// that divides by zero, so the harnesses run with the traps masked and look
// at the exception flags instead: a flag raised during an input means the
// program would have trapped there. Phases that only read must never raise
// one (require_no_trap); phases that compute report whether they would have
// trapped (would_have_trapped). What the trap itself does is covered by the
// end-to-end trap tests of the programs.
//
// Results below the normal range are flushed to zero as in the programs;
// operands below it keep their value.
class FloatEnvironment {
public:
    FloatEnvironment();
    ~FloatEnvironment();
    FloatEnvironment(const FloatEnvironment&) = delete;
    FloatEnvironment& operator=(const FloatEnvironment&) = delete;

    bool would_have_trapped() const;
    // Aborts, which libFuzzer reports with the input, when a trap flag is up.
    void require_no_trap(const char* phase) const;

private:
    unsigned saved_csr_;
};

// Runs one input through `phase`. A normal return, a stop of the program's
// own (rt::StopRequest) and a run-time failure (rt::RuntimeFailure) are the
// three accepted ends; anything else escapes to libFuzzer as a finding.
// Afterwards every unit is closed and the routine trace must be empty again.
// Returns the exit status the program would have ended with.
int run_one_input(const std::function<void()>& phase);

// Aborts with `what` on standard error: a broken invariant, a finding.
[[noreturn]] void finding(const std::string& what);

// Takes the first byte of the input as a small number, 0 when empty.
std::uint8_t take_byte(const std::uint8_t*& data, std::size_t& size);

}  // namespace fuzz
