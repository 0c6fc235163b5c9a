#pragma once

// Wrap: a scene node. The mesh model only hands it through (to BuildBegin and WriteMat of an
// element source); this is the least form it needs, an opaque node.

class Wrap {
public:
    Wrap() = default;
    Wrap(Wrap const&) = delete;
    Wrap& operator=(Wrap const&) = delete;
    virtual ~Wrap() = default;
};
