// Concave faces in the boolean engine: an L-shaped prism whose two L-shaped caps are listed
// starting at their reflex corner (where the corner's own turn runs against the polygon), all
// faces facing outwards. Combined with boxes through the real-time boolean, the host after the
// call must be closed and enclose the exact volume; a ray through a cap must report the cap's
// outward facing. Volumes come from the polygons' Newell vectors (divergence theorem), the
// expected ones from the shapes' boxes, independently of the mesh model.

#include "CutKit.h"

#include "mesh/boolean/CRay.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace cutkit;

constexpr double kTol = 1e-6;

struct Box {
    V3 lo, hi;
};

double Overlap(Box const& a, Box const& b) {
    double v = 1.0;
    for (int ax = 0; ax < 3; ++ax) {
        double const lo = std::max(a.lo[ax], b.lo[ax]);
        double const hi = std::min(a.hi[ax], b.hi[ax]);
        if (hi <= lo) return 0.0;
        v *= hi - lo;
    }
    return v;
}

double Volume(Box const& b) {
    return Overlap(b, b);
}

// The L prism: the union of two disjoint boxes, [0,2]x[0,1] and [0,1]x[1,2] in plan, from z0
// to z1. Its reflex corner is (1, 1).
struct LPrism {
    double z0 = 0.0;
    double z1 = 1.0;
    Box A() const { return {V3(0, 0, z0), V3(2, 1, z1)}; }
    Box B() const { return {V3(0, 1, z0), V3(1, 2, z1)}; }
    double Vol() const { return Volume(A()) + Volume(B()); }
    double Overlap(Box const& b) const { return ::Overlap(A(), b) + ::Overlap(B(), b); }
};

// Plan corners of the L anticlockwise seen from +z, starting at the reflex corner.
std::vector<std::pair<double, double>> const& LPlan() {
    static std::vector<std::pair<double, double>> const p = {{1, 1}, {1, 2}, {0, 2},
                                                             {0, 0}, {2, 0}, {2, 1}};
    return p;
}

// The L prism moved by m: six side quadrilaterals and two L caps, every face facing outwards,
// both caps starting at plan corner `start` (0: the reflex corner; any other is convex).
// elem: the element id of the first face (then +1).
void AddLPrism(Set& s, LPrism const& l, Motion const& m, int elem, int start = 0) {
    auto const& plan = LPlan();
    int const n = static_cast<int>(plan.size());
    std::vector<int> lo, hi;
    for (int i = 0; i < n; ++i) {
        auto const& q = plan[(i + start) % n];
        lo.push_back(s.Point(m(V3(q.first, q.second, l.z0))));
        hi.push_back(s.Point(m(V3(q.first, q.second, l.z1))));
    }
    for (int i = 0; i < n; ++i) s.Polygon({lo[i], lo[(i + 1) % n], hi[(i + 1) % n], hi[i]});
    DynamicArray<int> top, bottom;
    for (int i = 0; i < n; ++i) top.Add(hi[i], n);
    // Reversed keeping the first (reflex) corner first.
    bottom.Add(lo[0], n);
    for (int i = n - 1; i >= 1; --i) bottom.Add(lo[i], n);
    s.Polygon(top);
    s.Polygon(bottom);
    for (int i = 0; i < s.polys->m_pols.Length(); ++i) s.polys->m_pols[i]->m_elemI = elem + i;
}

void AddBoxElems(Set& s, Box const& b, Motion const& m, int elem) {
    AddBox(s, b.lo, b.hi, m);
    for (int i = 0; i < s.polys->m_pols.Length(); ++i) s.polys->m_pols[i]->m_elemI = elem + i;
}

struct Measure {
    V3 newell{0.0, 0.0, 0.0};
    double volume = 0.0;
    void AddAll(Polys const& p, std::set<int> const* skip) {
        for (int i = 0; i < p.m_pols.Length(); ++i) {
            Pol const* q = p.m_pols[i];
            if (q == nullptr || q->m_polPnt.Length() < 3) continue;
            if (skip != nullptr && skip->count(q->m_elemI) > 0) continue;
            V3 const n = Newell(p.m_pnts, q->m_polPnt);
            newell = newell + n;
            volume += p.m_pnts.m_pnts[q->m_polPnt[0]].m_pos.Dot(n) / 6.0;
        }
    }
};

using Builder = std::function<void(Set&, Motion const&, int)>;

// The object combined with the tool (element ids -1) by mode; the host afterwards.
Measure Combine(Builder const& obj, Builder const& tool, Motion const& mo, e_RTBOOL mode) {
    Set o, t, result;
    obj(o, mo, 100);
    tool(t, mo, -1);
    for (int i = 0; i < t.polys->m_pols.Length(); ++i) t.polys->m_pols[i]->m_elemI = -1;
    CVolumes vol(result.elems, false, false);
    vol.AddObject(*o.polys, false, 4, nullptr);
    DynamicArray<int> touched;
    BooleanRT_UV(vol, *result.polys, &touched, *t.polys, nullptr, mode, kTol);
    std::set<int> gone(touched.m_buffer, touched.m_buffer + touched.Length());
    Measure m;
    m.AddAll(*o.polys, &gone);
    m.AddAll(*result.polys, nullptr);
    return m;
}

std::vector<std::pair<std::string, Motion>> const& Motions() {
    static std::vector<std::pair<std::string, Motion>> const m = {
        {"identity", Identity()},
        {"translated", Motion{V3(0, 0, 1), 0.0, V3(10.25, -3.5, 7.0)}},
        {"rotated", Motion{V3(1, 2, 3), 0.7, V3(0.3, 0.2, -0.1)}},
    };
    return m;
}

struct Case {
    char const* name;
    Box box;
};

// Boxes that cross the L's caps away from the reflex corner (the cap's piece holding that
// corner stays concave and starts there), around it, through both caps, and boxes whose faces
// lie in the planes of the L's faces (coplanar pieces, cuts through the L's edges and corners).
std::vector<Case> const& Cases() {
    static std::vector<Case> const c = {
        {"arm end through the top", {V3(1.5, 0.25, 0.5), V3(2.5, 0.75, 1.5)}},
        {"arm end through both caps", {V3(1.5, 0.25, -0.5), V3(2.5, 0.75, 1.5)}},
        {"other arm through the top", {V3(0.25, 1.5, 0.5), V3(0.75, 2.5, 1.5)}},
        {"inside the top cap", {V3(0.25, 0.25, 0.5), V3(0.75, 0.75, 1.5)}},
        {"around the reflex corner", {V3(0.5, 0.5, 0.5), V3(1.5, 1.5, 1.5)}},
        {"through the reflex edge", {V3(0.75, 0.75, -1.0), V3(1.25, 1.25, 2.0)}},
        {"in the notch touching the reflex edge", {V3(1.0, 1.0, 0.5), V3(1.5, 1.5, 1.5)}},
        {"across the notch wall y = 1", {V3(0.5, 1.0, 0.5), V3(1.5, 1.5, 1.5)}},
        {"across the notch wall x = 1", {V3(1.0, 0.5, 0.5), V3(1.5, 1.5, 1.5)}},
        {"on the top cap across the reflex corner", {V3(0.5, 0.5, 1.0), V3(1.5, 1.5, 1.5)}},
        {"inner corner on the reflex edge", {V3(0.5, 0.5, 0.5), V3(1.0, 1.0, 1.5)}},
        {"flush with the arm end", {V3(1.0, 0.0, 0.5), V3(2.0, 1.0, 1.5)}},
        {"flush with the other arm through the bottom", {V3(0.0, 1.0, -0.5), V3(1.0, 2.0, 0.5)}},
        {"full height around the reflex corner", {V3(0.5, 0.5, 0.0), V3(1.5, 1.5, 1.0)}},
        {"filling the notch", {V3(1.0, 1.0, 0.0), V3(2.0, 2.0, 1.0)}},
        {"in the other arm up to the top", {V3(0.5, 1.0, 0.25), V3(1.0, 1.5, 1.0)}},
        {"inside up to the top cap and the reflex edge", {V3(0.25, 0.25, 0.25), V3(1.0, 1.0, 1.0)}},
        {"flush with two walls at a convex corner", {V3(0.0, 0.0, 0.5), V3(1.0, 1.0, 1.5)}},
    };
    return c;
}

double Expected(LPrism const& l, Box const& b, e_RTBOOL mode) {
    double const ov = l.Overlap(b);
    switch (mode) {
    case e_RTBoolAdd:
        return l.Vol() + Volume(b) - ov;
    case e_RTBoolSub:
        return l.Vol() - ov;
    default:
        return ov;
    }
}

double ExpectedSwapped(LPrism const& l, Box const& b, e_RTBOOL mode) {
    return mode == e_RTBoolSub ? Volume(b) - l.Overlap(b) : Expected(l, b, mode);
}

TEST(ConcaveFaces, LPrismObjectWithBoxTool) {
    LPrism const l;
    for (int start : {0, 3})
        for (Case const& c : Cases())
            for (auto const& mo : Motions())
                for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt}) {
                    SCOPED_TRACE(std::string(c.name) + " " + mo.first + " mode " +
                                 std::to_string(mode) + " start " + std::to_string(start));
                    Builder const obj = [&l, start](Set& s, Motion const& m, int e) {
                        AddLPrism(s, l, m, e, start);
                    };
                    Builder const tool = [&c](Set& s, Motion const& m, int e) {
                        AddBoxElems(s, c.box, m, e);
                    };
                    Measure const r = Combine(obj, tool, mo.second, mode);
                    EXPECT_LT(r.newell.Length(), 1e-9) << "not closed";
                    EXPECT_NEAR(r.volume, Expected(l, c.box, mode), 1e-6);
                }
}

TEST(ConcaveFaces, BoxObjectWithLPrismTool) {
    LPrism const l;
    for (int start : {0, 3})
        for (Case const& c : Cases())
            for (auto const& mo : Motions())
                for (e_RTBOOL mode : {e_RTBoolAdd, e_RTBoolSub, e_RTBoolInt}) {
                    SCOPED_TRACE(std::string("swapped ") + c.name + " " + mo.first + " mode " +
                                 std::to_string(mode) + " start " + std::to_string(start));
                    Builder const obj = [&c](Set& s, Motion const& m, int e) {
                        AddBoxElems(s, c.box, m, e);
                    };
                    Builder const tool = [&l, start](Set& s, Motion const& m, int e) {
                        AddLPrism(s, l, m, e, start);
                    };
                    Measure const r = Combine(obj, tool, mo.second, mode);
                    EXPECT_LT(r.newell.Length(), 1e-9) << "not closed";
                    EXPECT_NEAR(r.volume, ExpectedSwapped(l, c.box, mode), 1e-6);
                }
}

TEST(ConcaveFaces, RayHitsAFaceWhoseFirstCornerIsStraight) {
    // The unit square in z = 1 facing up, listed from a point in the middle of its last edge:
    // its first corner has no normal of its own, the face has.
    Set s;
    int const m = s.Point(V3(0, 0.5, 1)), a = s.Point(V3(0, 0, 1)), b = s.Point(V3(1, 0, 1));
    int const c = s.Point(V3(1, 1, 1)), d = s.Point(V3(0, 1, 1));
    s.Polygon({m, a, b, c, d});
    s.polys->m_pols[0]->m_elemI = 7;
    for (int whole = 0; whole < 2; ++whole) {
        CRay r(V3(0.25, 0.75, 3), V3(0, 0, -1));
        int const hits = whole ? r.CutAxis(*s.polys, kTol) : r.CutRay(0, *s.polys, kTol);
        ASSERT_EQ(hits, 1) << whole;
        EXPECT_EQ(r.cuts[0].elemId, 7);
        EXPECT_NEAR(r.cuts[0].t, 2.0, 1e-12);
        EXPECT_NEAR(r.cuts[0].normal.z, 1.0, 1e-12);
    }
}

TEST(ConcaveFaces, LPrismOwnMeasureIsExact) {
    // The kit itself: the L prism is closed, faces outwards and holds 3.
    Set s;
    AddLPrism(s, LPrism{}, Motions()[2].second, 100);
    Measure m;
    m.AddAll(*s.polys, nullptr);
    EXPECT_LT(m.newell.Length(), 1e-12);
    EXPECT_NEAR(m.volume, 3.0, 1e-12);
}

TEST(ConcaveFaces, RayHitsOnTheCapsReportTheirOutwardFacing) {
    for (auto const& mo : Motions()) {
        SCOPED_TRACE(mo.first);
        Motion const& m = mo.second;
        Set s;
        AddLPrism(s, LPrism{}, m, 100);
        s.polys->m_polTopo.AllocPntPolI();
        V3 const up = m(V3(0, 0, 1)) - m(V3(0, 0, 0));
        // Down through both caps of the arm [0,2]x[0,1] at (1.5, 0.5), and along the whole
        // line through the other arm at (0.5, 1.5).
        for (int whole = 0; whole < 2; ++whole) {
            V3 const at = whole ? V3(0.5, 1.5, 3.0) : V3(1.5, 0.5, 3.0);
            CRay r(m(at), up * -1.0);
            int const hits = whole ? r.CutAxis(*s.polys, kTol) : r.CutRay(0, *s.polys, kTol);
            ASSERT_EQ(hits, 2);
            for (int k = 0; k < r.cuts.Length(); ++k) {
                RayObjCut const& h = r.cuts[k];
                // The top cap (element 106) faces up, the bottom cap (107) down.
                ASSERT_TRUE(h.elemId == 106 || h.elemId == 107) << h.elemId;
                V3 const outward = h.elemId == 106 ? up : up * -1.0;
                EXPECT_NEAR(h.normal.Dot(outward), 1.0, 1e-9) << "element " << h.elemId;
                EXPECT_NEAR(h.t, h.elemId == 106 ? 2.0 : 3.0, 1e-9);
            }
        }
    }
}

// ---- Classifying pieces: the facing of concave faces ----------------------------------------

// Rotates the chain of every concave polygon of s to start at a reflex corner (found by the
// polygon's Newell vector), then rebuilds the point incidence.
void StartConcaveAtReflex(Polys& s) {
    for (int i = 0; i < s.m_pols.Length(); ++i) {
        Pol* p = s.m_pols[i];
        if (p == nullptr || p->Length() < 4) continue;
        DynamicArray<int>& c = p->m_polPnt;
        int const n = c.Length();
        V3 const nv = Newell(s.m_pnts, c);
        auto pos = [&](int k) { return s.m_pnts.m_pnts[c[((k % n) + n) % n]].m_pos; };
        for (int k = 0; k < n; ++k) {
            V3 const turn = (pos(k + 1) - pos(k)).Cross(pos(k - 1) - pos(k));
            if (turn.Dot(nv) >= -1e-9 * nv.Length()) continue;
            DynamicArray<int> const old(c);
            for (int m = 0; m < n; ++m) c[m] = old[(k + m) % n];
            p->m_pol2d.ResetObj();
            break;
        }
    }
    s.m_polTopo.Reset();
    s.m_polTopo.AllocPntPolI();
}

// One object after cut, split (not tidied) and explode.
struct Exploded {
    std::unique_ptr<Polys> split;
    DynamicArray<int> list;
    Container<Polys> pieces;
    DynamicArray2D<int, 1, 1> seeds;
    Container<DynamicArray<int>> edges;
    void Make(CutEdgLeg& c) {
        split = std::make_unique<Polys>(*c.m_elems);
        c.splitPolysUV(list, *split, false, kTol);
        split->m_polTopo.AllocPntPolI();
        c.explodeSplitPolys(pieces, seeds, edges, *split);
        for (int p = 0; p < pieces.Length(); ++p) pieces[p]->m_polTopo.AllocPntPolI();
    }
};

double PieceArea(Polys const& p) {
    double a = 0.0;
    for (int i = 0; i < p.m_pols.Length(); ++i) a += Area(p.m_pnts, p.m_pols[i]->m_polPnt);
    return a;
}

TEST(ConcaveFaces, PiecesClassifyAlikeWhereverTheirConcaveFacesStart) {
    // Boxes [0,2]^3 and [1,3]^3: each one's split set is the piece inside the other box (three
    // unit squares) and the piece outside (three L-shapes). With every L-shape of the split
    // sets and the pieces started at its reflex corner the pieces still classify as inside (2)
    // and outside (4).
    for (auto const& mo : Motions()) {
        SCOPED_TRACE(mo.first);
        Set sa, sb;
        AddBox(sa, V3(0, 0, 0), V3(2, 2, 2), mo.second);
        AddBox(sb, V3(1, 1, 1), V3(3, 3, 3), mo.second);
        Cut2 r = CutSets(sa, sb, kTol);
        Exploded ea, eb;
        ea.Make(*r.a);
        eb.Make(*r.b);
        for (Exploded* e : {&ea, &eb}) {
            ASSERT_EQ(e->pieces.Length(), 2);
            StartConcaveAtReflex(*e->split);
            for (int p = 0; p < 2; ++p) StartConcaveAtReflex(*e->pieces[p]);
        }
        struct Side {
            Exploded* mine;
            Exploded* other;
            CutEdgLeg* x;
            CutEdgLeg* y;
        };
        for (Side sd : {Side{&ea, &eb, r.a.get(), r.b.get()}, Side{&eb, &ea, r.b.get(), r.a.get()}})
            for (int p = 0; p < 2; ++p) {
                int const code = CutEdgLeg::booleanAB(*sd.mine->pieces[p], *sd.other->split,
                                                      *sd.mine->edges[p], *sd.x, *sd.y);
                bool const inside = PieceArea(*sd.mine->pieces[p]) < 5.0;
                EXPECT_EQ(code, inside ? 2 : 4) << "piece " << p;
            }
    }
}

// Two coplanar polygons in z = 0 on the side x < 1 of the cut edge (1,0,0) -> (1,2,0), each a
// square or an L-shape listed from its reflex corner, with one cut edge recorded in both. The
// piece is X's polygon, the other object's split set Y's polygon.
struct CoplanarPair {
    Set sx, sy;
    std::unique_ptr<CutEdgLeg> x, y;
    MemElements e;
    std::unique_ptr<Polys> P, O;

    static void Fill(Set& s, bool lShape, bool flip) {
        int const a = s.Point(V3(1, 0, 0)), b = s.Point(V3(1, 2, 0));
        std::vector<int> c; // anticlockwise seen from +z, running a -> b
        if (lShape) {
            // [-1,1]x[0,1] and [0,1]x[1,2]; its reflex corner (0,1) first.
            int const r = s.Point(V3(0, 1, 0)), q = s.Point(V3(-1, 1, 0));
            int const w = s.Point(V3(-1, 0, 0)), t = s.Point(V3(0, 2, 0));
            c = {r, q, w, a, b, t};
        } else {
            int const t = s.Point(V3(0, 2, 0)), w = s.Point(V3(0, 0, 0));
            c = {w, a, b, t};
        }
        DynamicArray<int> chain;
        chain.Add(c[0], 8);
        if (flip) // reversed keeping the first corner first
            for (size_t k = c.size() - 1; k >= 1; --k) chain.Add(c[k], 8);
        else
            for (size_t k = 1; k < c.size(); ++k) chain.Add(c[k], 8);
        s.Polygon(chain);
    }

    CoplanarPair(bool xL, bool yL, bool yFlip) {
        Fill(sx, xL, false);
        Fill(sy, yL, yFlip);
        x = std::make_unique<CutEdgLeg>(*sx.polys, false, nullptr);
        y = std::make_unique<CutEdgLeg>(*sy.polys, false, nullptr);
        PNTEDGPARAMPARAM a, b;
        a.pnt = 0;
        a.pos = V3(1, 0, 0);
        b.pnt = 1;
        b.pos = V3(1, 2, 0);
        PNTEDGPARAMPARAM a2 = a, b2 = b;
        x->addEdge(0, a, b, kTol);
        y->addEdge(0, a2, b2, kTol);
        P = std::make_unique<Polys>(e);
        O = std::make_unique<Polys>(e);
        AppendPointRecords(P->m_pnts, x->m_pnts);
        P->AddPolysEqualPntsUV(*x);
        AppendPointRecords(O->m_pnts, y->m_pnts);
        O->AddPolysEqualPntsUV(*y);
        P->m_polTopo.AllocPntPolI();
        O->m_polTopo.AllocPntPolI();
    }
    int Code() {
        DynamicArray<int> E;
        E.Add(0, 1);
        return CutEdgLeg::booleanAB(*P, *O, E, *x, *y);
    }
};

TEST(ConcaveFaces, CoplanarPiecesReadTheFacingOfConcaveFaces) {
    for (bool xL : {false, true})
        for (bool yL : {false, true})
            for (bool yFlip : {false, true}) {
                SCOPED_TRACE(std::string("x ") + (xL ? "L" : "square") + ", y " +
                             (yL ? "L" : "square") + (yFlip ? " flipped" : ""));
                // Same side: 3 with agreeing facings, 5 with opposed ones.
                EXPECT_EQ(CoplanarPair(xL, yL, yFlip).Code(), yFlip ? 5 : 3);
            }
}

} // namespace
