// The stand-in host's record of the calls a module made, in order.
//
// Several host contracts fix the order of calls (removals before writes, scans before
// lookups); tests read this log to check it. Each entry is the call's name followed by the
// few arguments that tell calls apart. Logging can be switched off for benchmarks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class SimCallLog {
public:
    bool enabled = true;
    std::vector<std::string> calls;

    void Add(std::string_view name) {
        if (enabled) calls.emplace_back(name);
    }
    void Add(std::string_view name, long long a) {
        if (enabled) calls.push_back(std::string(name) + " " + std::to_string(a));
    }
    void Clear() { calls.clear(); }
    // Calls whose name starts with the prefix, in order.
    std::vector<std::string> Matching(std::string_view prefix) const {
        std::vector<std::string> out;
        for (auto const& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
};
