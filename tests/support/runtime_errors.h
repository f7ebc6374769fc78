// SPDX-License-Identifier: GPL-2.0-or-later
// The runtime error a piece of code raises, for tests that expect one.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime_error.h"

// Runs `action` and returns the RuntimeError it throws, which must describe itself;
// fails the test (and returns an InvalidCall error) when it throws none.
inline platform::RuntimeError errorFrom(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::RuntimeError& error) {
        EXPECT_FALSE(error.description().empty());
        return error;
    }
    ADD_FAILURE() << "no RuntimeError was thrown";
    return platform::RuntimeError(platform::ErrorCode::InvalidCall, "");
}

// The code of the error that `action` throws, as errorFrom() finds it.
inline platform::ErrorCode errorOf(const std::function<void()>& action) {
    return errorFrom(action).code();
}
