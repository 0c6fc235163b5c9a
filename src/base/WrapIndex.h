#pragma once

// The integer v brought into 0 ... n - 1 also for negative v (a remainder that is never
// negative), so that a stored, typed or stepped index of any size lands on an entry. No entries
// (n of 0 or less) gives 0.
constexpr int WrapIndex(int v, int n) {
    if (n <= 0) return 0;
    int const r = v % n;
    return r < 0 ? r + n : r;
}
