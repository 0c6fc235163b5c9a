#pragma once

// RCorn<T>: the record of one rounded corner. Two segments meet at a corner point: the incoming
// one ends there, the outgoing one starts there. The record holds where the round leaves each
// segment (its cuts), the same cuts limited against the neighbouring corners of a loop (its
// limits), and builds the round segment that replaces the corner between the effective cuts:
// a fillet (circular arc), a chamfer (straight line) or a blend (Bezier curve).
//
// The segments live in a segment store shared by the corners of one operation (SegCont, not
// owned); two consecutive corners of a loop may share the segment between them. The owner
// (a corner loop, a round edge, a vertex round, the round option set) links the records
// (CornI, PrevI, NextI), gives each its segments and cuts once, and limits the cuts of
// neighbouring corners afterwards.
//
// A cut is set when its parameter is no longer the largest T. The effective cut of a side is
// its limit when that is set, else its cut.
//
// Instanced for double and float (RCorn.cpp); the float form uses 1e-5 where the double form
// uses 1e-10. The fillet search on curved legs stays inline here: the offset engine's tests
// (geom/loop) use it without linking this library, so this header declares no extern
// template; the members defined in RCorn.cpp come from its explicit instantiations.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/OLoops.h"
#include "geom/segment/BaseSegment.h"

#include <limits>
#include <type_traits>

template <class T>
class BaseViewport;
template <class T>
class Nurbs;
class RoundOpt;
class ec_RoundMode;
class ec_RoundLimit;

template <class T>
class RCorn {
public:
    using Cut = SegCut<T, Vec3<T>>;

    int CornI = -1;                               // own index in the corner container
    int PrevI = -1;                               // previous corner along the loop; -1 none
    int NextI = -1;                               // next corner along the loop; -1 none
    Container<BaseSegment<T>>* SegCont = nullptr; // the shared segment store; not owned
    Vec3<T> CornP = Vec3<T>(T(0), T(0), T(0));    // the corner point
    EdgTopo EtpIn;                                // element edge ending at the corner
    EdgTopo EtpOut;                               // element edge starting at the corner
    int SegIn = -1;                               // incoming segment in SegCont; -1 none
    int SegOut = -1;                              // outgoing segment in SegCont; -1 none
    Cut CutIn;                                    // where the round starts on the incoming one
    Cut CutOut;                                   // where the round ends on the outgoing one
    Cut LimIn;                                    // CutIn limited against the previous corner
    Cut LimOut;                                   // CutOut limited against the next corner

    static constexpr T Tol() {
        if constexpr (std::is_same_v<T, float>)
            return T(1e-5);
        else
            return T(1e-10);
    }

    // A record without a segment store: only the read-only cut searches below work on it.
    RCorn() { ClearCuts(); }
    // A record over the segment store segs.
    explicit RCorn(Container<BaseSegment<T>>& segs) : SegCont(&segs) { ClearCuts(); }

    // ---- Segments -------------------------------------------------------------------------------

    // Corner point and both segments from control point pt of a model element; PrevI and NextI
    // must be set, and corners must hold the neighbours they name. A segment shared with a
    // neighbour (same element edge) is taken from it; a new one is appended to SegCont, which
    // must already have room for it (the owner reserves the store). False, nothing changed,
    // without a store, for an element that does not exist or an edge without a segment.
    bool AllocSeg(Container<RCorn<T>>& corners, Nurbs<T> const& model, PntTopo const& pt);
    // Two segments already in SegCont; CornP = the midpoint of the incoming segment's last and
    // the outgoing segment's first control point (unchanged when either is missing).
    void AllocSeg(int in, int out);
    // Appends both segments to SegCont (which takes them over) and uses them. Without a store
    // the segments are deleted and nothing else happens.
    void AllocSeg(BaseSegment<T>* in, BaseSegment<T>* out);

    // The incoming / outgoing segment; null when the index names none.
    BaseSegment<T> const* SegInC() const { return SegAt(SegIn); }
    BaseSegment<T> const* SegOutC() const { return SegAt(SegOut); }

    // ---- Cuts and limits ------------------------------------------------------------------------

    // Cuts for a round of size value in the given mode (0 fillet radius, 1 chamfer width,
    // 2 blend leg length); nothing when tol > value, the mode is not 0 to 2 or the corner has
    // no plane or no solution.
    void AllocCuts(ec_RoundMode const& mode, T value, T tol);
    // The same with the mode given as its integer value.
    void AllocCutsMode(int mode, T value, T tol);
    // Cuts at the far ends of both segments: the round spans them completely.
    void AllocCuts();
    // Limits the cuts of two corners that share a segment (a's outgoing is b's incoming one):
    // 0 "Center" at the segment's middle, 1 "Weighted" at the mean of overlapping cuts.
    static void AllocLimits(ec_RoundLimit const& lim, RCorn& a, RCorn& b);
    static void AllocLimitsMode(int lim, RCorn& a, RCorn& b);

    // The effective cuts: the limit when set, else the cut.
    Cut const& EffIn() const { return IsSet(LimIn) ? LimIn : CutIn; }
    Cut const& EffOut() const { return IsSet(LimOut) ? LimOut : CutOut; }
    static bool IsSet(Cut const& c) { return c.t != std::numeric_limits<T>::max(); }

    // ---- Round segment, validity, drawing -----------------------------------------------------

    // The round segment between the effective cuts in opt's mode, as a new segment of the given
    // type that the caller owns; null when it cannot be made.
    BaseSegment<T>* CalcRoundSeg(RoundOpt const& opt, e_SegType const& type) const;
    // The same with the mode and blend scale given as values.
    BaseSegment<T>* CalcRoundSegMode(int mode, T blendScale, e_SegType const& type) const;
    // Both segments present in the store and both cuts set.
    bool IsValid() const;
    // The effective cut points (brush 3 for a limit, 2 for a cut, colour 2), from cs to world
    // when cs is given. The mode does not change the drawing.
    void Draw(BaseViewport<T>& view, ec_RoundMode const& mode, CSys<T> const* cs) const;

    // ---- Curved legs ----------------------------------------------------------------------------

    // The tangent points of the fillet of radius r between s1 (the incoming leg, ending at the
    // corner) and s2 (the outgoing leg, starting there), in the plane of frame (its i and j
    // axes). The two legs are offset together by r to the inner side of the turn; every
    // crossing P of the offsets whose feet on both legs lie within 2r and farther than r/2 is a
    // candidate centre, and the one whose foot on s2 has the smallest parameter wins: c1 and
    // c2 become {parameter, point} of its feet on s1 and s2. Nothing changes when r is not
    // positive or no centre is found.
    void CalcFilletCuts(Cut& c1, Cut& c2, CSys<T> const& frame, BaseSegment<T> const& s1,
                        BaseSegment<T> const& s2, T r) const {
        if (!(r > T(0))) return;
        Cut f1;
        Cut f2;
        Vec3<T> centre;
        if (!FindOffsetCrossing(f1, f2, centre, frame, s1, s2, r, T(2) * r, r / T(2))) return;
        c1.t = f1.t;
        c1.pos = f1.pos;
        c2.t = f2.t;
        c2.pos = f2.pos;
    }
    // The cut points of the chamfer of width w between s1 and s2: a first estimate from the
    // crossing of the two legs offset by w/2, then the chamfer line moved along the normal of
    // its direction until it is exactly w long (kept when that fails by 5 % or more). Nothing
    // changes when w is not positive or no crossing is found.
    void CalcChamferCuts(Cut& c1, Cut& c2, CSys<T> const& frame, BaseSegment<T> const& s1,
                         BaseSegment<T> const& s2, T w) const;

private:
    BaseSegment<T> const* SegAt(int i) const {
        if (SegCont == nullptr || i < 0 || i >= SegCont->Length()) return nullptr;
        return (*SegCont)[i];
    }
    void ClearCuts() {
        LimOut = LimIn = CutOut = CutIn = Cut();
        CutIn.pos = CutOut.pos = LimIn.pos = LimOut.pos = Vec3<T>(T(0), T(0), T(0));
    }

    // The crossing of the two legs offset together by off to the inner side of the turn whose
    // foot on s2 has the smallest parameter, among the crossings whose feet on both legs are
    // found within maxDist and lie farther than minDist: centre and both feet. False when
    // there is none.
    static bool FindOffsetCrossing(Cut& f1, Cut& f2, Vec3<T>& centre, CSys<T> const& frame,
                                   BaseSegment<T> const& s1, BaseSegment<T> const& s2, T off,
                                   T maxDist, T minDist) {
        Vec3<T> u1(T(0), T(0), T(0));
        Vec3<T> u2(T(0), T(0), T(0));
        s1.CalcTan(u1, s1.EndT());
        s2.CalcTan(u2, s2.StartT());
        T const turn = u1.Dot(frame.i) * u2.Dot(frame.j) - u1.Dot(frame.j) * u2.Dot(frame.i);
        T const s = turn < T(0) ? -off : off;

        NewPntCnt cnt(0);
        OLoops<T> const engine(cnt, s1, s2, s, s, Tol(), frame);
        Container<SegCutEdg<T>> const& edges = engine.loopData.cutEdges;
        T best = std::numeric_limits<T>::max();
        bool found = false;
        for (int e = 0; e < edges.Length(); ++e) {
            if (edges[e] == nullptr) continue;
            Container<Cut> const& cuts = edges[e]->cuts;
            for (int k = 0; k < cuts.Length(); ++k) {
                if (cuts[k] == nullptr) continue;
                Vec3<T> P;
                frame.CalcPntCsToWorld(P, cuts[k]->pos);
                Cut g2;
                g2.pos = P;
                if (!s2.IteratePnt(g2, P, maxDist, Tol())) continue;
                if (!((g2.pos - P).Length() > minDist) || !(g2.t < best)) continue;
                Cut g1;
                g1.pos = P;
                if (!s1.IteratePnt(g1, P, maxDist, Tol())) continue;
                if (!((g1.pos - P).Length() > minDist)) continue;
                f1 = g1;
                f2 = g2;
                centre = P;
                best = g2.t;
                found = true;
            }
        }
        return found;
    }
};
