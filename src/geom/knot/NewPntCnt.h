#pragma once

// The counter that numbers new stored points before they exist: each new point takes the
// current number and the counter moves on by one. The numbers become the points' indexes in
// the target store when the elements are moved there (references with refresh state 3).
//
// Whoever starts a run of splitting, cutting, welding or point allocation creates one counter
// for the run; references given the same number denote the same future point. Other
// subsystems derive counters of their own from it, so it is polymorphic.
class NewPntCnt {
public:
    int m_next = 0; // the number the next new point takes; every user starts at 0

    NewPntCnt() = default;
    // A counter whose first hand-out is start.
    explicit NewPntCnt(int start) : m_next(start) {}
    virtual ~NewPntCnt() = default;

    // Hands out the current number and advances the counter.
    int Next() { return m_next++; }
};
