#pragma once

// PairObj<A, B>: two owned objects kept together as one container item, such as a tangent ray
// and the curve pick it belongs to. Both are made by the constructor with their default
// constructors (an empty ray, an unset pick) and live as long as the pair.
//
// Header-only; a Container<PairObj<A, B>> owns its pairs (AddEmpty appends a new one).

template <class A, class B>
class PairObj {
public:
    A m_a; // the first object (owned)
    B m_b; // the second object (owned)

    PairObj() = default;
    PairObj(PairObj const& other) : m_a(other.m_a), m_b(other.m_b) {}
    PairObj& operator=(PairObj const&) = delete;
    virtual ~PairObj() = default;

    // A new heap copy of both objects; the caller owns it.
    PairObj* Clone() const { return new PairObj(*this); }
};
