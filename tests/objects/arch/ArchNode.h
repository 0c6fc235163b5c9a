#pragma once

// A scene node of the architecture tests over a working object: a parent link, the world's
// axes as its frame (or the host's, which exchanges y and z), the box of its object, and what
// it hands a reader as its platform mesh.

#include "base/BBox.h"
#include "base/CSys.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <functional>

class ArchNode : public Wrap {
public:
    GObj* obj;
    Wrap* parent = nullptr;
    bool swapped = false;                      // the host's frame
    std::function<void(Elements&)> exportMesh; // the platform mesh handed to a reader

    explicit ArchNode(GObj* o) : obj(o) { m_kind = e_WrapGObj; }
    bool ParentSL(SSlave<Wrap>& out) override {
        if (parent == nullptr) return false;
        out = *parent;
        return true;
    }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
    CSys<double> GetPlatfObjRCSys() const override {
        if (swapped) return AxisSwapCSys();
        return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                            Vec3<double>(0, 0, 0));
    }
    bool CalcBoxWorld(BBox<double>& out) override {
        obj->m_polys.CalcBox(out);
        return out.valid;
    }
    void ExportPlatfMeshToElemIn(Elements& elems) override {
        if (exportMesh) exportMesh(elems);
    }
};
