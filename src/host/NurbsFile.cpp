#include "host/NurbsFile.h"

#include "geom/elem/Nurbs.h"
#include "host/LwNurbs.h"
#include "ntools/edit/EditNurbs.h"

#include <cmath>

namespace {

// Imported positions and UVs go into the host unchecked: a value that is not finite is damage.
bool NurbsFileFinite(Nurbs<double> const& model) {
    Points<double> const& store = model.m_points;
    for (int i = 0; i < store.Length(); ++i) {
        Vec3<double> const& p = store.m_pnts[i].m_pos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
    for (int k = 0; k < store.m_uvs.Length(); ++k) {
        Vec2<double> const& uv = store.m_uvs[k].m_uv;
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) return false;
    }
    return true;
}

e_CellFile NurbsFileChecked(e_CellFile r, Nurbs<double> const& model) {
    return r == e_CellFile::Ok && !NurbsFileFinite(model) ? e_CellFile::Damaged : r;
}

} // namespace

Path<char> NurbsFilePath(DynamicString<char> const& chosen) {
    Path<char> out(chosen.Str(), true);
    out.AddString(".nurbs");
    return out;
}

e_CellFile LoadNurbsFile(VirtualGate& gate, Nurbs<double>& model) {
    return NurbsFileChecked(LoadCellFile(gate, model), model);
}

e_CellFile LoadNurbsFile(DynamicString<char> const& path, Nurbs<double>& model) {
    return NurbsFileChecked(LoadCellFile(path, model), model);
}

bool SaveNurbsFile(DynamicString<char> const& path, Nurbs<double> const& model) {
    // Saved as a plain model whatever the model is (an edit operation's output is one): the
    // file then names the model class that its readers take.
    if (model.CellSKey() == Nurbs<double>::c_skey) return SaveCellFile(path, model);
    Nurbs<double> const plain(model);
    return SaveCellFile(path, plain);
}

bool SaveLayersNurbsFile(st_MeshEditOp* op, HostGlobalFunc* global,
                         DynamicString<char> const& path) {
    LwNurbs model(op, global, VH_LAYERS_FOREGROUND, false);
    model.AllocPntTopo();
    model.AllocUV(op, global);
    model.AllocMat(op, global);
    // The element header stores the sketch colour: read it, or a load writes curves and faces
    // without the colours they were saved with.
    model.AllocSketchCol(op, global);
    return SaveNurbsFile(path, model);
}

e_CellFile LoadNurbsFileToLayer(st_MeshEditOp* op, DynamicString<char> const& path, bool* beyond) {
    Nurbs<double> model;
    e_CellFile const r = LoadNurbsFile(path, model);
    bool const far = r == e_CellFile::Ok && !EditNurbs<double>::IsWithinRange(model);
    if (beyond != nullptr) *beyond = far;
    if (r == e_CellFile::Ok && !far) LwNurbs::Write(op, model);
    return r;
}
