#pragma once

// ObjOwnElems: the element sink of a working object that the class registry makes. Such an
// object has no host sink yet; it gets one of its own that keeps nothing (SinkElements), so that
// two objects never share material lists or written state, and the sink lives exactly as long
// as the object. A class takes it as its first (private) base, so that the sink is made before
// and destroyed after the object's models that refer to it:
//
//     class BoxLike : private ObjOwnElems, public GObj { ... };
//     BoxLike::BoxLike(Elements* e) : ObjOwnElems(e), GObj(ObjOwnElems::Sink(e)) {}
//
// A caller that wants the geometry written constructs the object over its own sink instead.

#include "mesh/polys/SinkElements.h"

#include <memory>

struct ObjOwnElems {
    // Owns a new keep-nothing sink when given none; owns nothing otherwise.
    explicit ObjOwnElems(Elements* given)
        : m_own(given != nullptr ? nullptr : new SinkElements()) {}

    // The sink the object works over: the given one, else its own.
    Elements& Sink(Elements* given) { return given != nullptr ? *given : *m_own; }

    std::unique_ptr<Elements> m_own;
};
