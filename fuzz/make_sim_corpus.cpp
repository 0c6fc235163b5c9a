// Writes the seed corpus of the stand-in host's object loader from real dumps.
// Usage: sim_make_corpus <folder>

#include "SimEdit.h"
#include "SimMesh.h"
#include "SimMeshText.h"

#include <cstdio>
#include <fstream>
#include <string>

// Builds a small mesh through the edit operation table and writes its text dump as object.txt.
// Four points carry a square face and a two-point curve, which then receive tags, UV values and a
// selection. The edit is ended with done before the mesh is dumped.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    SimMesh mesh;
    mesh.Current().background = {1};
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    double const p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    HostPointId pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = op->newPoint(op->editState, p[i]);
    HostPolygonId face = op->newFace(op->editState, "Wood", 4, pts);
    // Takes the first two entries of pts, so the curve shares these points with the face.
    HostPolygonId curve =
        op->newPolygon(op->editState, VH_TYPE_CUR2, nullptr, "Nurbs Curve", 2, pts);
    op->writeTag(op->editState, curve, VH_TAG_NURB, "AB");
    op->writeTag(op->editState, curve, VH_TAG_NURB_CHAIN + 1, "tail \"quoted\"");
    float const uv[2] = {0.25f, 0.5f};
    op->writeMapValue(op->editState, pts[0], VH_VMAP_TXUV, "UV", 2, uv);
    // Set for the point within this face, whereas the call above sets a value for a point alone.
    op->writePolygonMapValue(op->editState, pts[1], face, VH_VMAP_TXUV, "UV", 2, uv);
    op->selectPolygon(op->editState, face, 1);
    op->done(op->editState, VH_OK, 0);
    std::ofstream(std::string(argv[1]) + "/object.txt") << SimDumpText(mesh, 0);
    return 0;
}
