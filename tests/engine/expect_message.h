// Checks that an engine operation fails with exactly the given message.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/id3.h"

inline void ExpectMessage(const std::function<void()>& operation, const std::string& message) {
    try {
        operation();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const TID3Exception& e) {
        EXPECT_EQ(e.message, message);
    }
}
