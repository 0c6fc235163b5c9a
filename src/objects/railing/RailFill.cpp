// The filling of a railing: panels between posts, sub-posts or sub-rails.

#include "base/CwAcw.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "mesh/polys/Surf.h"
#include "objects/railing/RailingObj.h"

#include <algorithm>
#include <memory>

namespace {

using FillChain = Container<BaseSegment<double>>;

constexpr double c_fillMergeAngle = 0.017453292519943295; // 1 degree

template <class T>
void FillAppend(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

// The part of the path between two arc lengths, as a new span (empty when too short).
void FillCropSpan(Container<FillChain>& spans, FillChain const& path, double from, double to,
                  double tol) {
    FillChain& span = spans.AddEmptyM(8);
    BaseSegment<double>::CloneCropCur(span, path, from, to, tol);
}

// Merges collinear lines, makes neighbours meet with a common tangent, drops empty slots.
void FillCleanSpan(FillChain& span) {
    BaseSegment<double>::ReduceLines(span, nullptr, false, c_fillMergeAngle);
    for (int i = 0; i + 1 < span.Length(); ++i) {
        if (span[i] == nullptr || span[i + 1] == nullptr) continue;
        if (BaseSegment<double>::ConnectPosTan(*span.m_items[i], *span.m_items[i + 1])) {
            span.m_items[i]->RefreshBox();
            span.m_items[i + 1]->RefreshBox();
        }
    }
    int kept = 0;
    for (int i = 0; i < span.m_count; ++i)
        if (span.m_items[i] != nullptr) span.m_items[kept++] = span.m_items[i];
    span.m_count = kept;
}

// Copies of a chain moved by v, registered in the store.
void FillMovedCopy(FillChain& out, FillChain const& chain, Vec3<double> const& v,
                   Points<double>& store, bool closed) {
    for (int i = 0; i < chain.Length(); ++i) {
        BaseSegment<double>* s = chain[i]->CloneNoPnt();
        s->MoveCpBB(v);
        FillAppend(out, s);
    }
    BaseSegment<double>::RefreshNoPntCur(store, out, closed);
}

} // namespace

void RailingObj::CalcFillSpans(DynamicArray<RailFillSpan>& out, FillChain const& path,
                               RailingOpt const& opt, DynamicArray<double> const& postPositions,
                               Container<DynamicArray<double>> const& subPostPositions,
                               double tol) {
    double total = 0.0;
    for (int i = 0; i < path.Length(); ++i) total += path[i]->CalcLength();
    double const e = opt.Dbl(RailingOpt::e_FillStartEndDrift);
    auto between = [&](DynamicArray<double> const& at) {
        for (int k = 0; k + 1 < at.Length(); ++k)
            out.Add(RailFillSpan{RailFillSpan::c_crop, at[k] + e, at[k + 1] - e}, at.Length());
    };
    switch (opt.Int(RailingOpt::e_FillH)) {
    case 0: // along every segment
        for (int i = 0; i < path.Length(); ++i) {
            // A drift that eats the whole segment leaves no panel (a crop with its ends
            // swapped would run backwards).
            double const len = path[i]->CalcLength();
            if (e != 0.0 && len - 2.0 * e < tol) continue;
            out.Add(RailFillSpan{i, e, len - e}, path.Length());
        }
        break;
    case 1: // along the whole rail
        out.Add(e == 0.0 ? RailFillSpan{RailFillSpan::c_whole, 0.0, total}
                         : RailFillSpan{RailFillSpan::c_crop, e, total - e},
                1);
        break;
    case 2:
        between(postPositions);
        break;
    case 3:
        for (int r = 0; r < subPostPositions.Length(); ++r)
            if (subPostPositions[r] != nullptr) between(*subPostPositions[r]);
        break;
    case 4: {
        DynamicArray<double> all;
        all.AddArray(postPositions);
        for (int r = 0; r < subPostPositions.Length(); ++r)
            if (subPostPositions[r] != nullptr) all.AddArray(*subPostPositions[r]);
        std::sort(all.m_buffer, all.m_buffer + all.Length());
        between(all);
        break;
    }
    default:
        break;
    }
}

RailRange RailingObj::AllocFill(FillChain const& path, RailingOpt const& opt,
                                CSys<double> const& frame, DynamicArray<double>& subRailHeights,
                                DynamicArray<double>& postPositions,
                                Container<DynamicArray<double>>& subPostPositions, double tol) {
    RailRange range{m_polys.m_surfs.Length(), 0};
    bool const closed = BaseSegment<double>::IsClosedLocked(path, tol);
    DynamicArray<RailFillSpan> places;
    CalcFillSpans(places, path, opt, postPositions, subPostPositions, tol);
    Container<FillChain> spans;
    for (int k = 0; k < places.Length(); ++k) {
        RailFillSpan const& at = places[k];
        if (at.seg == RailFillSpan::c_crop) {
            FillCropSpan(spans, path, at.from, at.to, tol);
            continue;
        }
        FillChain& span = spans.AddEmptyM(8);
        if (at.seg == RailFillSpan::c_whole) {
            for (int i = 0; i < path.Length(); ++i) FillAppend(span, path[i]->CloneNoPnt());
            continue;
        }
        BaseSegment<double> const& seg = *path[at.seg];
        BaseSegment<double>* part = at.from == 0.0 ? seg.CloneNoPnt()
                                                   : seg.CloneCrop(seg.CalcLengthT(at.from),
                                                                   seg.CalcLengthT(at.to), -1, -1);
        if (part != nullptr) FillAppend(span, part);
    }

    double const thick = opt.Dbl(RailingOpt::e_FillThickness);
    double const low = opt.Dbl(RailingOpt::e_Low);
    double const high = opt.Dbl(RailingOpt::e_High);
    double const lowDrift = opt.Dbl(RailingOpt::e_FillLowDrift);
    double const highDrift = opt.Dbl(RailingOpt::e_FillHighDrift);
    int const vertical = opt.Int(RailingOpt::e_FillV);
    for (int s = 0; s < spans.Length(); ++s) {
        FillChain& span = *spans.m_items[s];
        FillCleanSpan(span);
        if (span.Length() == 0) continue;
        // Only a span that is the whole closed path is closed; a span between two posts of a
        // closed path is open, and locking its ends together would fold the panel.
        bool const spanClosed = closed && BaseSegment<double>::IsClosedLocked(span, tol);
        if (vertical == 0) {
            AddFilling(span, spanClosed, thick, low + lowDrift, high + highDrift, frame, tol);
        } else if (vertical == 1) {
            for (int m = 0; m + 1 < subRailHeights.Length(); ++m)
                AddFilling(span, spanClosed, thick, subRailHeights[m] + lowDrift,
                           subRailHeights[m + 1] + highDrift, frame, tol);
        }
    }
    range.count = m_polys.m_surfs.Length() - range.first;
    return range;
}

void RailingObj::AddFilling(FillChain const& span, bool closed, double thickness, double low,
                            double high, CSys<double> frame, double tol) {
    Container<Surf>& surfs = m_polys.m_surfs;
    Points<double>& store = m_polys.m_pnts;
    // A high end typed below the low one fills the same band: built from its lower end up, so
    // that the slab's faces turn outwards.
    if (high < low) std::swap(low, high);
    Vec3<double> const lowVec = frame.k * low;
    Vec3<double> const highVec = frame.k * high;
    if (!(thickness > 0.0)) {
        FillChain bottom;
        FillChain top;
        FillMovedCopy(bottom, span, lowVec, store, closed);
        FillMovedCopy(top, span, highVec, store, closed);
        for (int k = 0; k < bottom.Length() && k < top.Length(); ++k)
            Surf::CreateExtrude2Seg(surfs, store, *bottom[k], *top[k]);
        return;
    }

    // The two faces of the slab, half the thickness to either side of the span.
    FillChain sideA;
    FillChain sideB;
    NOffsetParam<double> param;
    param.dist = thickness / 2.0;
    param.side = e_CwAcw(e_CwAcw::c_cw);
    OffsetSegLegacy<double>::OffsetLegacy(true, sideA, span, param, closed, &frame, tol);
    param.side = e_CwAcw(e_CwAcw::c_acw);
    OffsetSegLegacy<double>::OffsetLegacy(true, sideB, span, param, closed, &frame, tol);

    FillChain lowA;
    FillChain highA;
    FillChain lowB;
    FillChain highB;
    FillMovedCopy(lowA, sideA, lowVec, store, closed);
    FillMovedCopy(highA, sideA, highVec, store, closed);
    FillMovedCopy(lowB, sideB, lowVec, store, closed);
    FillMovedCopy(highB, sideB, highVec, store, closed);

    DynamicArray<int> facesA;
    DynamicArray<int> facesB;
    for (int k = 0; k < lowA.Length() && k < highA.Length(); ++k) {
        int const i = Surf::CreateExtrude2Seg(surfs, store, *lowA[k], *highA[k]);
        if (i >= 0) facesA.Add(i, lowA.Length());
    }
    for (int k = 0; k < lowB.Length() && k < highB.Length(); ++k) {
        int const i = Surf::CreateExtrude2Seg(surfs, store, *lowB[k], *highB[k]);
        if (i >= 0) facesB.Add(i, lowB.Length());
    }
    if (facesA.Length() == facesB.Length()) {
        for (int k = 0; k < facesA.Length(); ++k) {
            Surf& a = *surfs.m_items[facesA[k]];
            Surf& b = *surfs.m_items[facesB[k]];
            a.ReAllocEdgSeg();
            b.ReAllocEdgSeg();
            // The walls face out of a across its edges as a's own winding has it, which runs
            // against the facing a is given: turned over, they close the slab outwards.
            int const walls = surfs.Length();
            Surf::CreateBridge2Surf(surfs, store, a, b);
            for (int w = walls; w < surfs.Length(); ++w) surfs.m_items[w]->FlipSurf();
        }
    }
    for (int k = 0; k < facesB.Length(); ++k) surfs.m_items[facesB[k]]->FlipSurf();
}
