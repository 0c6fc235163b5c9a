#pragma once

// What produced a cut of a shared edge: the cut keeps one source per distinct producer, so
// that a producer reporting the same cut twice is recognised and the rounding rails can find
// the cut that a given producer made.

class SPnt;

class SrcObj {
public:
    SrcObj() = default;
    SrcObj(SrcObj const&) = default;
    SrcObj& operator=(SrcObj const&) = default;
    virtual ~SrcObj() = default;
    // A new copy owned by the caller.
    virtual SrcObj* Clone() const = 0;
    // Whether other names the same producer.
    virtual bool IsEqual(SrcObj const& other) const = 0;
};

// The offset line of the edge that starts at a smart point.
class OPolSrcObj : public SrcObj {
public:
    SPnt const* pnt = nullptr; // the point at the start of the offset edge; not owned

    OPolSrcObj() = default;
    explicit OPolSrcObj(SPnt const* p) : pnt(p) {}

    SrcObj* Clone() const override { return new OPolSrcObj(pnt); }
    // Equal when other is an offset-polygon source of the same point; a source of any other
    // kind is never equal.
    bool IsEqual(SrcObj const& other) const override {
        auto const* o = dynamic_cast<OPolSrcObj const*>(&other);
        return o != nullptr && o->pnt == pnt;
    }
};
