#pragma once

// The whole round-edge sequence over the solid kits (a cube, an L-shaped block), driven by the
// round-edge operation, and the measures the tests take of its output:
// - the boundary edges of every output face (flat loops segment by segment, grid surfaces by
//   their four sides, collapsed sides left out), keyed by their end and middle positions, to
//   tell whether the output is closed;
// - the cross-sections of the round strips, against the circle they should follow.

#include "OSurKit.h"
#include "geom/curve/BaseCurve.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RPnt.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/RoundEdgRun.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// A position on a grid of 1e-3, as a key.
using RKey = std::tuple<long, long, long>;
template <class T>
RKey RKeyOf(Vec3<T> const& p) {
    return RKey{std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
}

// The selectable edges of a kit model: every element edge once, by its two stored points.
template <class T>
std::vector<EdgTopo> AllSolidEdges(Nurbs<T> const& model) {
    std::vector<EdgTopo> out;
    std::set<std::pair<int, int>> seen;
    for (int f = 0; f < model.m_elems.Length(); ++f) {
        Element<T> const* e = model.m_elems[f];
        if (e == nullptr) continue;
        int const n = e->EdgCount(0);
        for (int k = 0; k < n; ++k) {
            EdgTopo const t{f, 0, k};
            DynamicArray<int> pts;
            e->CalcEdgPnt(pts, t);
            if (pts.Length() < 2) continue;
            int a = pts[0], b = pts[pts.Length() - 1];
            if (b < a) std::swap(a, b);
            if (seen.insert({a, b}).second) out.push_back(t);
        }
    }
    return out;
}

// The element edge of a kit model joining stored points a and b (element -1 when none).
template <class T>
EdgTopo SolidEdge(Nurbs<T> const& model, int a, int b) {
    for (EdgTopo const& t : AllSolidEdges(model)) {
        DynamicArray<int> pts;
        model.m_elems[t.m_elem]->CalcEdgPnt(pts, t);
        int const p = pts[0], q = pts[pts.Length() - 1];
        if ((p == a && q == b) || (p == b && q == a)) return t;
    }
    return EdgTopo{-1, 0, 0};
}

// One boundary edge of an output face.
template <class T>
struct BEdge {
    Vec3<T> a, m, b; // start, middle, end
    int face = -1;
};

// The boundary edges of the output faces.
template <class T>
struct RoundOutEdges {
    std::vector<BEdge<T>> edges;
    std::map<std::tuple<RKey, RKey, RKey>, std::vector<int>> uses; // key -> faces
    int flat = 0;
    int grid = 0;
    int other = 0;

    void AddSeg(BaseSegment<T> const& s, int face) {
        if (s.Count() < 2) return;
        BEdge<T> e;
        s.CalcPnt(e.a, s.StartT());
        s.CalcPnt(e.b, s.EndT());
        s.CalcPnt(e.m, (s.StartT() + s.EndT()) / T(2));
        e.face = face;
        // A collapsed side (all three samples at one point) bounds nothing.
        if ((e.a - e.m).Length() < T(1e-4) && (e.b - e.m).Length() < T(1e-4)) return;
        RKey ka = RKeyOf(e.a), kb = RKeyOf(e.b);
        if (kb < ka) std::swap(ka, kb);
        uses[{ka, RKeyOf(e.m), kb}].push_back(face);
        edges.push_back(e);
    }

    void AddElem(Element<T> const* el, int i) {
        if (el == nullptr) return;
        if (auto const* f = dynamic_cast<FlatSurface<T> const*>(el)) {
            ++flat;
            for (int l = 0; l < f->m_loops.Length(); ++l) {
                if (f->m_loops[l] == nullptr) continue;
                Container<BaseSegment<T>> const& ss = f->m_loops[l]->Seg();
                for (int s = 0; s < ss.Length(); ++s)
                    if (ss[s] != nullptr) AddSeg(*ss[s], i);
            }
        } else if (auto const* g = dynamic_cast<GridSurface<T> const*>(el)) {
            ++grid;
            for (int e = 0; e < 4; ++e) {
                std::unique_ptr<BaseSegment<T>> s(g->CalcGridEdg(static_cast<e_AcwEdg4>(e)));
                if (s != nullptr) AddSeg(*s, i);
            }
        } else {
            ++other;
        }
    }

    // The output elements (faces numbered by their output index).
    explicit RoundOutEdges(Container<Element<T>> const& out) {
        for (int i = 0; i < out.Length(); ++i) AddElem(out[i], i);
    }
    // The output together with the source elements the run left alone (those without an
    // offset-surface record, numbered 1000 + element index): the rounded solid.
    RoundOutEdges(Container<Element<T>> const& out, Nurbs<T> const& model,
                  Container<SrcShaElem<T>> const& osurs) {
        for (int i = 0; i < out.Length(); ++i) AddElem(out[i], i);
        for (int i = 0; i < model.m_elems.Length(); ++i)
            if (i >= osurs.Length() || osurs[i] == nullptr) AddElem(model.m_elems[i], 1000 + i);
    }

    // Keys used by other than exactly two faces.
    int OpenCount() const {
        int n = 0;
        for (auto const& [k, f] : uses)
            if (f.size() != 2) ++n;
        return n;
    }
};

// The round-edge run over a kit solid.
template <class T>
struct RoundRun {
    SolidKit<T> kit;
    RoundEdgRun<T> op;

    bool Run(std::vector<EdgTopo> const& sel, double r, int mode = RoundOpt::c_mode_fillet) {
        op.Model = &kit.model;
        op.SelEdg.Reset();
        for (EdgTopo const& e : sel) op.SelEdg.Add(e, 16);
        op.Opt.m_mode = mode;
        op.Opt.m_val = r;
        return op.AllocRound();
    }

    // The round records of the run.
    std::vector<REdg<T> const*> RoundEdges() const {
        std::vector<REdg<T> const*> out;
        for (int i = 0; i < op.Edges.Length(); ++i)
            if (auto const* e = dynamic_cast<REdg<T> const*>(op.Edges[i]))
                if (e->HasIsoRounds()) out.push_back(e);
        return out;
    }
};

// How far a cross-section from p0 (on a face of outward normal n0) to p1 (on a face of
// outward normal n1) is from a circular arc of radius r tangent to both faces: the largest
// deviation of its samples from radius r about the centre at distance r from both faces, and
// the tangency errors (cosines between the end tangents and the face normals). Large values
// when no such centre exists.
template <class T>
struct ArcCheck {
    double radial = 1e9;
    double tan0 = 1e9;
    double tan1 = 1e9;
    double centreErr = 1e9;
};

template <class T>
ArcCheck<T> CheckArc(BaseSegment<T> const& s, Vec3<T> const& n0, Vec3<T> const& n1, double r) {
    ArcCheck<T> out;
    Vec3<T> p0, p1;
    s.CalcPnt(p0, s.StartT());
    s.CalcPnt(p1, s.EndT());
    // The centre lies at distance r from p0 along the face normal, inwards or outwards; the one
    // that is also at distance r from p1 is the arc's.
    for (double sign : {-1.0, 1.0}) {
        Vec3<T> const c = p0 + n0 * static_cast<T>(sign * r);
        double const err = std::fabs(static_cast<double>((c - p1).Length()) - r);
        if (err < out.centreErr) {
            out.centreErr = err;
            double worst = 0;
            for (int k = 0; k <= 16; ++k) {
                T const t = s.StartT() + (s.EndT() - s.StartT()) * T(k) / T(16);
                Vec3<T> p;
                s.CalcPnt(p, t);
                worst = std::max(worst, std::fabs(static_cast<double>((p - c).Length()) - r));
            }
            out.radial = worst;
        }
    }
    Vec3<T> t0, t1;
    s.CalcTan(t0, s.StartT());
    s.CalcTan(t1, s.EndT());
    auto cosAbs = [](Vec3<T> const& a, Vec3<T> const& b) {
        double const la = a.Length(), lb = b.Length();
        return la > 0 && lb > 0 ? std::fabs(static_cast<double>(a.Dot(b)) / (la * lb)) : 1e9;
    };
    out.tan0 = cosAbs(t0, n0);
    out.tan1 = cosAbs(t1, n1);
    return out;
}
