// SPDX-License-Identifier: GPL-2.0-or-later
// Runtime errors: raised by the checked arithmetic, the bounded arrays, the
// picture loader and the controls; trapped by handlers that show the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Error numbers, kept stable so that tests and callers can tell errors apart.
enum class ErrorCode {
    InvalidCall = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    FileNotFound = 53,
    FileUnreadable = 75,
    ElementMissing = 340,
    ElementAlreadyLoaded = 360,
    InvalidPicture = 481,
};

// A runtime error that carries its own description text.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorCode code, const std::string& description)
        : std::runtime_error(description), code_(code) {}

    ErrorCode code() const { return code_; }
    std::string description() const { return what(); }

private:
    ErrorCode code_;
};

[[noreturn]] inline void raiseOverflow() {
    throw RuntimeError(ErrorCode::Overflow, "Overflow");
}

[[noreturn]] inline void raiseSubscript() {
    throw RuntimeError(ErrorCode::SubscriptOutOfRange, "Subscript out of range");
}

[[noreturn]] inline void raiseDivisionByZero() {
    throw RuntimeError(ErrorCode::DivisionByZero, "Division by zero");
}

}  // namespace platform
