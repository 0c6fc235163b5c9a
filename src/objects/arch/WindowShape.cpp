/*
 * Lays out a window as horizontal and vertical lines plus a shaped top, then joins them into
 * closed loops from which frames, panes and sill are derived. The constructor first fills FrameH,
 * FrameV, TopSegs, LeftSeg and RightSeg, then clones them into Loops: entry 0 is the outline, the
 * later ones are the panes. Side codes in m_id travel with the segments and decide how far a side
 * is offset, so they have to be set before the cloning. A size below the minimum leaves all of it
 * empty, and the Calc methods then add nothing.
 */
#include "objects/arch/WindowShape.h"

#include "base/CwAcw.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowOpt.h"
#include "options/RectToolSize.h"

#include <algorithm>
#include <cmath>

namespace {

using WinChain = WindowShape::Chain;
using WinPiece = OffsetSegLegacy<double>;

// Above this slope an arch top is made of two arcs meeting at the crown.
constexpr double c_winOneArchSlope = 1.0471975511965979; // 60 degrees
// Consecutive outline lines within this are merged.
constexpr double c_winMergeTol = 0.001;

// Stored in m_id. CalcOuterLoop adds 4 for the pieces that join two sides, which gives the codes 5
// to 8 that WindowOpt::IsOutSegFrame understands.
enum WinSide : int { e_winBar = 0, e_winLeft = 1, e_winBottom = 2, e_winRight = 3, e_winTop = 4 };

template <class T>
void WinAppend(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

BaseSegment<double>* WinLine(Vec3<double> const& a, Vec3<double> const& b) {
    return new LineSegment<double>(a, b);
}

// A clone, reversed when asked.
BaseSegment<double>* WinClone(BaseSegment<double> const& s, bool reversed) {
    BaseSegment<double>* c = s.Clone();
    if (reversed) c->Reverse();
    return c;
}

// Reversing takes both steps, last segment first and each one turned round, or the chain would not
// stay head to tail: A-B, B-C becomes C-B, B-A.
void WinAddChain(WinChain& out, WinChain const& chain, bool reversed) {
    if (!reversed) {
        for (int i = 0; i < chain.Length(); ++i) WinAppend(out, WinClone(*chain[i], false));
    } else {
        for (int i = chain.Length() - 1; i >= 0; --i) WinAppend(out, WinClone(*chain[i], true));
    }
}

void WinSetCode(WinChain& chain, int code) {
    for (int i = 0; i < chain.Length(); ++i) chain.m_items[i]->m_id = code;
}

// A horizontal line at y from x0 in count segments of width w.
void WinHLine(WinChain& out, double x0, double y, double w, int count) {
    // Ends are computed from the index, not summed up, so a segment's end and the next one's start
    // come from the same expression. The vertical lines use it too, and pane corners meet.
    for (int j = 0; j < count; ++j)
        WinAppend(out,
                  WinLine(Vec3<double>(x0 + j * w, y, 0), Vec3<double>(x0 + (j + 1) * w, y, 0)));
}

// A vertical line at x from y0 in count segments of height h.
void WinVLine(WinChain& out, double x, double y0, double h, int count) {
    for (int j = 0; j < count; ++j)
        WinAppend(out,
                  WinLine(Vec3<double>(x, y0 + j * h, 0), Vec3<double>(x, y0 + (j + 1) * h, 0)));
}

void WinAddArc(WinChain& out, Vec3<double> const& a, Vec3<double> const& m, Vec3<double> const& b) {
    if (BaseSegment<double>* arc = NurbsSegment<double>::CreateArc(a, m, b)) WinAppend(out, arc);
}

// Offsets a closed chain piece by piece; the chunks of the result.
void WinOffset(Container<WinPiece::Chunk>& chunks, WinChain const& chain,
               Container<NOffsetParam<double>> const& params, double tol) {
    WinPiece::OffsetNSegToOSegCS(true, chunks, chain, params, true, nullptr, tol);
}

NOffsetParam<double>* WinParam(double dist, int side) {
    auto* p = new NOffsetParam<double>();
    p->dist = dist;
    p->side = e_CwAcw(side);
    return p;
}

// -1 when the piece has no base segment; callers then leave the clone's own m_id alone.
int WinBaseCode(WinPiece const& piece) {
    return piece.baseSegment != nullptr ? piece.baseSegment->m_id : -1;
}

// How far the inner frame reaches into a pane from one of its sides: the whole size from the
// window's sides, half of it from a bar, whose other half is the neighbour's.
double WinInnerOffset(BaseSegment<double> const& side, double size) {
    return side.m_id != e_winBar ? size : size / 2;
}

// Straight distance between the ends, which is the length only for a line.
double WinLength(BaseSegment<double> const& s) {
    Vec3<double> a;
    Vec3<double> b;
    s.CalcPnt(a, s.StartT());
    s.CalcPnt(b, s.EndT());
    return (b - a).Length();
}

// Whether the inner frame leaves a pane of the grid (a rectangle of four lines: bottom, right,
// top, left) an opening: the frame from its opposite sides must not meet. Where it would, the
// offset turns the opening inside out and the frame's faces fold; the frame fills the pane
// instead. A pane of another shape (the one under a shaped top) is left to the offset.
bool WinPaneHasRoom(WinChain const& cell, double size, double within) {
    if (cell.Length() != 4) return true;
    double const wide = WinLength(*cell[0]);
    double const high = WinLength(*cell[1]);
    // For a size of 0.08, a pane 0.5 wide between the left side and a bar loses 0.08 + 0.04 and
    // keeps 0.38. A pane 0.08 wide between two bars loses 0.04 twice and has no room.
    double const takesWide = WinInnerOffset(*cell[1], size) + WinInnerOffset(*cell[3], size);
    double const takesHigh = WinInnerOffset(*cell[0], size) + WinInnerOffset(*cell[2], size);
    return wide - takesWide > within && high - takesHigh > within;
}

} // namespace

WindowShape::WindowShape(WindowShapeOpt const& shape, RectToolSize const& size,
                         Vec4<double> const& drifts) {
    AllocFrameHV(shape, size, drifts);
    AllocOutInLoops();
}

WindowShape::~WindowShape() = default;

Vec2<double> WindowShape::ProperSize(RectToolSize const& size, Vec4<double> const& drifts) {
    // The right and top drifts are negative, so adding them shrinks the size: 1.0 by 1.2 with
    // (0.1, 0.12, -0.1, -0.1) leaves 0.8 by 0.98.
    return Vec2<double>(size.X() - drifts.x + drifts.z, size.Y() - drifts.y + drifts.w);
}

double WindowShape::BoundedSlope(int topType, double slope) {
    // Written as a negation so that NaN also ends up as 0, which AllocFrameHV turns into a flat
    // top.
    if (!(slope > 0.0)) return 0.0;
    bool const triangle = topType == 1 || topType == 3 || topType == 4;
    return std::min(slope, triangle ? c_maxTriangleSlope : c_maxArchSlope);
}

void WindowShape::AllocFrameHV(WindowShapeOpt const& shape, RectToolSize const& size,
                               Vec4<double> const& drifts) {
    int tt = shape.TopType();
    // At least 1, so the divisions by hc and vc below cannot be by zero.
    int const hc = std::clamp(shape.HCount(), 1, c_maxDivisions);
    int const vc = std::clamp(shape.VCount(), 1, c_maxDivisions);
    double const s = BoundedSlope(tt, shape.TopSlope());
    double const x = size.X();
    double const y = size.Y();

    Vec2<double> const proper = ProperSize(size, drifts);
    double const w = proper.x;
    double const h = proper.y;
    // The negated comparisons reject NaN as well. Returning here leaves the frames empty, which
    // AllocOutInLoops and the Calc methods test for.
    if (!(w >= c_sizeMin) || !(h >= c_sizeMin)) return;
    if (tt < 0 || tt > 6) return;

    Vec3<double> const bl(-x / 2 + drifts.x, -y / 2 + drifts.y, 0);
    Vec3<double> const br(x / 2 + drifts.z, -y / 2 + drifts.y, 0);
    Vec3<double> const tl(-x / 2 + drifts.x, y / 2 + drifts.w, 0);
    Vec3<double> const tr(x / 2 + drifts.z, y / 2 + drifts.w, 0);
    // Not always 0: a 0.1 frame on the left only of a 1.0 wide rectangle puts the edges at -0.4
    // and 0.5 and the centre at 0.05.
    double const cx = (bl.x + br.x) / 2;
    double const yT = y / 2 + drifts.w;

    double const e = std::sin(s) + std::tan(s);
    if (e == 0.0) tt = 0;
    // m = W tan s / (sin s + tan s), written in the form that stays finite at 90 degrees.
    double const m = w / (1.0 + std::cos(s));
    // m and g place the point where an arc's end tangents cross. From the low end the tangent
    // climbs at s over w - m = m cos s, then runs level for m, so both legs are m long. For width
    // 1 at 60 degrees m is 0.667 and g 0.577.
    double const g = m * std::sin(s);
    double const colW = w / vc;

    if (tt == 0) {
        double const rowH = h / hc;
        for (int u = 0; u <= hc; ++u)
            WinHLine(FrameH.AddEmptyM(hc + 1), bl.x, bl.y + u * rowH, colW, vc);
        for (int u = 0; u <= vc; ++u)
            WinVLine(FrameV.AddEmptyM(vc + 1), bl.x + u * colW, bl.y, rowH, hc);
    } else {
        if (hc < 2) {
            WinAppend(FrameH.AddEmptyM(1), WinLine(bl, br));
        } else {
            // The shaped top counts as one of the hc rows and rises above the rectangle, so the
            // grid below shares the full height among hc - 1 rows.
            double const rowH = h / (hc - 1);
            for (int u = 0; u < hc; ++u)
                WinHLine(FrameH.AddEmptyM(hc), bl.x, bl.y + u * rowH, colW, vc);
            for (int u = 0; u <= vc; ++u)
                WinVLine(FrameV.AddEmptyM(vc + 1), bl.x + u * colW, bl.y, rowH, hc - 1);
        }
        Vec3<double> leftEnd = tl;
        Vec3<double> rightEnd = tr;
        bool leftRaised = false;
        bool rightRaised = false;
        switch (tt) {
        case 1: {
            Vec3<double> const p(cx, yT + (w / 2) * std::tan(s), 0);
            WinAppend(TopSegs, WinLine(tl, p));
            WinAppend(TopSegs, WinLine(p, tr));
            break;
        }
        case 2:
            // One arc puts its middle point (w / 2) tan s above the rectangle, which grows without
            // limit towards 90 degrees. The two arcs meet at g / 2 instead, which is (w / 2) tan(s
            // / 2) and reaches only w / 2 at 90 degrees.
            if (s <= c_winOneArchSlope) {
                WinAddArc(TopSegs, tl, Vec3<double>(cx, yT + (w / 2) * std::tan(s), 0), tr);
            } else {
                Vec3<double> const q(cx, yT + g / 2, 0);
                WinAddArc(TopSegs, tl, Vec3<double>(cx - m / 2, yT + g / 2, 0), q);
                WinAddArc(TopSegs, q, Vec3<double>(cx + m / 2, yT + g / 2, 0), tr);
            }
            break;
        case 3:
            // One slope spans the whole width, so 45 degrees over width 1 rises by 1.0, where the
            // symmetric triangle rises by 0.5.
            rightEnd = Vec3<double>(tr.x, yT + w * std::tan(s), 0);
            rightRaised = true;
            WinAppend(TopSegs, WinLine(tl, rightEnd));
            break;
        case 4:
            leftEnd = Vec3<double>(tl.x, yT + w * std::tan(s), 0);
            leftRaised = true;
            WinAppend(TopSegs, WinLine(leftEnd, tr));
            break;
        case 5:
            rightEnd = Vec3<double>(tr.x, yT + g, 0);
            rightRaised = true;
            WinAddArc(TopSegs, tl, Vec3<double>(tr.x - m, yT + g, 0), rightEnd);
            break;
        case 6:
            leftEnd = Vec3<double>(tl.x, yT + g, 0);
            leftRaised = true;
            WinAddArc(TopSegs, leftEnd, Vec3<double>(tl.x + m, yT + g, 0), tr);
            break;
        default:
            break;
        }
        // With one row there are no vertical lines, so the side segments run from the bottom
        // corner to the top's ends. With more rows FrameV already reaches tl and tr, and only a
        // raised side needs the piece above.
        if (hc < 2) {
            LeftSeg.reset(WinLine(bl, leftEnd));
            RightSeg.reset(WinLine(br, rightEnd));
        } else {
            if (leftRaised) LeftSeg.reset(WinLine(tl, leftEnd));
            if (rightRaised) RightSeg.reset(WinLine(tr, rightEnd));
        }
    }

    // Side codes.
    int const nh = FrameH.Length();
    // The last horizontal is the window's top only when the top is flat; under a shaped top it is
    // a bar, and takes half the inner frame on each side.
    for (int i = 0; i < nh; ++i) {
        int code = e_winBar;
        if (i == 0)
            code = e_winBottom;
        else if (i == nh - 1)
            code = TopSegs.Length() == 0 ? e_winTop : e_winBar;
        WinSetCode(*FrameH.m_items[i], code);
    }
    WinSetCode(TopSegs, e_winTop);
    int const nv = FrameV.Length();
    if (nv >= 2)
        for (int i = 0; i < nv; ++i)
            WinSetCode(*FrameV.m_items[i],
                       i == 0 ? e_winLeft : (i == nv - 1 ? e_winRight : e_winBar));
    if (LeftSeg) LeftSeg->m_id = e_winLeft;
    if (RightSeg) RightSeg->m_id = e_winRight;
}

void WindowShape::AllocOutInLoops() {
    int const nh = FrameH.Length();
    int const nv = FrameV.Length();
    if (nh == 0) return;

    // The outline runs anticlockwise from the bottom left. FrameH and TopSegs are stored left to
    // right and the sides upwards, so the top and the left are added reversed. A raised RightSeg
    // follows the right vertical going up, and LeftSeg comes before the left one going down.
    WinChain& outline = Loops.AddEmptyM(8);
    WinAddChain(outline, *FrameH[0], false);
    if (nv > 0) WinAddChain(outline, *FrameV[nv - 1], false);
    if (RightSeg) WinAppend(outline, WinClone(*RightSeg, false));
    if (TopSegs.Length() > 0)
        WinAddChain(outline, TopSegs, true);
    else if (nh > 1)
        WinAddChain(outline, *FrameH[nh - 1], true);
    if (LeftSeg) WinAppend(outline, WinClone(*LeftSeg, true));
    if (nv > 0) WinAddChain(outline, *FrameV[0], true);
    BaseSegment<double>::ReduceLines(outline, nullptr, true, c_winMergeTol);

    for (int j = 0; j + 1 < nh; ++j)
        for (int k = 0; k + 1 < nv; ++k) {
            // Bottom, right, top, left: WinPaneHasRoom relies on this order. Panes go row by row
            // from the bottom, so with 3 columns row 1, column 2 is Loops[1 + 3 + 2].
            WinChain& cell = Loops.AddEmptyM(8);
            WinAppend(cell, WinClone(*(*FrameH[j])[k], false));
            WinAppend(cell, WinClone(*(*FrameV[k + 1])[j], false));
            WinAppend(cell, WinClone(*(*FrameH[j + 1])[k], true));
            WinAppend(cell, WinClone(*(*FrameV[k])[j], true));
        }

    // The pane under the shaped top comes last. With a single row its floor is the window's bottom
    // and it covers the whole outline.
    if (TopSegs.Length() > 0) {
        WinChain& top = Loops.AddEmptyM(8);
        WinAddChain(top, *FrameH[nh - 1], false);
        if (RightSeg) WinAppend(top, WinClone(*RightSeg, false));
        WinAddChain(top, TopSegs, true);
        if (LeftSeg) WinAppend(top, WinClone(*LeftSeg, true));
        BaseSegment<double>::ReduceLines(top, nullptr, true, c_winMergeTol);
    }
}

void WindowShape::CalcOuterLoop(Chain& out, double size, int left, int right, int bottom, int top,
                                double tol) const {
    if (Loops.Length() == 0 || Loops[0]->Length() == 0) return;
    Chain const& outline = *Loops[0];
    Container<NOffsetParam<double>> params;
    for (int i = 0; i < outline.Length(); ++i) {
        int const code = outline[i]->m_id;
        // An unframed side gets distance 0 instead of being skipped, because the offset takes one
        // parameter per segment.
        bool const unframed =
            (code == e_winLeft && left == 0) || (code == e_winRight && right == 0) ||
            (code == e_winBottom && bottom == 0) || (code == e_winTop && top == 0);
        WinAppend(params, WinParam(unframed ? 0.0 : size, e_CwAcw::c_cw));
    }
    Container<WinPiece::Chunk> chunks;
    WinOffset(chunks, outline, params, tol);
    // Anything but a single loop leaves out untouched, so callers have to expect an empty result.
    if (chunks.Length() != 1 || chunks[0] == nullptr) return;
    WinPiece::Chunk const& loop = *chunks[0];
    int const n = loop.Length();
    for (int i = 0; i < n; ++i) {
        WinPiece const& piece = *loop[i];
        int code = WinBaseCode(piece);
        // A joining piece takes the code of its neighbour of legKind 0 when the other neighbour
        // has legKind 1; otherwise it keeps its base segment's code.
        if (piece.legKind >= 2) {
            WinPiece const& prev = *loop[(i + n - 1) % n];
            WinPiece const& next = *loop[(i + 1) % n];
            if (next.legKind == 0 && prev.legKind == 1)
                code = WinBaseCode(next);
            else if (next.legKind == 1 && prev.legKind == 0)
                code = WinBaseCode(prev);
            // Codes 1 to 4 become 5 to 8 and 0 stays a bar. A piece without a code wraps from -1
            // to 8, which counts as top.
            int const c = (code + 9) % 9;
            code = c >= 1 && c <= 4 ? c + 4 : c;
        }
        BaseSegment<double>* clone = piece.Clone();
        if (clone == nullptr) continue;
        if (code >= 0) clone->m_id = code;
        WinAppend(out, clone);
    }
}

void WindowShape::CalcInnerLoops(Container<Chain>& out, double size, double tol) const {
    if (Loops.Length() < 2) return;
    // The offset's tolerance is measured against the frame it offsets: a frame as narrow as the
    // view's threshold would lose its inner corners to it (a face of no area, its sides kept).
    double const within = std::min(tol, size * 0.01);
    for (int c = 1; c < Loops.Length(); ++c) {
        Chain const& cell = *Loops[c];
        // Added before the room test, so out[c - 1] belongs to Loops[c] even when the frame fills
        // the pane and the entry stays empty.
        Chain& entry = out.AddEmptyM(8);
        if (!WinPaneHasRoom(cell, size, within)) continue;
        Container<NOffsetParam<double>> params;
        for (int i = 0; i < cell.Length(); ++i)
            WinAppend(params, WinParam(WinInnerOffset(*cell[i], size), e_CwAcw::c_acw));
        Container<WinPiece::Chunk> chunks;
        WinOffset(chunks, cell, params, within);
        for (int k = 0; k < chunks.Length(); ++k) {
            if (chunks[k] == nullptr) continue;
            for (int i = 0; i < chunks[k]->Length(); ++i) {
                WinPiece const& piece = *(*chunks[k])[i];
                BaseSegment<double>* clone = piece.Clone();
                if (clone == nullptr) continue;
                int const code = WinBaseCode(piece);
                if (code >= 0) clone->m_id = code;
                WinAppend(entry, clone);
            }
        }
    }
}

void WindowShape::CalcSill(Chain& out, WindowOpt const& opt, WallDepthEdge const& depth,
                           bool closed) const {
    if (FrameH.Length() == 0 || FrameH[0]->Length() == 0) return;
    Chain const& bottom = *FrameH[0];
    double const h = opt.Dbl(WindowOpt::e_SillHeight);
    Vec3<double> a;
    Vec3<double> b;
    bottom[0]->CalcPnt(a, bottom[0]->StartT());
    bottom[bottom.Length() - 1]->CalcPnt(b, bottom[bottom.Length() - 1]->EndT());
    // Undoes the drifts of WindowOpt::CalcDrifts. With a 0.1 frame and a 0.02 sill the grid starts
    // 0.12 above the rectangle's bottom; less 0.1 is the sill's top, less 0.02 more its lower
    // edge, exactly on the rectangle.
    if (opt.IsOn(WindowOpt::e_OutFrame)) {
        double const f = opt.Dbl(WindowOpt::e_OutFrameSize);
        if (opt.IsOn(WindowOpt::e_OutFrameLeft)) a.x -= f;
        if (opt.IsOn(WindowOpt::e_OutFrameRight)) b.x += f;
        if (opt.IsOn(WindowOpt::e_OutFrameDown)) {
            a.y -= f;
            b.y -= f;
        }
    }
    Vec3<double> c(a.x, a.y - h, 0);
    Vec3<double> d(b.x, b.y - h, 0);
    Vec3<double> const a0 = a;
    Vec3<double> const b0 = b;
    double const e = opt.Dbl(WindowOpt::e_SillExtend);
    // A closed sill is not extended on a side where the wall ends; the open curve ignores the
    // wall.
    bool const extendLeft = e != 0.0 && (!closed || !depth.leftEdge);
    bool const extendRight = e != 0.0 && (!closed || !depth.rightEdge);
    if (extendLeft) {
        a.x -= e;
        c.x -= e;
    }
    if (extendRight) {
        b.x += e;
        d.x += e;
    }
    // The open form leaves out the edge shared with the window and draws only the parts of it that
    // the extension adds, from a0 to a and from b to b0.
    bool const openEnds = !closed && e != 0.0;
    if (openEnds) WinAppend(out, WinLine(a0, a));
    WinAppend(out, WinLine(a, c));
    WinAppend(out, WinLine(c, d));
    WinAppend(out, WinLine(d, b));
    if (openEnds) WinAppend(out, WinLine(b, b0));
    if (closed) WinAppend(out, WinLine(b, a));
}

void WindowShape::OffsetDownSeg(Chain& chain, double height) {
    int const n = chain.Length();
    Vec3<double> const down(0.0, -height, 0.0);
    for (int i = 0; i < n; ++i) {
        BaseSegment<double>& seg = *chain.m_items[i];
        if (seg.m_id != e_winBottom || seg.Count() < 1) continue;
        seg.MoveCp(down);
        Vec3<double> start;
        Vec3<double> end;
        seg.CalcCp(start, 0);
        seg.CalcCp(end, seg.Count() - 1);
        BaseSegment<double>& prev = *chain.m_items[(i + n - 1) % n];
        BaseSegment<double>& next = *chain.m_items[(i + 1) % n];
        // The neighbours' adjoining end points follow the moved segment, so the chain stays closed
        // and the sides grow longer. Their boxes change too, hence the refresh of all segments at
        // the end.
        if (&prev != &seg && prev.Count() > 0) prev.PM(prev.Count() - 1).ChangeCpRaw(start);
        if (&next != &seg && next.Count() > 0) next.PM(0).ChangeCpRaw(end);
    }
    for (int i = 0; i < n; ++i) chain.m_items[i]->RefreshBox();
}
