#pragma once

// SinkElements: a geometry sink that keeps nothing but its material list, for objects that
// never write to a host (the library tree's files before a host layer installs its own sink,
// benchmarks that only fill an object's own models).

#include "mesh/polys/Elements.h"

class SinkElements : public Elements {
public:
    void BuildBegin(Wrap&) override {}
    void BuildEnd() override {}
    void WriteCurs(Container<Cur>&, Points<double>&, DynamicArray<int>*) override {}
    void WritePolys(Container<Pol>&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                    DynamicArray<int> const*) override {}
    void WriteMat(Wrap&) override {}
    void WriteUv(Container<Pol> const&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                 DynamicArray<int> const*) override {}
    void ReadUv(Polys&) override {}
    void Remove(int) override {}
    void Remove(DynamicArray<int>&) override {}
    void RemoveAll() override {}
    BBox<double> const* OutBox() const override { return nullptr; }
    int SketchColor(int) const override { return -1; }
    int MatI(int) const override { return -1; }
    void WriteShpInst(ShpInst&) override {}
    ShpInst* acquireShpInst(int) override { return nullptr; }
    void drawSketchColor(st_GCorePolygon*, int) override {}
    bool IsPntSel(int) const override { return false; }
    bool IsElemSel(int) const override { return false; }
    bool IsElemSel() const override { return false; }
    bool IsLWCurve(int) const override { return false; }
    bool IsNurbsCurve(int) const override { return false; }
    bool IsNurbsCurve2(int) const override { return false; }
    bool IsFace(int) const override { return false; }
    bool IsPatch(int) const override { return false; }
    bool IsNurbsSurface(int) const override { return false; }
    bool IsShpInst(int) const override { return false; }
    bool IsOutBoxValid() const override { return false; }
};
