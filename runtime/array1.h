// Arrays indexed from 1, allocated once at a size taken from the inputs, with
// every index checked against the bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "runtime/failure.h"

namespace rt {

// Ends the run with the diagnostic of an index outside the bounds of `name`.
// Out of line, so that the check of every index stays small enough to be
// inlined into the loops that index.
[[noreturn]] void fail_index_outside(const char* name, std::int32_t i, std::int32_t size);

template <typename T>
class Array1 {
public:
    Array1() = default;

    // Allocates `count` elements (none when `count` is 0 or less); a failed
    // allocation ends the run with the allocation diagnostic.
    void allocate(const char* name, std::int32_t count) {
        name_ = name;
        size_ = count > 0 ? count : 0;
        try {
            data_ = std::make_unique<T[]>(static_cast<std::size_t>(size_));
        } catch (const std::bad_alloc&) {
            fail(ExitStatus::allocation_failure,
                 "cannot allocate " + std::to_string(size_) + " elements of array " + name);
        }
    }

    T& operator()(std::int32_t i) {
        check(i);
        return data_[static_cast<std::size_t>(i - 1)];
    }
    const T& operator()(std::int32_t i) const {
        check(i);
        return data_[static_cast<std::size_t>(i - 1)];
    }

    std::int32_t size() const { return size_; }

    // Elements 1 to n, after one check that n lies within the bounds: for
    // an inner loop whose indices provably stay in 1..n.
    std::span<T> first(std::int32_t n) {
        if (n > 0) check(n);
        return std::span<T>(data_.get(), n > 0 ? static_cast<std::size_t>(n) : 0);
    }

private:
    void check(std::int32_t i) const {
        if (i < 1 || i > size_) fail_index_outside(name_, i, size_);
    }

    const char* name_ = "";
    std::int32_t size_ = 0;
    std::unique_ptr<T[]> data_;
};

}  // namespace rt
