// Test assertions on the engine's result types: EXPECT_TRUE(Ok(status)) prints the problem when
// there is one.
#pragma once

#include <gtest/gtest.h>

#include "core/Status.h"

namespace hr::test {

inline ::testing::AssertionResult Ok(const Status& s) {
    if (s) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << s.ToString();
}

template <class T>
::testing::AssertionResult Ok(const Result<T>& r) {
    return Ok(r.status());
}

}  // namespace hr::test
