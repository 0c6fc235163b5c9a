#pragma once

// Shared by the string tests: the strings of a container as std::strings, for comparisons with
// readable failure output. Each string must be stored with its terminating NUL.

#include "base/Container.h"
#include "base/DynamicString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<std::string> Texts(Container<DynamicString<char>> const& strings) {
    std::vector<std::string> out;
    for (int i = 0; i < strings.Length(); ++i) {
        EXPECT_EQ(strings[i]->Length(), strings[i]->CharCount() + 1) << "terminated";
        out.emplace_back(strings[i]->Str(), static_cast<size_t>(strings[i]->CharCount()));
    }
    return out;
}
