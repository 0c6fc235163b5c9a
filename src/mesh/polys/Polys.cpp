#include "mesh/polys/Polys.h"

#include "base/BuildBudget.h"
#include "base/CSys.h"
#include "base/Line.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/Surf.h"

#include <algorithm>
#include <climits>

namespace {

using Map = UVMap<Polys, Pol, double>;

template <class T>
void PolysAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

// Rebuilds every map's UV polygon list from src's: entry k of the new list is a copy of src's
// UV polygon pick[k] (an empty one when src has none there), so that the lists follow a new
// polygon numbering.
void CopyMapsPicked(Polys::Maps& dst, Polys::Maps const& src, DynamicArray<int> const& pick) {
    dst.Reset();
    for (int m = 0; m < src.Length(); ++m) {
        Map const* s = src[m];
        if (s == nullptr) continue;
        Map* d = new Map(s->m_name.Str());
        d->m_uv = s->m_uv;
        d->m_uvPol.ReAllocMem(pick.Length());
        for (int k = 0; k < pick.Length(); ++k) {
            DynamicArray<int> const* uv = s->UVPol(pick[k]);
            PolysAppend(d->m_uvPol, uv != nullptr ? uv->Clone() : new DynamicArray<int>(), 1);
        }
        PolysAppend(dst, d, src.Length());
    }
}

// Keeps, in every map, only the UV polygons whose flag is set (in order); a map shorter than
// the flag list keeps what it has of the flagged ones.
void KeepMapsPolys(Polys::Maps& maps, DynamicArray<bool> const& keep) {
    for (int m = 0; m < maps.Length(); ++m) {
        Map* map = maps[m];
        if (map == nullptr) continue;
        Container<DynamicArray<int>>& list = map->m_uvPol;
        int kept = 0;
        for (int i = 0; i < list.Length(); ++i) {
            DynamicArray<int>* uv = list[i];
            if (i < keep.Length() && !keep[i]) {
                delete uv;
                continue;
            }
            list.m_items[kept++] = uv != nullptr ? uv : new DynamicArray<int>();
        }
        list.m_count = kept;
    }
}

// Appends n empty UV polygons to every map (polygons that carry no UVs).
void AddEmptyUvPols(Polys::Maps& maps, int n) {
    if (n <= 0) return;
    for (int m = 0; m < maps.Length(); ++m)
        if (maps[m] != nullptr)
            for (int k = 0; k < n; ++k) maps[m]->m_uvPol.AddEmpty(n);
}

// The indexes of the non-null polygons of src, or of the listed ones that exist and are not
// null.
DynamicArray<int> LivePols(Container<Pol> const& pols, DynamicArray<int> const* list) {
    int const n = list != nullptr ? list->Length() : pols.Length();
    DynamicArray<int> out(n, ReserveMem{});
    for (int j = 0; j < n; ++j) {
        int const i = list != nullptr ? (*list)[j] : j;
        if (i >= 0 && i < pols.Length() && pols[i] != nullptr) out.Add(i, n);
    }
    return out;
}

// Room for n items, growing by half again at least when it grows: sets appended to piece by
// piece (a boolean's pieces, one shingle after another) stay linear instead of copying the
// whole array at every append.
template <class A>
void ReserveGrowing(A& a, int n) {
    if (n <= a.Capacity()) return;
    long long const more = static_cast<long long>(a.Capacity()) * 3 / 2;
    a.ReAllocMem(static_cast<int>(std::min<long long>(std::max<long long>(n, more), INT_MAX)));
}

} // namespace

// Appends exact copies of src's point records. UV entries travel with their points (the
// ranges are moved onto the copied entries); topology ranges are dropped, since the topology
// list belongs to the other store.
void AppendPointRecords(Points<double>& dst, Points<double> const& src) {
    int const nPnt = src.Length();
    int const nUv = src.m_uvs.Length();
    int const uvBase = dst.m_uvs.Length();
    ReserveGrowing(dst.m_uvs, uvBase + nUv);
    for (int k = 0; k < nUv; ++k) dst.m_uvs.AddFast(src.m_uvs[k]);
    ReserveGrowing(dst.m_pnts, dst.Length() + nPnt);
    for (int j = 0; j < nPnt; ++j) {
        Pnt<double> rec = src.m_pnts[j];
        rec.m_topo = Interval{};
        if (IsIntrUsed(rec.m_uv) && rec.m_uv.start + rec.m_uv.count <= nUv)
            rec.m_uv.start += uvBase;
        else
            rec.m_uv = Interval{};
        dst.m_pnts.AddFast(rec);
    }
}

// ---- Construction
// ----------------------------------------------------------------------------------

Polys::Polys(Elements& e)
    : m_elems(&e), m_polTopo(&m_pols, &m_pnts), m_surfTopo(&m_surfs, &m_pnts) {}

Polys::Polys(Elements& e, bool faces, bool surfaces, bool instances) : Polys(e) {
    if (faces || surfaces || instances) AddFromElem(false, faces, surfaces, instances, false);
}

Polys::Polys(Polys const& src, bool asNew, CSys<double> const* cs)
    : m_elems(src.m_elems), m_polTopo(&m_pols, &m_pnts), m_surfTopo(&m_surfs, &m_pnts) {
    Copy(src, asNew);
    if (cs != nullptr) TransfCStoWORLD(*cs);
}

Polys::~Polys() {
    Reset();
}

// ---- Reading and copying
// ---------------------------------------------------------------------------

namespace {

void AddFromElemTaken(Polys& s, bool readUv, bool faces, bool surfaces, bool instances,
                      bool selectedOnly, DynamicArray<bool> const* take) {
    if (s.m_elems == nullptr) return;
    Elements& e = *s.m_elems;
    int const nIn = e.InPntCount();
    int const nElem = e.ElemCount();
    int const polsBefore = s.m_pols.Length();
    DynamicArray<int> remap(nIn);
    for (int i = 0; i < nIn; ++i) remap[i] = -1;
    if (take != nullptr && faces) {
        // A picked few faces get a store and a list sized to them rather than to the mesh: a
        // block of the whole mesh's points is too large for the heap to hand out again, so
        // every read would fault in its pages afresh.
        long long corners = 0;
        int taken = 0;
        for (int j = 0; j < nElem && j < take->Length(); ++j) {
            if (!(*take)[j] || !e.IsFace(j) || e.m_elemPnts[j] == nullptr) continue;
            corners += e.m_elemPnts[j]->Length();
            ++taken;
        }
        s.m_pnts.ReAllocMem(s.m_pnts.Length() + int(std::min<long long>(corners, nIn)));
        s.m_pols.ReAllocMem(polsBefore + taken);
    }
    for (int j = 0; j < nElem; ++j) {
        // The caller's pick first: it skips most faces without asking the host.
        if (take != nullptr && (j >= take->Length() || !(*take)[j])) continue;
        if (selectedOnly && !e.IsElemSel(j)) continue;
        if (faces && e.IsFace(j)) {
            Pol* pol = e.AcquirePolygon(s.m_pnts, j, remap);
            if (pol != nullptr) PolysAppend(s.m_pols, pol, nElem);
        } else if (surfaces && e.IsNurbsSurface(j)) {
            Surf* surf = e.AcquireSurf(s.m_pnts, j, remap);
            if (surf != nullptr) PolysAppend(s.m_surfs, surf, nElem);
        } else if (instances && e.IsShpInst(j)) {
            ShpInst* inst = e.acquireShpInst(j);
            if (inst != nullptr) PolysAppend(s.m_shpInsts, inst, nElem);
        }
    }
    if (readUv)
        e.ReadUv(s);
    else
        AddEmptyUvPols(s.m_maps, s.m_pols.Length() - polsBefore);
}

} // namespace

void Polys::AddFromElem(bool readUv, bool faces, bool surfaces, bool instances, bool selectedOnly) {
    AddFromElemTaken(*this, readUv, faces, surfaces, instances, selectedOnly, nullptr);
}

void Polys::AddFromElem(bool readUv, bool selectedOnly, DynamicArray<bool> const& take) {
    AddFromElemTaken(*this, readUv, true, false, false, selectedOnly, &take);
}

void Polys::Copy(Polys const& src, bool asNew) {
    if (&src == this) {
        if (asNew) ClearElem();
        return;
    }
    // All three lists, so that the points' UV and topology ranges keep naming their entries.
    m_pnts.Copy(src.m_pnts);
    if (asNew) m_pnts.ClearElemPnt(Interval{0, m_pnts.Length()});

    DynamicArray<int> const live = LivePols(src.m_pols, nullptr);
    m_pols.Reset();
    m_pols.ReAllocMem(live.Length());
    for (int k = 0; k < live.Length(); ++k)
        PolysAppend(m_pols, new Pol(m_pnts, *src.m_pols[live[k]]), live.Length());
    if (asNew) ClearElemPol();
    // The UV polygons of dropped null polygons go with them.
    CopyMapsPicked(m_maps, src.m_maps, live);
}

// ---- Adding
// ----------------------------------------------------------------------------------------

bool Polys::AddPol(int const* idx, int n, int reserve) {
    if (n < 2 || idx == nullptr) return false;
    Pol* pol = new Pol(m_pnts, idx, n);
    if (pol->m_polPnt.Length() < 2) {
        delete pol;
        return false;
    }
    PolysAppend(m_pols, pol, reserve);
    return true;
}

bool Polys::AddPol(DynamicArray<int> const& idx, int reserve) {
    return AddPol(idx.m_buffer, idx.Length(), reserve);
}

bool Polys::AddPol(Pol const& src, int reserve) {
    if (src.m_polPnt.Length() < 2) return false;
    for (int k = 0; k < src.m_polPnt.Length(); ++k)
        if (src.m_polPnt[k] < 0 || src.m_polPnt[k] >= m_pnts.Length()) return false;
    PolysAppend(m_pols, new Pol(m_pnts, src), reserve);
    return true;
}

bool Polys::AddPol(Points<double> const& from, DynamicArray<int> const& idx, int reserve) {
    int const n = idx.Length();
    if (n < 2) return false;
    for (int k = 0; k < n; ++k)
        if (idx[k] < 0 || idx[k] >= from.Length()) return false;
    // Positions first: from may be this set's own store, which grows below.
    VectorArray<Vec3<double>, double> pos(n, ReserveMem{});
    for (int k = 0; k < n; ++k) pos.Add(from.m_pnts[idx[k]].m_pos, n);
    DynamicArray<int> fresh(n, ReserveMem{});
    for (int k = 0; k < n; ++k) fresh.Add(m_pnts.AddPoint(pos[k], n), n);
    return AddPol(fresh, reserve);
}

void Polys::AddPolysNurbsUV(Polys const& src, bool withPols, bool withSurfs, bool withInsts) {
    if (src.m_pnts.Length() == 0 && src.m_pols.Length() == 0 && src.m_surfs.Length() == 0 &&
        src.m_shpInsts.Length() == 0)
        return;
    if (&src == this) {
        // Appending a set to itself: append a snapshot, so nothing is read while it grows.
        Polys copy(*this, false, nullptr);
        for (int s = 0; s < m_surfs.Length(); ++s)
            if (m_surfs[s] != nullptr) PolysAppend(copy.m_surfs, m_surfs[s]->Clone(copy.m_pnts), 4);
        for (int i = 0; i < m_shpInsts.Length(); ++i)
            if (m_shpInsts[i] != nullptr)
                PolysAppend(copy.m_shpInsts, new ShpInst(*m_shpInsts[i]), 4);
        AddPolysNurbsUV(copy, withPols, withSurfs, withInsts);
        return;
    }
    int const n = m_pnts.Length();
    AppendPointRecords(m_pnts, src.m_pnts);

    if (withPols) {
        int const m = m_pols.Length();
        DynamicArray<int> const live = LivePols(src.m_pols, nullptr);
        ReserveGrowing(m_pols, m + live.Length());
        for (int k = 0; k < live.Length(); ++k) {
            Pol* pol = new Pol(m_pnts, *src.m_pols[live[k]]);
            if (n != 0)
                for (int c = 0; c < pol->m_polPnt.Length(); ++c) pol->m_polPnt[c] += n;
            PolysAppend(m_pols, pol, live.Length());
        }
        if (m_maps.Length() > 0 || src.m_maps.Length() > 0) {
            m_maps.Unify(src.m_maps, m);
            if (live.Length() == src.m_pols.Length())
                m_maps.AddUvPolysExt(src);
            else
                m_maps.AddUvPolysExt(src, live);
        }
    }

    if (withSurfs) {
        int const ns = src.m_surfs.Length();
        for (int s = 0; s < ns; ++s) {
            Surf const* from = src.m_surfs[s];
            if (from == nullptr) continue;
            Surf* surf = from->Clone(m_pnts);
            if (surf == nullptr) continue;
            if (n != 0) surf->PntAddLegacy(n);
            PolysAppend(m_surfs, surf, ns);
        }
    }

    if (withInsts) {
        int const ni = src.m_shpInsts.Length();
        for (int i = 0; i < ni; ++i)
            if (src.m_shpInsts[i] != nullptr)
                PolysAppend(m_shpInsts, new ShpInst(*src.m_shpInsts[i]), ni);
    }
}

void Polys::AddPolysEqualPntsUV(Polys const& src) {
    if (&src == this) {
        Polys copy(*this, false, nullptr);
        AddPolysEqualPntsUV(copy);
        return;
    }
    DynamicArray<int> const live = LivePols(src.m_pols, nullptr);
    for (int k = 0; k < live.Length(); ++k)
        PolysAppend(m_pols, new Pol(m_pnts, *src.m_pols[live[k]]), live.Length());
    if (live.Length() == src.m_pols.Length())
        m_maps.AddUvPolysExt(src);
    else
        m_maps.AddUvPolysExt(src, live);
}

void Polys::AddPolysEqualPntsUV(Polys const& src, DynamicArray<int> const& list) {
    if (&src == this) {
        Polys copy(*this, false, nullptr);
        AddPolysEqualPntsUV(copy, list);
        return;
    }
    DynamicArray<int> const live = LivePols(src.m_pols, &list);
    for (int k = 0; k < live.Length(); ++k)
        PolysAppend(m_pols, new Pol(m_pnts, *src.m_pols[live[k]]), live.Length());
    m_maps.AddUvPolysExt(src, live);
}

// ---- Conversions
// -----------------------------------------------------------------------------------

void Polys::PolysToFSurf(DynamicArray<int>* out) {
    AllocMissing2D();
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) m_surfs[s]->ReAllocEdgSeg();
    m_surfTopo.Reset();
    m_surfTopo.AllocPntSurfI();
    m_surfTopo.AllocEdges();
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* pol = m_pols[i];
        if (pol == nullptr || pol->m_polPnt.Length() <= 2) continue;
        if (out != nullptr) out->Add(m_surfs.Length(), m_pols.Length());
        FSurf* face = new FSurf(m_pnts);
        face->SetElemSketchMat(pol->m_elemI, pol->m_sketchColor, pol->m_matI);
        face->AllocPolygon(*pol, m_surfTopo);
        // A polygon without a normal leaves the face as built.
        Vec3<double> n;
        if (CalcSurfNormFnc(m_pnts, pol->m_polPnt, n, 0.001)) face->AlignSurf(n);
        // Picks and snaps find a face through its box.
        face->RefreshBoxRecur();
        PolysAppend(m_surfs, static_cast<Surf*>(face), m_pols.Length());
        int const s = m_surfs.Length() - 1;
        m_surfTopo.AddSurfPntSurfI(s);
        m_surfTopo.AddSurfEdges(s);
    }
}

void Polys::NSurfToFSurf(double tol) {
    if (m_surfs.Length() == 0) return;
    bool removed = false;
    // Faces appended during the pass are visited too, and skipped.
    for (int j = 0; j < m_surfs.Length(); ++j) {
        Surf* s = m_surfs[j];
        if (s == nullptr || s->IsFSurf() || !s->IsNSurf() || !s->IsFlat(tol)) continue;
        NurbsSurface<double> const& grid = static_cast<NSurf*>(s)->Nurbs();
        if (grid.m_closed_u || grid.m_closed_v) continue;
        FSurf* face = new FSurf(m_pnts);
        face->SetElemSketchMat(s->elemI, s->sketchColor, s->matI);
        NurbsCurve<double>* outline = face->AddEmptyCurM(1);
        s->ReAllocEdgSeg();
        if (s->IhCount() > 0) {
            Container<BaseSegment<double>> const& edges = (*s)[0];
            for (int e = 0; e < edges.Length(); ++e) {
                BaseSegment<double> const* seg = edges[e];
                if (seg == nullptr || seg->IsSingularPnt()) continue;
                BaseSegment<double>* copy = seg->Clone();
                if (copy != nullptr) outline->MoveSegBB(copy, 4);
            }
        }
        outline->RefreshClosed();
        Vec3<double> n;
        if (s->CalcNorm(n)) face->AlignSurf(n);
        face->RefreshBoxRecur();
        m_surfs.Replace(nullptr, j);
        PolysAppend(m_surfs, static_cast<Surf*>(face), 4);
        removed = true;
    }
    if (!removed) return;
    int kept = 0;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) m_surfs.m_items[kept++] = m_surfs[s];
    m_surfs.m_count = kept;
    for (int s = 0; s < m_surfs.Length(); ++s) m_surfs[s]->ReAllocEdgSeg();
    m_surfTopo.Reset();
    m_surfTopo.AllocPntSurfI();
    m_surfTopo.AllocEdges();
}

int Polys::FSurfToPolys() {
    int const before = m_pols.Length();
    // One set of point lists for all faces (a roof converts thousands): each list kept is
    // emptied and refilled, with room for its loop made first, so that it never grows a point
    // at a time.
    Container<DynamicArray<int>> loops;
    for (int j = 0; j < m_surfs.Length(); ++j) {
        Surf* s = m_surfs[j];
        if (s == nullptr || !s->IsFSurf() || !s->IsLinear()) continue;
        auto const* face = static_cast<FSurf*>(s);
        for (int ih = 0; ih < loops.Length() && ih < face->loops.Length(); ++ih)
            if (loops[ih] != nullptr && face->loops[ih] != nullptr)
                loops[ih]->ReAllocMem(face->loops[ih]->CalculateMaxPntCount());
        face->ExportPntLeg(loops);
        Vec3<double> n;
        bool const hasNorm = s->CalcNorm(n);
        // The alignment to the face's normal drops the polygon's projection: a face of one loop
        // is projected only where no alignment follows (holes are cut in the projection).
        bool const oneLoop = loops.Length() == 1 && loops[0] != nullptr;
        Pol* pol = oneLoop ? new Pol(m_pnts, *loops[0]) : new Pol(m_pnts, loops, 1e-10);
        // A face whose outline gives no polygon stays a face.
        if (pol->m_polPnt.Length() < 2) {
            delete pol;
            continue;
        }
        if (oneLoop && !(hasNorm && pol->m_polPnt.Length() >= 3)) pol->Alloc2d();
        pol->SetElemSketchMat(s->elemI, s->sketchColor, s->matI, -1);
        if (hasNorm) pol->AlignPol(n);
        PolysAppend(m_pols, pol, m_surfs.Length());
        m_surfs.Replace(nullptr, j);
    }
    // The new polygons carry no UVs; their UV polygons keep the maps in step.
    AddEmptyUvPols(m_maps, m_pols.Length() - before);
    return ShrinkNull();
}

namespace {

// What freezing one surface adds at the resolution, from the numbers its Freeze samples with
// (the iso divisions of each edge or of the grid), before anything is sampled: the points it
// adds, the polygons it writes, and the points its polygons hold. A flat face's straight edges
// keep their two stored ends; a curved edge adds its inner divisions, and its whole loop of
// them when it closes on itself. An edge shared by two faces is counted with each, so the
// added points are at most twice what a freeze with shared edges adds.
struct SurfFreezeTally {
    long double added = 0;
    long double faces = 0;
    long double held = 0;
};

SurfFreezeTally SurfFreezeTallyOf(Surf const& surf, int resolution) {
    SurfFreezeTally t;
    int const n = resolution < 1 ? 1 : resolution;
    if (surf.IsNSurf()) {
        // A grid's samples become its points, and at most as many quadrangles.
        long double const grid =
            static_cast<NSurf const&>(surf).Nurbs().CalcIsoPntCount(n, e_IsoRangeAll);
        t.added = t.faces = t.held = grid;
        return t;
    }
    if (!surf.IsFSurf()) return t;
    auto const& f = static_cast<FSurf const&>(surf);
    int const div = n < 2 ? 2 : n;
    t.faces = 1;
    for (int ih = 0; ih < f.loops.Length(); ++ih) {
        NurbsCurve<double> const* loop = f.loops[ih];
        if (loop == nullptr) continue;
        for (int k = 0; k < loop->SegCount(); ++k) {
            BaseSegment<double> const* seg = loop->Seg()[k];
            if (seg == nullptr || seg->Count() < 2) continue;
            long double const m = seg->Calc5IsoDivCount(div, e_IsoRangeAll);
            if (m < 2) continue;
            t.added = BuildSum(t.added, seg->m_closed ? m - 1 : m - 2);
            t.held = BuildSum(t.held, m - 1);
        }
    }
    return t;
}

} // namespace

long double Polys::SurfFreezeCount(Surf const& surf, int resolution) {
    return SurfFreezeTallyOf(surf, resolution).held;
}

long double Polys::FreezeCount(int resolution) const {
    long double added = 0;
    long double faces = 0;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (Surf const* surf = m_surfs[s]) {
            SurfFreezeTally const t = SurfFreezeTallyOf(*surf, resolution);
            added = BuildSum(added, t.added);
            faces = BuildSum(faces, t.faces);
        }
    return std::max(added, faces);
}

long double Polys::FrozenCount(int resolution) const {
    long double const held = std::max<long double>(m_pnts.Length(), m_pols.Length());
    return BuildSum(held, FreezeCount(resolution));
}

bool Polys::SurfToPolys(int resolution) {
    if (BuildOverBudget(FrozenCount(resolution))) return false;
    int const before = m_pols.Length();
    Container<DynamicArray<int>> edgPnts(m_surfTopo.m_edges.Length());
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr)
            m_surfs[s]->Freeze(m_pols, m_pnts, edgPnts, m_surfTopo, resolution);
    // The frozen polygons carry no UVs; their UV polygons keep the maps in step.
    AddEmptyUvPols(m_maps, m_pols.Length() - before);
    return true;
}

void Polys::AllocMissing2D() {
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol != nullptr && pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
    }
}

int Polys::ShrinkNull() {
    int const before = m_surfs.Length();
    int const n = m_pols.Length();
    DynamicArray<bool> keep(n);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        keep[i] = m_pols[i] != nullptr;
        any = any || !keep[i];
    }
    if (any) {
        // A built topology stays true to the renumbered polygons.
        m_polTopo.ShrinkNullPols();
        KeepMapsPolys(m_maps, keep);
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (m_pols[i] != nullptr) m_pols.m_items[kept++] = m_pols[i];
        m_pols.m_count = kept;
    }
    int kept = 0;
    for (int s = 0; s < before; ++s)
        if (m_surfs[s] != nullptr) m_surfs.m_items[kept++] = m_surfs[s];
    m_surfs.m_count = kept;
    return before;
}

// ---- Resets and attributes
// -------------------------------------------------------------------------

void Polys::Reset() {
    ResetTopo();
    m_maps.Reset();
    m_pols.Reset();
    m_surfs.Reset();
    m_shpInsts.Reset();
    m_pnts.m_pnts.Reset();
    m_pnts.m_topo.Reset();
    m_pnts.m_uvs.Reset();
}

void Polys::ResetTopo() {
    m_polTopo.Reset();
    m_surfTopo.Reset();
}

void Polys::ResetNurbs() {
    m_surfTopo.Reset();
    m_surfs.Reset();
}

int Polys::Reset2D() {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->m_pol2d.ResetObj();
    return m_pols.Length();
}

void Polys::RefreshBB() {
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr || pol->m_polPnt.Length() == 0) continue;
        SetBox(pol->m_box, m_pnts, pol->m_polPnt);
        pol->m_box.valid = true;
        pol->m_bubble.SetBoxPersp(pol->m_box);
    }
}

void Polys::ClearElemPol() {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->m_elemI = -1;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) m_surfs[s]->elemI = -1;
}

void Polys::ClearElem() {
    m_pnts.ClearElemPnt(Interval{0, m_pnts.Length()});
    ClearElemPol();
}

void Polys::SetMaterial(int m) {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->m_matI = m;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) m_surfs[s]->matI = m;
}

void Polys::SetSketchColor(int c) {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->m_sketchColor = c;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) m_surfs[s]->sketchColor = c;
}
