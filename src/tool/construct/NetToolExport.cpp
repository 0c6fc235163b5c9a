// The chain's exports (world space, tool frame, homogeneous, offset) and its two drawings: the
// guides and the chain as a curve.

#include "tool/construct/NetTool.h"

#include "base/Vec4.h"
#include "geom/elem/Points.h"
#include "scene/HVal.h"
#include "scene/Hnd.h"
#include "scene/Viewport.h"
#include "tool/DepthHnd.h"

#include <cstdio>
#include <memory>

namespace {

// How one export takes a handle position and a vector: as they are (world) or into a frame.
struct NetToolFrame {
    // Borrowed, not owned: the frame must outlive this struct, which the exports keep to by
    // building the struct for a single call.
    CSys<double> const* f = nullptr; // null: world space

    Vec3<double> Pnt(Vec3<double> const& p) const {
        if (f == nullptr) return p;
        Vec3<double> out;
        f->CalcPntWorldToCs(out, p);
        return out;
    }
    Vec3<double> Vec(Vec3<double> const& v) const {
        if (f == nullptr) return v;
        Vec3<double> out;
        f->CalcVectorWorldToCs(out, v);
        return out;
    }
};

// The comparison is exact, with no tolerance: x values of 1.0 and 1.0000001 make two different
// points, and both are exported.
bool NetToolSame(Vec3<double> const& a, Vec3<double> const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A zero vector comes back as zero instead of being divided by its length. For example, (3, 0, 4)
// has length 5 and becomes (0.6, 0, 0.8).
Vec3<double> NetToolUnitOrZero(Vec3<double> const& v) {
    double const len = v.Length();
    return len > 0.0 ? v * (1.0 / len) : Vec3<double>(0, 0, 0);
}

} // namespace

// A missing handle counts as 0.0, so a value array still gets one entry for each exported point.
double NetTool::HndVal(int i) const {
    Hnd const* const h = PntHnd(i);
    return h != nullptr ? h->m_val.Val() : 0.0;
}

// Appends to what the arrays already hold. A locked chain does not get its first point repeated at
// the end; code that builds a curve from the result passes IsLocked() along to close it.
bool NetTool::ExportPositions(Pts3& pnts, DynamicArray<double>* values, Pts3* tangents,
                              CSys<double> const* frame) const {
    int const n = PntCount();
    if (!IsPhased() || n < 2) return false;
    NetToolFrame const fr{frame};
    int const first = pnts.Length();
    for (int i = 0; i < n; ++i) {
        Vec3<double> const p = fr.Pnt(HndPos(i));
        // Compares with the last point kept, so A, A, B gives A, B, while A, B, A keeps all three.
        // The i > 0 test avoids indexing an empty array and stops the first point being matched
        // against one the caller had already stored.
        if (i > 0 && NetToolSame(p, pnts[pnts.Length() - 1])) continue;
        pnts.Add(p, n);
        if (values != nullptr) values->Add(HndVal(i), n);
    }
    // These tangents keep their full handle-to-handle length and run from handle 0 to 1 and from
    // handle 2 to 3.
    if (tangents != nullptr && IsTangentAvail()) {
        tangents->Add(fr.Vec(m_tangentHnds[1]->m_pos - m_tangentHnds[0]->m_pos), 2);
        tangents->Add(fr.Vec(m_tangentHnds[3]->m_pos - m_tangentHnds[2]->m_pos), 2);
    }
    // Only points added by this call count. A chain whose handles all coincide adds one point and
    // returns false, and that point stays in the array.
    return pnts.Length() - first > 1;
}

bool NetTool::ExportChain(Pts3& pnts, DynamicArray<double>* values, Pts3* /*unused*/,
                          Pts3* tangents) const {
    return ExportPositions(pnts, values, tangents, nullptr);
}

bool NetTool::ExportChainCS(Pts3& pnts, DynamicArray<double>* values, Pts3* /*unused*/,
                            Pts3* tangents) {
    CSys<double> f;
    // Testing everything before the export means a failure here leaves the caller's arrays
    // untouched.
    if (!CalcToolRCSys(f) || !IsPhased() || PntCount() < 2) return false;
    return ExportPositions(pnts, values, tangents, &f);
}

// Points are written in the tool frame with weight 1, but the tangents are expressed in the work
// plane's frame, so the two outputs do not share axes.
bool NetTool::ExportChainCS(Pts4& pnts, SObject<Pts3>& tangents) {
    CSys<double> f;
    int const n = PntCount();
    if (!CalcToolRCSys(f) || !IsPhased() || n < 2) return false;
    NetToolFrame const fr{&f};
    int const first = pnts.Length();
    for (int i = 0; i < n; ++i) {
        Vec3<double> const p = fr.Pnt(HndPos(i));
        if (i > 0) {
            Vec4<double> const& last = pnts[pnts.Length() - 1];
            if (NetToolSame(p, Vec3<double>(last.x, last.y, last.z))) continue;
        }
        pnts.Add(Vec4<double>(p.x, p.y, p.z, 1.0), n);
    }
    if (IsTangentAvail()) {
        NetToolFrame const work{&WorkCSys()};
        tangents.ResetObj();
        // The holder takes over the new list, replacing any earlier one. When no tangents are
        // available the holder is left as the caller passed it.
        tangents.m_obj = new Pts3();
        tangents.m_obj->Add(
            work.Vec(NetToolUnitOrZero(m_tangentHnds[1]->m_pos - m_tangentHnds[0]->m_pos)), 2);
        // The end tangent runs from handle 3 to handle 2, the reverse of ExportPositions, and both
        // tangents are reduced to unit length here.
        tangents.m_obj->Add(
            work.Vec(NetToolUnitOrZero(m_tangentHnds[2]->m_pos - m_tangentHnds[3]->m_pos)), 2);
    }
    return pnts.Length() - first > 1;
}

bool NetTool::ExportOffset(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d,
                           bool caps, CSys<double> const* frame) const {
    int const n = PntCount();
    if (!IsPhased() || n < 2) return false;
    NetToolFrame const fr{frame};
    // The most entries one call can append: n points plus the two caps.
    int const step = n + 2;
    // Caps join the shifted line back to the chain's unshifted ends, so they make sense only for
    // an open chain with a real offset. Three distinct points and d = 2 give five entries: P0, P0
    // + 2·n0, P1 + 2·n1, P2 + 2·n2, P2.
    bool const capped = d != 0.0 && caps && !IsLocked();
    auto normal = [&](int i) {
        Hnd const* const h = PntHnd(i);
        Vec3<double> nv = fr.Vec(h != nullptr ? h->CalcNorm() : Vec3<double>(0, 0, 0));
        // In the tool frame a point without a normal is shifted along the frame's k axis.
        if (frame != nullptr && nv.x == 0.0 && nv.y == 0.0 && nv.z == 0.0)
            nv = Vec3<double>(0, 0, 1);
        return nv;
    };
    // Every output goes through here, which keeps points, values and normals parallel, caps
    // included.
    auto append = [&](Vec3<double> const& p, int i, Vec3<double> const& nv) {
        pnts.Add(p, step);
        if (values != nullptr) values->Add(HndVal(i), step);
        if (norms != nullptr) norms->Add(nv, step);
    };
    int const first = pnts.Length();
    if (capped) append(fr.Pnt(HndPos(0)), 0, normal(0));
    // The duplicate test compares unshifted positions, so a repeated point is dropped whatever
    // the offset.
    Vec3<double> prev(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        Vec3<double> const p = fr.Pnt(HndPos(i));
        if (i > 0 && NetToolSame(p, prev)) continue;
        prev = p;
        Vec3<double> const nv = normal(i);
        append(d != 0.0 ? p + nv * d : p, i, nv);
    }
    if (capped) append(fr.Pnt(HndPos(n - 1)), n - 1, normal(n - 1));
    return pnts.Length() - first > 1;
}

bool NetTool::ExportChainOffset(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d,
                                bool caps) const {
    return ExportOffset(pnts, values, norms, d, caps, nullptr);
}

bool NetTool::ExportChainOffsetCS(Pts3& pnts, DynamicArray<double>* values, Pts3* norms, double d,
                                  bool caps) {
    CSys<double> f;
    if (!CalcToolRCSys(f) || !IsPhased() || PntCount() < 2) return false;
    return ExportOffset(pnts, values, norms, d, caps, &f);
}

// ---- Drawing -----------------------------------------------------------------------------------

void NetTool::DrawHelpers(Viewport& vp, bool adjust, bool dist, bool angles, bool values,
                          bool indices, bool ctrlPolygon) {
    if (!IsPhased()) return;
    int const n = PntCount();
    // Number of segments: a locked chain has one more, from the last point back to the first,
    // which the modulo in the loops below reaches. With n = 0 and no lock it is -1 and the loops
    // do not run.
    int const s = IsLocked() ? n : n - 1;
    if (n >= 2 && StepOn() != 0 && IsSnapStepPossible()) {
        Vec3<double> const u = NetToolUnitOrZero(HndPos(n - 1) - HndPos(n - 2));
        char text[64];
        std::snprintf(text, sizeof(text), "s %d", CalcLastSegStepCount());
        vp.DRAW_COMMENT_NORM(HndPos(n - 1), u, 1.0, 14, text, e_ColTool);
    }
    if (m_newPnt.m_obj != nullptr) vp.DRAW_PNT(m_newPnt.m_obj->val, e_BrushSmall, e_ColPressed);
    if (ctrlPolygon && s > 0)
        for (int j = 0; j < s; ++j) vp.DRAW_LINE(HndPos(j), HndPos((j + 1) % n), e_ColHelper);
    if (dist) {
        for (int j = 0; j < s; ++j) vp.DRAW_DISTANCE(HndPos(j), HndPos((j + 1) % n), nullptr);
        if (DepthHnd const* dh = dynamic_cast<DepthHnd const*>(m_depthHnd.m_obj)) dh->DrawDim(vp);
    }
    if (angles) {
        // An open chain has no angle at its two ends: four points give three segments and two
        // angles, or four of each when locked.
        int const corners = IsLocked() ? s : s - 1;
        for (int j = 0; j < corners; ++j)
            vp.DRAW_ANGLE(HndPos(j), HndPos((j + 1) % n), HndPos((j + 2) % n), e_ColTool);
    }
    if (values) {
        for (int i = 0; i < n; ++i)
            if (Hnd const* h = PntHnd(i)) h->DrawValue(vp);
    } else if (Hnd const* a = m_hnd.GetObj()) {
        // With values switched off, only the active handle may still show its value, and only if
        // FindPntI returns an index and the value passes the adjust test.
        if (FindPntI() >= 0 && a->m_val.IsValAdjust(adjust ? 1 : 0)) a->DrawValue(vp);
    }
    if (indices) {
        char text[16];
        for (int j = 0; j < n; ++j) {
            std::snprintf(text, sizeof(text), "%d", j);
            vp.DRAW_TEXT_UP(HndPos(j), Hnd::c_label_up_pix, text, e_ColTool);
        }
    }
    if (IsTangentAvail()) {
        vp.DRAW_LINE(m_tangentHnds[0]->m_pos, m_tangentHnds[1]->m_pos, e_ColHelper);
        vp.DRAW_LINE(m_tangentHnds[2]->m_pos, m_tangentHnds[3]->m_pos, e_ColHelper);
    }
}

void NetTool::DrawCurve(BaseViewport<double>& vp, int lineType, e_p degree, bool smooth, e_Col col,
                        bool dotted) {
    if (PntCount() < 2) return;
    Pts3 pos;
    DynamicArray<double> vals;
    // Fails for fewer than two distinct neighbouring points, so the curve builders below are not
    // given a degenerate chain.
    if (!ExportChain(pos, &vals, nullptr, nullptr)) return;
    Points<double> const store;
    // The curve lives only for this call and is freed on every return path.
    std::unique_ptr<NurbsCurve<double>> cur;
    switch (lineType) {
    case e_LinePoly:
        cur.reset(NurbsCurve<double>::CreateLine(store, pos, IsLocked()));
        break;
    case e_LineCurve:
        // Only this type uses the handle values and the degree; the polyline and the spline ignore
        // both.
        cur.reset(NurbsCurve<double>::CreateCurve(store, pos, &vals, degree, IsLocked()));
        break;
    case e_LineSpline:
        cur.reset(NurbsCurve<double>::CreateSpl(store, pos, IsLocked(), smooth));
        break;
    default:
        return;
    }
    if (!cur) return;
    if (dotted)
        cur->DrawDots(vp, 5, static_cast<e_DashDot>(0), col);
    else
        cur->Draw(vp, col, nullptr);
}
