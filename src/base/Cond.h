#pragma once

// A predicate over values of T, asked one value at a time. Searches that look for stretches of
// items meeting a condition take predicates of this kind, so that the condition can be any
// rule the caller defines.
template <class T>
class Cond {
public:
    virtual ~Cond() = default;
    virtual bool IsCondition(T const& value) const = 0;
};

// The predicate "equals this value" (by T's ==).
template <class T>
class CondEqual : public Cond<T> {
public:
    explicit CondEqual(T const& value) : m_value(value) {}
    bool IsCondition(T const& value) const override { return value == m_value; }

    T m_value;
};
