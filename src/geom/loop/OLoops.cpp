/*
 * Builds the offset loops from the chains and loops that a loop finder delivers, then counts,
 * exports or draws them. All loops append their records, segments and samples to one shared store,
 * loopData, and each loop reaches its own records through firstOSeg and the nextOSeg links.
 * AllocFromLoops has to run first; the other methods here are const and only read what it left.
 * The sign of a distance decides the side, so the builder picks a distance adjustment for each
 * kind of loop.
 */
#include "geom/loop/OLoops.h"

#include "cell/EnumICell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/loop/Loops.h"

template <class T>
OLoops<T>::OLoops() = default;

template <class T>
OLoops<T>::~OLoops() = default;

namespace {

// Drops the last offset loop when it received no record.
template <class T>
bool KeepOrDropLast(ObjectArray<OffsetLoop<T>>& loops) {
    // Looks at the last loop only, so it has to be called right after each append. A firstOSeg of
    // -1 marks a loop without records.
    int const n = loops.Length();
    if (n > 0 && loops[n - 1].firstOSeg == -1) {
        loops.ReAlloc(n - 1);
        return false;
    }
    return true;
}

template <class T>
bool IsLoopIndex(Loops<T> const& loops, int li) {
    // Guards the index lists of the loop finder; an index out of range adds no loop.
    return li >= 0 && li < loops.loops.Length();
}

} // namespace

template <class T>
int OLoops<T>::AllocFromLoops(Loops<T> const& loops, DArIntrDAr<T> const& dists,
                              ec_OSide const& side, bool fixTan, T tol, CSys<T> const& cs) {
    bool const both = side.Int() == 1;
    int const nOpen = loops.openLoops.Length();
    int const nAcw = loops.acwLoops.Length();
    int const nCw = loops.cwLoops.Length();

    // Everything the loops will append, reserved up front: records for every branch copy
    // (an open loop's two sides use its two halves), two segments each, and the samples.
    int records = loops.loopBranches.Length();
    int samples = 0;
    for (int k = 0; k < records; ++k) {
        int const c = loops.loopBranches[k].pntCount;
        if (c > 0) samples += c;
    }
    // An upper bound: one open, two anticlockwise and one clockwise loop reserve 2 + 2 + 1 = 5
    // more places, even if some are dropped later.
    offsetLoops.ReAllocMem(offsetLoops.Length() + 2 * nOpen + nAcw + nCw);
    loopData.ReserveMore(records, 2 * records, samples);

    // The engine may already hold loops, so the result is the growth from here, with dropped loops
    // not counted.
    int const before = offsetLoops.Length();
    auto add = [&](int li, e_OIso mode) {
        if (!IsLoopIndex(loops, li)) return;
        offsetLoops.AddEmptyM(8).AllocFromLoop(loopData, dists, loops, li, fixTan, mode, tol, cs);
        KeepOrDropLast(offsetLoops);
    };
    for (int k = 0; k < nOpen; ++k) {
        int const li = loops.openLoops[k];
        if (both) {
            // The order matters to a reader of offsetLoops: the left side comes first, then the
            // right.
            add(li, e_OIsoAbs);
            add(li, e_OIsoNegAbs);
        } else {
            add(li, e_OIsoKeep);
        }
    }
    // Left of travel is the inside of an anticlockwise loop and the outside of a clockwise one.
    // With side 0 a distance of -2 therefore moves an anticlockwise loop inwards by 2 and leaves a
    // clockwise one at 0, while +3 moves only the clockwise one, outwards.
    for (int k = 0; k < nAcw; ++k) add(loops.acwLoops[k], both ? e_OIsoAbs : e_OIsoNoPosNeg);
    for (int k = 0; k < nCw; ++k) add(loops.cwLoops[k], both ? e_OIsoAbs : e_OIsoNoNeg);
    return offsetLoops.Length() - before;
}

template <class T>
int OLoops<T>::CaclOloopsOSegCount() const {
    int count = 0;
    for (int k = 0; k < offsetLoops.Length(); ++k)
        count += offsetLoops[k].CountOSeg(loopData.osegs);
    return count;
}

template <class T>
int OLoops<T>::ExportCursOut(Points<T> const& pts, Container<Element<T>>& out, bool connectEnds,
                             bool skipBase, int* unclosed) const {
    int made = 0;
    // Cleared once here, because the same counter is handed to every loop below.
    if (unclosed != nullptr) *unclosed = 0;
    int const n = offsetLoops.Length();
    for (int k = 0; k < n; ++k)
        made +=
            offsetLoops[k].ExportCursOut(pts, out, loopData, connectEnds, skipBase, n, unclosed);
    return made;
}

template <class T>
void OLoops<T>::DrawIsoOffset(BaseViewport<T>& vp, CSys<T> const* outer) const {
    ObjectArray<OSeg<T>> const& osegs = loopData.osegs;
    DynamicArray<OIso<T>> const& isos = loopData.isos;
    int const nRec = osegs.Length();
    for (int k = 0; k < offsetLoops.Length(); ++k) {
        OffsetLoop<T> const& loop = offsetLoops[k];
        CSys<T> frame = loop.loopCs;
        // Combines both systems once per loop, so each sample needs a single transformation.
        if (outer != nullptr) frame.Mul(*outer, loop.loopCs);
        int steps = 0;
        // An open chain ends at a negative link. The step limit ends a walk whose links circle
        // without coming back to the first record.
        for (int i = loop.firstOSeg; i >= 0 && i < nRec && steps < nRec; ++steps) {
            OSeg<T> const& r = osegs[i];
            Interval const iv = r.isoIntr;
            // The start is compared with length minus count, which avoids the overflow that start
            // + count could have.
            if (r.offsetSeg != -1 && iv.count > 0 && iv.start >= 0 &&
                iv.start <= isos.Length() - iv.count) {
                for (int j = 0; j < iv.count; ++j) {
                    OIso<T> const& s = isos[iv.start + j];
                    Vec3<T> p;
                    Vec3<T> q;
                    frame.CalcPntCsToWorld(p, s.offsetRay.origin);
                    frame.CalcPntCsToWorld(q, s.OffsetPnt());
                    vp.DRAW_LINE(p, q, static_cast<e_Col>(1));
                    vp.DRAW_PNT(q, static_cast<e_BrushSize>(2), static_cast<e_Col>(2));
                }
            }
            i = r.nextOSeg;
            // Tested after the advance, so a closed loop of one record, linked to itself, is still
            // drawn once.
            if (i == loop.firstOSeg) break;
        }
    }
}

// Emits the two instances that the header declares extern.
template class OLoops<double>;
template class OLoops<float>;
