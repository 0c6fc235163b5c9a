// Writes the seed corpus of the stand-in host's object loader from real dumps.
// Usage: sim_make_corpus <folder>

#include "SimEdit.h"
#include "SimMesh.h"
#include "SimMeshText.h"

#include <cstdio>
#include <fstream>
#include <string>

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
    LWPntID pts[4];
    for (int i = 0; i < 4; ++i) pts[i] = op->addPoint(op->state, p[i]);
    LWPolID face = op->addFace(op->state, "Wood", 4, pts);
    LWPolID curve = op->addPoly(op->state, LWPOLTYPE_CUR2, nullptr, "Nurbs Curve", 2, pts);
    op->polTag(op->state, curve, LWPTAG_NURB, "AB");
    op->polTag(op->state, curve, LWPTAG_NURB_CHAIN + 1, "tail \"quoted\"");
    float const uv[2] = {0.25f, 0.5f};
    op->pntVMap(op->state, pts[0], LWVMAP_TXUV, "UV", 2, uv);
    op->pntVPMap(op->state, pts[1], face, LWVMAP_TXUV, "UV", 2, uv);
    op->polSelect(op->state, face, 1);
    op->done(op->state, EDERR_NONE, 0);
    std::ofstream(std::string(argv[1]) + "/object.txt") << SimDumpText(mesh, 0);
    return 0;
}
