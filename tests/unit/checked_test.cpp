// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include "platform/bounded_array.h"
#include "platform/checked_int.h"
#include "tests/support/runtime_errors.h"

using platform::ErrorCode;
using platform::Int16;
using platform::Int32;
using platform::RuntimeError;

namespace {}  // namespace

// Runs each row in Int16 and expects either the exact result or an Overflow error, with rows in
// pairs on either side of a limit.
TEST(CheckedInt, SixteenBitBoundaries) {
    struct Case {
        long long a, b;
        char op;
        long long result;  // 0 with overflow set
        bool overflow;
    };
    // 181 * 181 = 32761 still fits below 32767, while 182 * 181 = 32942 does not. Division
    // truncates toward zero, so -7 / 2 gives -3 and leaves -1; -32768 / -1 would be 32768, one too
    // many.
    const Case cases[] = {
        {32766, 1, '+', 32767, false},   {32767, 1, '+', 0, true},
        {-32767, 1, '-', -32768, false}, {-32768, 1, '-', 0, true},
        {181, 181, '*', 32761, false},   {182, 181, '*', 0, true},
        {-32768, -1, '*', 0, true},      {2118, 15, '*', 31770, false},
        {7, 2, '/', 3, false},           {-7, 2, '/', -3, false},
        {-7, 2, '%', -1, false},         {-32768, -1, '/', 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + c.op + std::to_string(c.b));
        // Kept in a lambda so that the operator runs inside errorOf(), which catches what it
        // throws. The operands all fit 16 bits, so an overflow comes from the operation itself.
        const auto compute = [&] {
            const Int16 a = c.a, b = c.b;
            switch (c.op) {
                case '+':
                    return a + b;
                case '-':
                    return a - b;
                case '*':
                    return a * b;
                case '/':
                    return a / b;
                default:
                    return a % b;
            }
        };
        if (c.overflow) {
            EXPECT_EQ(errorOf([&] { compute(); }), ErrorCode::Overflow);
        } else {
            EXPECT_EQ(compute().value(), c.result);
        }
    }
}

TEST(CheckedInt, ThirtyTwoBitAndConversions) {
    EXPECT_EQ((Int32(2147483646) + 1).value(), 2147483647);
    EXPECT_EQ(errorOf([] { Int32(2147483647) + 1; }), ErrorCode::Overflow);
    EXPECT_EQ(errorOf([] { Int32(-2147483647) - 2; }), ErrorCode::Overflow);
    // Widening comes before the multiplication, as -5000000 would not fit 16 bits.
    EXPECT_EQ((Int32(Int16(-5)) * 1000000).value(), -5000000);
    // Here no arithmetic is involved: the narrowing conversion itself must raise.
    EXPECT_EQ(errorOf([] {
                  Int16 narrow = Int32(40000);
                  (void)narrow;
              }),
              ErrorCode::Overflow);
    EXPECT_EQ(errorOf([] { Int16(1) / 0; }), ErrorCode::DivisionByZero);
}

TEST(BoundedArray, EveryIndexIsTested) {
    // Both bounds are inclusive, so index 2000 is valid and 2001 is the first one past the end.
    platform::BoundedArray<Int16, 0, 2000> stack;
    stack(2000) = 7;
    EXPECT_EQ(stack(2000).value(), 7);
    EXPECT_EQ(errorOf([&] { stack(2001); }), ErrorCode::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { stack(-1); }), ErrorCode::SubscriptOutOfRange);
    EXPECT_EQ(errorOf([&] { stack(Int16(-32768)); }), ErrorCode::SubscriptOutOfRange);

    // With a lower bound of 1, index 0 is already out of range.
    platform::BoundedArray<int, 1, 3> fromOne;
    EXPECT_EQ(errorOf([&] { fromOne(0); }), ErrorCode::SubscriptOutOfRange);
    fromOne(3) = 1;

    platform::BoundedArray2D<Int16, 14, 12> grid;
    grid(14, 12) = -1;
    EXPECT_EQ(grid(14, 12).value(), -1);
    // Each pair breaks one bound of one dimension and keeps the other index at 0.
    for (auto [a, b] : {std::pair{15, 0}, {0, 13}, {-1, 0}, {0, -1}}) {
        // The init-captures copy a and b because C++17 lambdas cannot capture structured bindings.
        EXPECT_EQ(errorOf([&, a = a, b = b] { grid(a, b); }), ErrorCode::SubscriptOutOfRange);
    }
}
