// The slope elimination of the automatic roof: one step finds the first meeting of a left and a
// right slope of one face in the scan order of the slope container, attaches both to the
// meeting point, cuts away whatever earlier result the point contradicts, and starts the slope
// that leaves the point. Events are not taken in height order; an event found too late is
// corrected by cutting the part of the skeleton it invalidates and letting later steps rebuild
// it. The caller bounds the number of steps.

#include "objects/roof/AutoRoofModules.h"

#include <algorithm>

namespace {

constexpr int kRoofContGrow = 64; // growth step of the slope and point containers

RoofPnt* AppendNewRoofPnt(Container<RoofPnt>& pnts, Vec3<double> const& world,
                          Vec2<double> const& local) {
    auto* p = new RoofPnt(world, local, -1, nullptr);
    p->slot = pnts.m_count;
    pnts.m_items = MoveItemToCont(pnts.m_items, pnts.m_count, pnts.m_capacity, p, kRoofContGrow);
    return p;
}

// The 2-D box of a slope's stretch from its origin to parameter t, widened by margin.
struct RoofBox2 {
    double x0, y0, x1, y1;
    bool Overlaps(RoofBox2 const& o) const {
        return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
};

RoofBox2 RoofStretchBox(Vec2<double> const& a, Vec2<double> const& b, double margin) {
    return RoofBox2{std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
                    std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin};
}

// Whether a finished slope T stands in the way of l and r meeting at w: T ends on l or r short
// of w, or l or r crosses T on its way there. Slopes on the same forward branch as l or r, and
// slopes that end where l, r or their branch fronts end, do not count.
bool IsRoofEventBlocked(RoofSlope& l, RoofSlope& r, Vec2<double> const& w,
                        Container<RoofSlope> const& slopes, double tol) {
    double const tl = l.CalcT(w);
    double const tr = r.CalcT(w);
    // Every blocking test needs T's segment within tol of one of the two stretches; the box
    // test only skips slopes that cannot pass any of them.
    double const margin = 2.0 * tol + 1e-12;
    RoofBox2 const bl = RoofStretchBox(l.origin, w, margin);
    RoofBox2 const br = RoofStretchBox(r.origin, w, margin);
    RoofSlope* fl = nullptr;
    RoofSlope* fr = nullptr;
    for (int k = 0; k < slopes.m_count; ++k) {
        RoofSlope* t = slopes.m_items[k];
        if (t == nullptr) continue;
        RoofPnt const* te = t->End();
        if (te == nullptr) continue;
        RoofBox2 const bt = RoofStretchBox(t->origin, te->local, 0.0);
        if (!bt.Overlaps(bl) && !bt.Overlaps(br)) continue;
        bool const geom = l.IsPntTouchingInside(te, w, tol) || r.IsPntTouchingInside(te, w, tol) ||
                          l.IsRayIntersectingInside(tl, *t, tol) ||
                          r.IsRayIntersectingInside(tr, *t, tol);
        if (!geom) continue;
        if (te == l.End() || te == r.End()) continue;
        if (fl == nullptr) fl = l.FindLastSlopeFwd();
        if (fr == nullptr) fr = r.FindLastSlopeFwd();
        RoofSlope const* ft = t->FindLastSlopeFwd();
        if (ft == fl || ft == fr) continue;
        if (RoofPnt const* fe = ft->End(); fe != nullptr && (fl->End() == fe || fr->End() == fe))
            continue;
        return true;
    }
    return false;
}

// Case c of the attachment: a new point at the meeting with l and r ending there.
bool AttachRoofNewPnt(SSlave<RoofPnt>& p, RoofSlope& l, RoofSlope& r, Container<RoofPnt>& pnts,
                      Vec3<double> const& world, Vec2<double> const& local) {
    if (p.GetObj() != nullptr) return false;
    RoofPnt* np = AppendNewRoofPnt(pnts, world, local);
    np->ConnectEndPntSlope(l);
    np->ConnectEndPntSlopeAcw(l, r);
    p = np;
    return true;
}

} // namespace

bool RoofSlope::EliminateLeftRight(SSlave<RoofPnt>& p, RoofSlope& l, RoofSlope& r,
                                   Container<RoofSlope>& slopes, Container<RoofPnt>& pnts,
                                   CSys<double> const& cs, double tol) {
    if (&l == &r) return false;
    Vec3<double> world;
    Vec2<double> w;
    if (!CalcIntersectPnt(world, w, l, r, cs, tol)) return false;
    // Both slopes must run towards the meeting, and neither may start there.
    if (!(l.CalcT(w) > 0.0 && r.CalcT(w) > 0.0)) return false;
    if (l.origin.Dist(w) < tol || r.origin.Dist(w) < tol) return false;
    if (IsRoofEventBlocked(l, r, w, slopes, tol)) return false;

    RoofPnt* le = l.End();
    RoofPnt* re = r.End();
    if (le == nullptr && re == nullptr) {
        // a. The meeting is a point where a slope of r's outer face already ends.
        if (RoofSurf* f = r.RightFace(); f != nullptr) {
            for (size_t k = 0; k < f->right.size(); ++k) {
                RoofSlope* q = f->right[k].GetObj();
                RoofPnt* e = q != nullptr ? q->End() : nullptr;
                if (e == nullptr || !(e->local.Dist(w) < tol)) continue;
                SSlave<RoofSlope> qRef(q);
                RoofPnt::DestroyPathFwd(*e, false, slopes, pnts);
                if (qRef.GetObj() == nullptr) return false;
                e->ConnectEndPntSlopeCw(*q, r);
                e->ConnectEndPntSlopeCw(r, l);
                p = e;
                return true;
            }
        }
        // b. The same on l's outer face.
        if (RoofSurf* f = l.LeftFace(); f != nullptr) {
            for (size_t k = 0; k < f->left.size(); ++k) {
                RoofSlope* q = f->left[k].GetObj();
                RoofPnt* e = q != nullptr ? q->End() : nullptr;
                if (e == nullptr || !(e->local.Dist(w) < tol)) continue;
                SSlave<RoofSlope> qRef(q);
                RoofPnt::DestroyPathFwd(*e, false, slopes, pnts);
                if (qRef.GetObj() == nullptr) return false;
                e->ConnectEndPntSlopeAcw(*q, l);
                e->ConnectEndPntSlopeAcw(l, r);
                p = e;
                return true;
            }
        }
        // c. A new point.
        return AttachRoofNewPnt(p, l, r, pnts, world, w);
    }
    if (le == nullptr) {
        // r already ends at e: the meeting is e itself, or lies before it.
        if (re->local.Dist(w) < tol) {
            RoofPnt::DestroyPathFwd(*re, false, slopes, pnts);
            re->ConnectEndPntSlopeCw(r, l);
            p = l.End();
            return true;
        }
        if (r.CalcT(w) < r.CalcT(re->local)) {
            RoofPnt::DestroyPathFwd(*re, true, slopes, pnts);
            return AttachRoofNewPnt(p, l, r, pnts, world, w);
        }
        return false;
    }
    // l already ends at e. A slope is in one fan as its end: when r still ends at another
    // point, that end is cut first (r is reopened), or the meeting is refused when it lies
    // beyond r's present end.
    RoofPnt* re2 = re != nullptr && re != le ? re : nullptr;
    if (re2 != nullptr && !(r.CalcT(w) < r.CalcT(re2->local))) return false;
    SSlave<RoofPnt> eRef(le);
    SSlave<RoofPnt> e2Ref(re2);
    auto cutR = [&] {
        if (RoofPnt* e2 = e2Ref.GetObj(); e2 != nullptr && r.End() == e2)
            RoofPnt::DestroyPathFwd(*e2, true, slopes, pnts);
    };
    if (le->local.Dist(w) < tol) {
        RoofPnt::DestroyPathFwd(*le, false, slopes, pnts);
        cutR();
        RoofPnt* e = eRef.GetObj();
        if (e == nullptr || l.End() != e) return AttachRoofNewPnt(p, l, r, pnts, world, w);
        e->ConnectEndPntSlopeAcw(l, r);
        p = l.End();
        return true;
    }
    if (l.CalcT(w) < l.CalcT(le->local)) {
        RoofPnt::DestroyPathFwd(*le, true, slopes, pnts);
        cutR();
        return AttachRoofNewPnt(p, l, r, pnts, world, w);
    }
    return false;
}

namespace {

// Tries s against the slopes of the faces on one side, walking the face links (forward for
// the right side, back for the left); each face once.
bool FindRoofEvent(SSlave<RoofPnt>& p, SSlave<RoofSlope>& lOut, SSlave<RoofSlope>& rOut,
                   RoofSlope& s, bool rightSide, Container<RoofSlope>& slopes,
                   Container<RoofPnt>& pnts, CSys<double> const& cs, double tol) {
    std::vector<RoofSurf const*> seen;
    for (RoofSurf* f = rightSide ? s.RightFace() : s.LeftFace(); f != nullptr;
         f = rightSide ? f->FwdSurf() : f->BackSurf()) {
        if (std::find(seen.begin(), seen.end(), f) != seen.end()) break;
        seen.push_back(f);
        auto& chain = rightSide ? f->right : f->left;
        for (size_t k = 0; k < chain.size(); ++k) {
            RoofSlope* q = chain[k].GetObj();
            if (q == nullptr || q == &s) continue;
            RoofSlope& l = rightSide ? s : *q;
            RoofSlope& r = rightSide ? *q : s;
            if (RoofSlope::EliminateLeftRight(p, l, r, slopes, pnts, cs, tol)) {
                lOut = SSlave<RoofSlope>(&l);
                rOut = SSlave<RoofSlope>(&r);
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool RoofSlope::Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& pnts,
                          CSys<double> const& cs, double tol) {
    for (int si = 0; si < slopes.m_count; ++si) {
        RoofSlope* s = slopes.m_items[si];
        if (s == nullptr || s->IsClosed()) continue;
        SSlave<RoofPnt> pRef;
        SSlave<RoofSlope> lRef;
        SSlave<RoofSlope> rRef;
        if (!FindRoofEvent(pRef, lRef, rRef, *s, true, slopes, pnts, cs, tol) &&
            !FindRoofEvent(pRef, lRef, rRef, *s, false, slopes, pnts, cs, tol))
            continue;
        if (pRef.GetObj() == nullptr) continue;

        // Validation: a finished slope that runs through the new point ends too late.
        for (int k = 0; k < slopes.m_count && pRef.GetObj() != nullptr; ++k) {
            RoofSlope* t = slopes.m_items[k];
            if (t == nullptr || !t->IsClosed()) continue;
            if (t->IsPntTouchingInside(pRef.GetObj(), tol))
                RoofPnt::DestroyPathFwd(*t->End(), true, slopes, pnts);
        }
        RoofPnt* p = pRef.GetObj();
        RoofSlope* l = lRef.GetObj();
        RoofSlope* r = rRef.GetObj();
        if (p == nullptr || l == nullptr || r == nullptr) continue;

        RoofSurf* a = l->Start() == p ? l->RightFace() : l->LeftFace();
        RoofSurf* b = r->Start() == p ? r->LeftFace() : r->RightFace();
        p->RefreshParallel(tol);
        RoofSlope* ol = a != nullptr ? a->CalcLeftOpenSlope() : nullptr;
        RoofSlope* orr = b != nullptr ? b->CalcRightOpenSlope() : nullptr;

        // Closing a triangle: the last open slope between the two outer faces ends here.
        if (ol != nullptr && ol == orr) {
            RoofSlope* o = ol;
            double const t = o->CalcT(p->local);
            if (-tol < t && t < tol) {
                if (RoofPnt* os = o->Start(); os != nullptr) {
                    RoofPnt::MergeTwoPntAcw(*p, *os, a);
                    RoofPnt::DestroyPathFwd(*os, false, slopes, pnts);
                }
                return true;
            }
            p->ConnectEndPntSlopeAcw(*r, *o);
            SSlave<RoofSlope> oRef(o);
            for (int k = 0; k < slopes.m_count; ++k) {
                if (oRef.GetObj() == nullptr || !o->IsClosed()) break;
                RoofSlope* tk = slopes.m_items[k];
                if (tk == nullptr || tk == o || !tk->IsClosed() || tk->End() == o->End()) continue;
                if (o->IsPntTouchingInside(tk->End(), tol) ||
                    o->IsRayIntersectingInside(o->CalcT(o->End()->local), *tk, tol))
                    RoofPnt::DestroyPathFwd(*tk->End(), true, slopes, pnts);
            }
            return true;
        }
        // An existing point was reused and already has its outgoing slope.
        if (p->CalcFwdSlopeCount() != 0) continue;
        RoofSlope* ga = nullptr;
        RoofSlope* gb = nullptr;
        if (p->CalcOpenEdges(ga, gb)) {
            RoofSurf* lf = ga->LeftFace();
            RoofSurf* rf = gb->RightFace();
            if (lf != nullptr && rf != nullptr) {
                auto* ns = new RoofSlope(slopes.m_count, *p, *ga, *gb, *lf, *rf, cs, tol);
                slopes.m_items = MoveItemToCont(slopes.m_items, slopes.m_count, slopes.m_capacity,
                                                ns, kRoofContGrow);
            }
        }
        return true;
    }
    return false;
}
