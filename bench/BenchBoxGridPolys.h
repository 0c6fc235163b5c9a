#pragma once

// The box-grid benchmark input read into our mesh model, the same way for every benchmark that
// times our boolean on it: the cubes as faces of a host mesh (read as a volume set) and the
// cylinders as one tool polygon set.

#include "BenchBoxGrid.h"

#include "../tests/support/MemElements.h"
#include "mesh/polys/Polys.h"

inline void BenchLoadCubes(BenchSolids const& cubes, MemElements& host) {
    for (size_t k = 0; k < cubes.xyz.size(); k += 3)
        host.AddVertex(Vec3<double>(cubes.xyz[k], cubes.xyz[k + 1], cubes.xyz[k + 2]));
    for (auto const& f : cubes.faces) host.AddPolygon(MemElements::e_Face, f);
    host.Load();
}

inline void BenchLoadTool(BenchSolids const& cylinders, Polys& tool) {
    int const nPnt = int(cylinders.xyz.size() / 3);
    for (size_t k = 0; k < cylinders.xyz.size(); k += 3)
        tool.m_pnts.AddPoint(
            Vec3<double>(cylinders.xyz[k], cylinders.xyz[k + 1], cylinders.xyz[k + 2]), nPnt);
    for (auto const& f : cylinders.faces) {
        DynamicArray<int> a;
        for (int i : f) a.Add(i, 4);
        tool.AddPol(a, 1024);
    }
}
