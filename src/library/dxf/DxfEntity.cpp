#include "library/dxf/DxfEntity.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <cmath>
#include <sstream>

namespace {

// Ends of a bulge piece closer than this are one point: no arc can be drawn between them.
constexpr double c_dxfBulgeCoincide = 1e-12;

// The one system that carries coordinates given in own (none: in the innermost reference's
// system) through the references of chain, innermost last, to world; false when there is no
// system at all (the coordinates are world coordinates). One system instead of the whole chain:
// an entity deep in nested blocks is then carried to world at the cost of one transformation,
// not one per level.
bool DxfEntityToWorld(CSys<double>& out, CSys<double> const* own,
                      DynamicArray<CSys<double> const*> const& chain) {
    bool any = own != nullptr;
    if (own) out = *own;
    for (int k = chain.Length() - 1; k >= 0; --k) {
        if (!chain[k]) continue;
        if (any)
            chain[k]->CalcCSysCsToWorld(out, out);
        else
            out = *chain[k];
        any = true;
    }
    return any;
}

// Whether every control point of the segment sits at one position.
bool DxfSegSingular(BaseSegment<double> const& s) {
    Vec3<double> a;
    s.CalcCp(a, 0);
    for (int k = 1; k < s.Count(); ++k) {
        Vec3<double> b;
        s.CalcCp(b, k);
        if (!(a == b)) return false;
    }
    return true;
}

} // namespace

int DxfReport::Count(std::string const& reason) const {
    auto it = m_items.find(reason);
    return it == m_items.end() ? 0 : it->second;
}

std::string DxfReport::Text() const {
    std::ostringstream out;
    for (auto const& [reason, n] : m_items) {
        out << reason;
        if (n > 1) out << " (" << n << ")";
        out << "\n";
    }
    return out.str();
}

DxfEntity::DxfEntity(int lyr, bool closed, CSys<double> const* cs)
    : m_kind(Kind::Curve), m_lyr(lyr), m_closed(closed) {
    if (cs) m_cs.m_obj = new CSys<double>(*cs);
}

DxfEntity::DxfEntity(int lyr, std::string const& block, CSys<double> const* cs)
    : m_kind(Kind::Insert), m_lyr(lyr), m_block(block) {
    if (cs) m_cs.m_obj = new CSys<double>(*cs);
}

DxfEntity::DxfEntity(int lyr) : m_kind(Kind::Polygon), m_lyr(lyr) {}

void DxfEntity::AddSeg(BaseSegment<double>* seg) {
    if (seg) DxfAppend(m_segs, seg);
}

void DxfEntity::AddBulgeArc(Container<BaseSegment<double>>& chain, Vec3<double> const& a,
                            Vec3<double> const& b, double bulge) {
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double const len = std::sqrt(dx * dx + dy * dy);
    if (bulge == 0 || !std::isfinite(bulge) || len < c_dxfBulgeCoincide) {
        DxfAppend(chain, static_cast<BaseSegment<double>*>(new NurbsSegment<double>(a, b)));
        return;
    }
    // The centre lies on the chord's perpendicular bisector, left of the chord for an
    // anticlockwise arc: at (len / 2) / tan(theta / 2) = (len / 2) (1 - b^2) / (2 b), where
    // theta = 4 atan(b) is the included angle.
    double const off = 0.5 * len * (1.0 - bulge * bulge) / (2.0 * bulge);
    Vec3<double> const c(0.5 * (a.x + b.x) - off * dy / len, 0.5 * (a.y + b.y) + off * dx / len,
                         a.z);
    bool const ccw = bulge > 0;
    Vec3<double> const from = ccw ? a : b;
    Vec3<double> const to = ccw ? b : a;
    Container<BaseSegment<double>> arc;
    NurbsSegment<double>::ArcCS(arc, Vec3<double>(from.x - c.x, from.y - c.y, 0),
                                Vec3<double>(to.x - c.x, to.y - c.y, 0));
    if (arc.Length() == 0) {
        DxfAppend(chain, static_cast<BaseSegment<double>*>(new NurbsSegment<double>(a, b)));
        return;
    }
    CSys<double> const at(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1), c);
    int const n = arc.Length();
    for (int s = 0; s < n; ++s) {
        // A clockwise arc is the anticlockwise one from b to a, walked backwards.
        BaseSegment<double>* piece = NurbsSegment<double>::CloneNSeg(*arc[ccw ? s : n - 1 - s]);
        piece->TransfCsToWorld(at);
        if (!ccw) piece->Reverse();
        DxfAppend(chain, piece);
    }
}

void DxfEntity::AddVertex(Vec3<double> const& p, double bulge) {
    if (IsPolygon()) {
        m_pnts.Add(p, m_pnts.Length() + 16);
        return;
    }
    if (!IsCurve()) return;
    if (m_vertexCount == 0 || m_segs.Length() == 0) {
        // The first vertex: a piece from the point to itself, replaced by the next one.
        AddSeg(new NurbsSegment<double>(p, p));
    } else {
        BaseSegment<double>* last = m_segs[m_segs.Length() - 1];
        if (last && DxfSegSingular(*last)) m_segs.DeleteLast();
        AddBulgeArc(m_segs, m_lastVertex, p, m_bulge);
    }
    m_lastVertex = p;
    m_bulge = bulge;
    ++m_vertexCount;
}

void DxfEntity::Build(Container<GObj>& groups, Container<DxfBlock>& blocks,
                      DynamicArray<CSys<double> const*> chain, int sketch,
                      DxfBuildState* state) const {
    DxfBuildState local;
    DxfBuildState& st = state ? *state : local;
    if (st.m_built >= st.m_limit) {
        if (st.m_report && !st.m_stopped)
            st.m_report->Add("block expansion stopped: the drawing would be too large");
        st.m_stopped = true;
        return;
    }
    ++st.m_built;
    if (IsInsert()) {
        BuildInsert(groups, blocks, std::move(chain), sketch, st);
        return;
    }
    if (groups.Length() == 0) return;
    // An index out of range (no such layer) goes to the first layer, as unknown layer names do.
    int const g = m_lyr >= 0 && m_lyr < groups.Length() ? m_lyr : 0;
    if (!groups[g]) return;
    if (IsCurve())
        BuildCurve(*groups[g], chain, sketch);
    else
        BuildPolygon(*groups[g], chain, sketch);
}

void DxfEntity::BuildCurve(GObj& group, DynamicArray<CSys<double> const*> const& chain,
                           int sketch) const {
    if (m_segs.Length() == 0) return;
    Curs& curs = group.m_curs;
    auto* cur = new Cur(curs.m_pnts, sketch, -1);
    for (int s = 0; s < m_segs.Length(); ++s) {
        BaseSegment<double> const* src = m_segs[s];
        if (!src) continue;
        auto* seg = static_cast<BaseSegment<double>*>(src->Clone());
        if (seg->Knot() && seg->Knot()->Count() == 0)
            seg->KnotM()->AllocDefKnot(NormDegree(seg->Degree()), false, seg->Count());
        seg->RefreshBox();
        DxfAppend(cur->SegM(), seg);
    }
    if (m_closed && cur->SegCount() > 0) {
        BaseSegment<double> const& first = *cur->Seg()[0];
        BaseSegment<double> const& last = *cur->Seg()[cur->SegCount() - 1];
        Vec3<double> a;
        Vec3<double> b;
        last.CalcCp(a, last.Count() - 1);
        first.CalcCp(b, 0);
        // A file that repeats its first vertex at the end is closed already; a bulge on the
        // last vertex bends the closing piece.
        if ((a - b).Length() > c_dxfBulgeCoincide) AddBulgeArc(cur->SegM(), a, b, m_bulge);
    }
    if (CSys<double> world; DxfEntityToWorld(world, m_cs.m_obj, chain)) cur->TransfCsToWorld(world);
    cur->RefreshBox();
    DxfAppend(curs.m_curs, cur);
}

void DxfEntity::BuildPolygon(GObj& group, DynamicArray<CSys<double> const*> const& chain,
                             int sketch) const {
    if (m_pnts.Length() < 3) return;
    Polys& polys = group.m_polys;
    CSys<double> world;
    bool const toWorld = DxfEntityToWorld(world, m_cs.m_obj, chain);
    DynamicArray<int> idx;
    idx.ReAlloc(m_pnts.Length());
    for (int k = 0; k < m_pnts.Length(); ++k) {
        Vec3<double> p = m_pnts[k];
        if (toWorld) world.CalcPntCsToWorld(p, p);
        idx[k] = polys.m_pnts.AddPoint(p, polys.m_pnts.Length() + 16);
    }
    if (polys.AddPol(idx, polys.m_pols.Length() + 16))
        polys.m_pols[polys.m_pols.Length() - 1]->m_sketchColor = sketch;
}

void DxfEntity::BuildInsert(Container<GObj>& groups, Container<DxfBlock>& blocks,
                            DynamicArray<CSys<double> const*> chain, int sketch,
                            DxfBuildState& st) const {
    DxfBlock const* const block = st.FindBlock(blocks, m_block);
    if (!block) {
        if (st.m_report) st.m_report->Add("INSERT of an undefined block \"" + m_block + "\"");
        return;
    }
    for (int k = 0; k < st.m_open.Length(); ++k)
        if (st.m_open[k] == block) {
            if (st.m_report)
                st.m_report->Add("block \"" + m_block + "\" inserts itself: inner copy skipped");
            return;
        }
    if (st.m_open.Length() >= c_dxfMaxBlockDepth) {
        if (st.m_report) st.m_report->Add("blocks nested too deep: inner inserts skipped");
        return;
    }
    // The block's entities see one system: this reference's, carried through the chain.
    CSys<double> world;
    DynamicArray<CSys<double> const*> inner;
    if (DxfEntityToWorld(world, m_cs.m_obj, chain)) inner.Add(&world, 1);
    st.m_open.Add(block, st.m_open.Length() + 4);
    for (int e = 0; e < block->m_ents.Length(); ++e)
        if (block->m_ents[e]) block->m_ents[e]->Build(groups, blocks, inner, sketch, &st);
    st.m_open.Delete(st.m_open.Length() - 1);
}

DxfBlock const* DxfBuildState::FindBlock(Container<DxfBlock> const& blocks,
                                         std::string const& name) {
    if (m_indexed != &blocks || m_indexedCount != blocks.Length()) {
        m_blockIndex.clear();
        for (int b = 0; b < blocks.Length(); ++b)
            if (blocks[b]) m_blockIndex.emplace(blocks[b]->m_name, blocks[b]);
        m_indexed = &blocks;
        m_indexedCount = blocks.Length();
    }
    auto const it = m_blockIndex.find(name);
    return it == m_blockIndex.end() ? nullptr : it->second;
}
