/*
 * Keeps a mesh as a platform buffer of triangles and quads and lets it be rebuilt from polygons.
 * BuildBegin marks all input as kept, the Remove methods mark elements as dropped, WritePolys
 * appends new polygons, and BuildEnd adds the kept input and settles the point numbers. Until
 * BuildEnd, the corners in outQuads are extended indexes: below InPntCount() they name input
 * points, from there on new points, and pntOut translates both kinds. QuadElemOutToIn then turns
 * the output into the next input, where platform polygons joined by hidden edges are grouped into
 * elements again.
 */
#include "mesh/polys/QuadElem.h"

#include "base/ArrayCompare.h"
#include "geom/elem/AlignPolNorm.h"
#include "mesh/polys/BTopo.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include <cstring>
#include <utility>

namespace {

// Exchanges the item array together with its count and capacity. The three describe one
// allocation, so swapping only some of them would leave a container with a wrong length. No item
// is copied or deleted, and the ownership moves with the array.
template <class C>
void SwapSlots(C& a, C& b) {
    std::swap(a.m_items, b.m_items);
    std::swap(a.m_count, b.m_count);
    std::swap(a.m_capacity, b.m_capacity);
}

// A platform polygon with a usable corner count.
bool IsUsable(PlatfQuad const& q) {
    return q.count == 3 || q.count == 4;
}

bool SameName(DynamicString<char> const& a, char const* b) {
    return std::strcmp(a.Str(), b) == 0;
}

// The platform polygons of one list seen as polygon chains, for the outline union of the
// element grouping. Only the polygons of the given list (indexes into the buffer) take part.
class QuadChains : public BTopo<int> {
public:
    // Both arguments are held by reference, so the buffer and its topology must outlive this
    // object.
    QuadChains(DynamicArray<PlatfQuad> const& quads, TriTopo<PlatfQuad> const& topo)
        : m_quads(quads), m_topo(topo) {}

    int PolCount() const override { return m_quads.Length(); }
    // An index out of range or a polygon without 3 or 4 corners counts as having no corners, which
    // callers use as the sign to skip it.
    int PolPntCount(int pol) const override {
        return pol >= 0 && pol < m_quads.Length() && IsUsable(m_quads[pol]) ? m_quads[pol].count
                                                                            : 0;
    }
    int const* PolPntArray(int pol) const override {
        return pol >= 0 && pol < m_quads.Length() ? m_quads[pol].pnt : nullptr;
    }
    // Lists the polygons with an edge between a and b, in either direction. Only the list of point
    // a is searched, since a polygon with that edge must hold a. For a polygon 7, 3, 5 the call
    // with a=3, b=5 gives m_border 1 and m_pos 0; with a=5, b=3 the border is again 1, but m_pos
    // is 1 because the polygon runs the edge the other way.
    void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const override {
        out.Reset();
        if (a < 0 || a >= m_topo.m_pntQuads.Length() || m_topo.m_pntQuads[a] == nullptr) return;
        DynamicArray<int> const& at = *m_topo.m_pntQuads[a];
        for (int k = 0; k < at.Length(); ++k) {
            int const q = at[k];
            int const n = PolPntCount(q);
            if (n == 0) continue;
            int const* p = m_quads[q].pnt;
            bool fwd = false, rev = false;
            int fwdE = -1, revE = -1;
            for (int e = 0; e < n; ++e) {
                int const s = p[e], t = p[(e + 1) % n];
                if (s == a && t == b && !fwd) fwd = true, fwdE = e;
                if (s == b && t == a && !rev) rev = true, revE = e;
            }
            // With unique set, a polygon that runs the edge in both directions has no single
            // border to report and is left out.
            if (unique && fwd && rev) continue;
            bool seen = false;
            for (int j = 0; j < out.Length(); ++j) seen = seen || out[j].m_elem == q;
            if (seen) continue;
            if (fwd) {
                SIEP r;
                r.m_elem = q, r.m_zero = 0, r.m_border = fwdE, r.m_pos = 0;
                out.Add(r, 4);
            } else if (rev) {
                SIEP r;
                r.m_elem = q, r.m_zero = 0, r.m_border = revE, r.m_pos = 1;
                out.Add(r, 4);
            }
        }
    }

private:
    DynamicArray<PlatfQuad> const& m_quads;
    TriTopo<PlatfQuad> const& m_topo;
};

} // namespace

// ---- QuadMap, QMaps ---------------------------------------------------------------------------

template <class T>
void QuadMap<T>::ReAllocMem(int n) {
    m_quads.ReAllocMem(n);
}

// Appends n UV quads with all four corners at zero, which keep the place of platform polygons
// without UVs. A count of zero or less changes nothing.
template <class T>
void QuadMap<T>::AddEmptyQuads(int n) {
    if (n <= 0) return;
    QuadUv empty;
    for (int c = 0; c < 4; ++c) empty.uv[c] = Vec2<double>(0.0, 0.0);
    m_quads.ReAllocMem(m_quads.Length() + n);
    for (int k = 0; k < n; ++k) m_quads.AddFast(empty);
}

// Gives the first map whose name matches exactly, case included, or -1 when none does or the name
// is null. Null entries in the container are passed over.
template <class T>
int QMaps<T>::FindMap(char const* name) const {
    if (name == nullptr) return -1;
    for (int j = 0; j < this->Length(); ++j)
        if ((*this)[j] != nullptr && SameName((*this)[j]->m_name, name)) return j;
    return -1;
}

template <class T>
int QMaps<T>::AddEmpty(char const* name, int reserve) {
    // The returned array has to be stored back in m_items, and the new map is then expected in the
    // last slot, whose index is returned. The reserve is kept at 1 or more.
    this->m_items = MoveItemToCont(this->m_items, this->m_count, this->m_capacity,
                                   new QuadMap<T>(name), reserve > 0 ? reserve : 1);
    return this->Length() - 1;
}

// Finds or creates the map of this name and records in map[j] that map j here corresponds to index
// on the caller's side. With two maps present and map = {-1, -1}, an unknown name and index 0 give
// a third map, map = {-1, -1, 0} and the result 2.
template <class T>
int QMaps<T>::Unify(DynamicArray<int>& map, char const* name, int index, int reserve) {
    // The null name is replaced before the search, because FindMap answers -1 to null and every
    // such call would then add another map.
    char const* const key = name != nullptr ? name : "";
    int j = FindMap(key);
    if (j < 0) {
        // A new map starts with as many zero quads as the longest map holds, so that the next quad
        // added to it lands at the same index as in that map.
        int filled = 0;
        for (int m = 0; m < this->Length(); ++m)
            if ((*this)[m] != nullptr && (*this)[m]->Length() > filled)
                filled = (*this)[m]->Length();
        j = AddEmpty(key, reserve);
        (*this)[j]->AddEmptyQuads(filled);
    }
    while (map.Length() < this->Length()) map.Add(-1, 4);
    map[j] = index;
    return j;
}

// ---- TriTopo ----------------------------------------------------------------------------------

template <class Q>
void TriTopo<Q>::Reset() {
    // m_quads is left alone: it points to a buffer owned elsewhere, and only the derived tables
    // are emptied.
    m_pntQuads.Reset();
    m_quadEdg.Reset();
    m_edgQuads.Reset();
}

// Takes over the source's m_quads pointer as well, so the copy still refers to the source's
// polygons until the caller sets its own buffer, as QuadElem::CopyIn does.
template <class Q>
void TriTopo<Q>::Copy(TriTopo const& src) {
    if (&src == this) return;
    Reset();
    m_quads = src.m_quads;
    for (int p = 0; p < src.m_pntQuads.Length(); ++p) {
        // A list is added also where the source has null, so that list p goes on belonging to
        // point p.
        DynamicArray<int>& l = m_pntQuads.AddEmptyM(src.m_pntQuads.Length());
        if (src.m_pntQuads[p] != nullptr) l = *src.m_pntQuads[p];
    }
    m_quadEdg = src.m_quadEdg;
    for (int e = 0; e < src.m_edgQuads.Length(); ++e) {
        DynamicArray<int>& l = m_edgQuads.AddEmptyM(src.m_edgQuads.Length());
        if (src.m_edgQuads[e] != nullptr) l = *src.m_edgQuads[e];
    }
}

// Builds the two tables in separate passes: first the polygons at each point, then the shared edge
// records. The edge pass looks up neighbours in the point lists, so these have to be complete
// before it starts.
template <class Q>
void TriTopo<Q>::RefreshPntTri(int first, int n) {
    if (m_quads == nullptr || first < 0) return;
    DynamicArray<Q> const& quads = *m_quads;
    for (int k = 0; k < n; ++k) m_pntQuads.AddEmpty(n);
    int const nPnt = m_pntQuads.Length();
    int const nQ = quads.Length();
    // Each polygon gets four edge slots at -1, meaning no record yet. The fourth slot of a
    // triangle stays that way.
    Vec4<int> const none(-1, -1, -1, -1);
    while (m_quadEdg.Length() < nQ) m_quadEdg.Add(none, nQ);

    // A polygon is skipped as a whole if one corner lies outside the point lists, since its
    // corners are used as indexes into them without a further test.
    auto usable = [&](int j) {
        Q const& q = quads[j];
        if (!IsUsable(q)) return false;
        for (int c = 0; c < q.count; ++c)
            if (q.pnt[c] < 0 || q.pnt[c] >= nPnt) return false;
        return true;
    };
    auto slot = [](Vec4<int>& v, int e) -> int& {
        return e == 0 ? v.x : e == 1 ? v.y : e == 2 ? v.z : v.w;
    };

    for (int j = first; j < nQ; ++j) {
        if (!usable(j)) continue;
        // AddUnique keeps a polygon that names the same point twice from appearing twice in that
        // point's list.
        for (int c = 0; c < quads[j].count; ++c) m_pntQuads[quads[j].pnt[c]]->AddUnique(j, 4);
    }
    for (int j = first; j < nQ; ++j) {
        if (!usable(j)) continue;
        Q const& q = quads[j];
        for (int e = 0; e < q.count; ++e) {
            // The slot was already filled when a neighbour made the record for this edge. For
            // triangles 0, 1, 2 and 0, 2, 3, the first one makes records 0 to 2; once side 0 of
            // the second is found on the edge between 0 and 2, it gets record 2. The second
            // triangle then adds only records 3 and 4.
            if (slot(m_quadEdg[j], e) >= 0) continue;
            int const a = q.pnt[e], b = q.pnt[(e + 1) % q.count];
            int const rec = m_edgQuads.AddEmpty(16);
            DynamicArray<int>& members = *m_edgQuads[rec];
            members.Add(j, 4);
            slot(m_quadEdg[j], e) = rec;
            DynamicArray<int> const& la = *m_pntQuads[a];
            DynamicArray<int> const& lb = *m_pntQuads[b];
            for (int u = 0; u < la.Length(); ++u) {
                int const o = la[u];
                if (o == j || !usable(o)) continue;
                // A polygon can lie on the edge only if it is listed at both end points. Having
                // both is still not enough, as they may be opposite corners of a quad, so the
                // search below also asks for neighbouring corners.
                bool inB = false;
                for (int v = 0; v < lb.Length() && !inB; ++v) inB = lb[v] == o;
                if (!inB) continue;
                int const oe = ArrayFindTwoNeighbourItemsLoop(quads[o].pnt, quads[o].count, a, b);
                if (oe < 0) continue;
                members.AddUnique(o, 4);
                // Writing the record into the neighbour's slot at once is what keeps that polygon
                // from opening a second record for the same edge.
                slot(m_quadEdg[o], oe) = rec;
            }
        }
    }
}

// ---- QuadElem ---------------------------------------------------------------------------------

QuadElem::QuadElem() {
    // The topology reads the polygons through this pointer, so it has to name this object's own
    // buffer.
    quadTopo.m_quads = &inQuads;
}

void QuadElem::ResetIn() {
    inQuads.Reset();
    quadTopo.Reset();
    inNgons.Reset();
    quadSrc.Reset();
    inMaps.Reset();
    elemQuads.Reset();
    pntState.Reset();
    quadState.Reset();
    pntOut.Reset();
    quadOut.Reset();
    Elements::ResetIn();
}

void QuadElem::ResetOut() {
    outPnts.Reset();
    outQuads.Reset();
    outNgons.Reset();
    outMaps.Reset();
    outBox = BBox<double>();
}

void QuadElem::CopyIn(Elements const& src, bool withMaterials) {
    if (&src == this) return;
    // Only a quad buffer has input members to copy; any other source gives its base input.
    if (auto const* q = dynamic_cast<QuadElem const*>(&src)) {
        inQuads = q->inQuads;
        quadTopo.Copy(q->quadTopo);
        // Copy has just brought the source's pointer along. Without this line the topology would
        // go on reading the other object's polygons, even after that object is gone.
        quadTopo.m_quads = &inQuads;
        inMaps.Reset();
        for (int m = 0; m < q->inMaps.Length(); ++m)
            if (q->inMaps[m] != nullptr)
                inMaps.m_items = MoveItemToCont(inMaps.m_items, inMaps.m_count, inMaps.m_capacity,
                                                q->inMaps[m]->Clone(), 4);
        selOnly = q->selOnly;
        inNgons = q->inNgons;
        quadSrc = q->quadSrc;
        elemQuads.Reset();
        for (int e = 0; e < q->elemQuads.Length(); ++e) {
            // An empty list stands in for a null one, which keeps the element numbers equal to
            // those of the source.
            DynamicArray<int>& l = elemQuads.AddEmptyM(q->elemQuads.Length());
            if (q->elemQuads[e] != nullptr) l = *q->elemQuads[e];
        }
        pntState = q->pntState;
        quadState = q->quadState;
        pntOut = q->pntOut;
        quadOut = q->quadOut;
    }
    Elements::CopyIn(src, withMaterials);
}

// Must run before any removal or write, since it sizes the state tables to the input. The length
// of pntOut at this moment is also where the numbers of new points begin, so the input point count
// must not change until BuildEnd.
void QuadElem::BuildBegin(Wrap&) {
    int const nPnt = InPntCount();
    int const nQ = inQuads.Length();
    pntState.ReAlloc(nPnt);
    pntOut.ReAlloc(nPnt);
    // An output index of -1 means not written; BuildEnd relies on it to detect a corner whose
    // point was dropped.
    for (int p = 0; p < nPnt; ++p) pntState[p] = e_MeshElemKeep, pntOut[p] = -1;
    quadState.ReAlloc(nQ);
    quadOut.ReAlloc(nQ);
    for (int q = 0; q < nQ; ++q) quadState[q] = e_MeshElemKeep, quadOut[q] = -1;
    ResetOut();
}

void QuadElem::GrowOutBox(Vec3<double> const& p) {
    if (!outBox.valid)
        outBox.Set2Pnt(p, p);
    else
        outBox.AddPnt(p);
}

// Turns a polygon's point into an extended index, or -1 when it names nothing. With 8 input
// points, the first new point gets tag 8 and pntOut[8] = 0, the next one tag 9 and pntOut[9] = 1.
// The tag stays in the point record, so a second polygon using the point gets the same index and
// no duplicate is written.
int QuadElem::ResolvePnt(Points<double>& pnts, int p) {
    if (p < 0 || p >= pnts.Length()) return -1;
    Pnt<double>& rec = pnts.m_pnts[p];
    int const nIn = InPntCount();
    bool const known = rec.m_status == Pnt<double>::c_elem ||
                       rec.m_status == Pnt<double>::c_moved ||
                       rec.m_status == Pnt<double>::c_written;
    if (!known) {
        // A new point (or one of a state the write does not name, whose tag means nothing
        // here): the next extended index, mapped to the next output point.
        rec.m_status = Pnt<double>::c_written;
        rec.m_tag = pntOut.Length();
        pntOut.Add(outPnts.Length(), 64);
        outPnts.Add(rec.m_pos, 64);
        GrowOutBox(rec.m_pos);
        return rec.m_tag;
    }
    int const tag = rec.m_tag;
    // A tag outside pntOut could not be translated by BuildEnd, so the point is refused here.
    if (tag < 0 || tag >= pntOut.Length()) return -1;
    if (tag < nIn && tag < pntState.Length()) {
        // Remove turns only kept points into removed ones, so a point marked as used survives a
        // later removal of its old element. If the removal came first, this line brings the point
        // back.
        pntState[tag] = e_MeshElemUsed;
        // A moved input point carries its new position into the output, which is built from
        // the input positions.
        if (rec.m_status == Pnt<double>::c_moved) m_inPnts[tag] = rec.m_pos;
    }
    return tag;
}

// A polygon that came from an element takes the material of that element's first platform polygon.
// Otherwise its own index counts, with -1 read as material 0.
int QuadElem::PolMat(Pol const& pol) const {
    int const e = pol.m_elemI;
    if (e >= 0 && e < elemQuads.Length() && elemQuads[e] != nullptr && elemQuads[e]->Length() > 0) {
        int const q = (*elemQuads[e])[0];
        if (q >= 0 && q < inQuads.Length()) return inQuads[q].mat;
    }
    return pol.m_matI == -1 ? 0 : pol.m_matI;
}

// The corners are extended indexes and stay so until BuildEnd. Both arrays must hold count
// entries, with count 3 or 4; for a triangle the fourth corner is not set here.
void QuadElem::AddOutQuad(int count, int const* pnt, std::uint8_t const* vis, int mat) {
    PlatfQuad q;
    q.count = count;
    for (int c = 0; c < count; ++c) q.pnt[c] = pnt[c], q.edgeVis[c] = vis[c];
    q.mat = mat;
    // The element is unknown until the grouping assigns one. The -1 lets the grouping's point
    // table pass over polygons that got none.
    q.elem = -1;
    q.reserved = -1;
    q.sel = selOnly ? 1 : 0;
    outQuads.Add(q, 64);
}

// Adds one UV quad to every output map, also to those for which this polygon has no UVs, so that
// entry k goes on belonging to outQuads[k]. It must be called once for each quad added.
void QuadElem::WritePolQuadUv(Pol const& pol, int polI,
                              UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                              DynamicArray<int> const& mapOf) {
    for (int m = 0; m < outMaps.Length(); ++m) {
        QuadMap<double>* out = outMaps[m];
        if (out == nullptr) continue;
        QuadUv uv;
        for (int c = 0; c < 4; ++c) uv.uv[c] = Vec2<double>(0.0, 0.0);
        int const g = m < mapOf.Length() ? mapOf[m] : -1;
        auto const* map = g >= 0 && g < maps.Length() ? maps[g] : nullptr;
        DynamicArray<int> const* uvPol = map != nullptr ? map->UVPol(polI) : nullptr;
        // UVs are matched corner by corner, so a UV polygon of another length is ignored and the
        // zeros stay. A corner with index -1 also stays at zero here, unlike in the triangle case.
        if (uvPol != nullptr && uvPol->Length() == pol.m_polPnt.Length())
            for (int c = 0; c < 4 && c < uvPol->Length(); ++c) {
                int const v = (*uvPol)[c];
                if (v >= 0 && v < map->m_uv.Length()) uv.uv[c] = map->m_uv[v];
            }
        out->m_quads.Add(uv, 64);
    }
}

// The triples hold positions within the polygon, not point indexes, because a UV polygon is
// addressed by corner. Every map gets one UV quad per triple, in the order in which the triangles
// were added; the fourth corner stays at zero.
void QuadElem::WritePolTriplesUv(DynamicArray<Vec3<int>> const& triples, int polI,
                                 UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                                 DynamicArray<int> const& mapOf) {
    for (int m = 0; m < outMaps.Length(); ++m) {
        QuadMap<double>* out = outMaps[m];
        if (out == nullptr) continue;
        int const g = m < mapOf.Length() ? mapOf[m] : -1;
        auto const* map = g >= 0 && g < maps.Length() ? maps[g] : nullptr;
        DynamicArray<int> const* uvPol = map != nullptr ? map->UVPol(polI) : nullptr;
        // An empty UV polygon means no UVs at all. Without this line each of its corners would
        // count as missing and take the map's first value instead of zero.
        if (uvPol != nullptr && uvPol->Length() == 0) uvPol = nullptr;
        for (int t = 0; t < triples.Length(); ++t) {
            QuadUv uv;
            for (int c = 0; c < 4; ++c) uv.uv[c] = Vec2<double>(0.0, 0.0);
            if (uvPol != nullptr) {
                int const pos[3] = {triples[t].x, triples[t].y, triples[t].z};
                for (int c = 0; c < 3; ++c) {
                    int v = pos[c] >= 0 && pos[c] < uvPol->Length() ? (*uvPol)[pos[c]] : -1;
                    if (v == -1) v = 0; // a corner without UV takes the map's first value
                    if (v >= 0 && v < map->m_uv.Length()) uv.uv[c] = map->m_uv[v];
                }
            }
            out->m_quads.Add(uv, 64);
        }
    }
}

// Writes the polygons named in list, or all of them when list is null. Four corners go out as one
// quad; any other usable length, triangles included, is cut into triangles. Polygons that are
// null, have fewer than three corners or lack a point container are skipped.
void QuadElem::WritePolys(Container<Pol>& pols,
                          UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                          DynamicArray<int> const* list) {
    // For each output map, the index of the matching map in maps, or -1. It has to be complete
    // before the loop, because the UV writers look up their source through it.
    DynamicArray<int> mapOf;
    for (int m = 0; m < outMaps.Length(); ++m) mapOf.Add(-1, 4);
    for (int g = 0; g < maps.Length(); ++g)
        if (maps[g] != nullptr) outMaps.Unify(mapOf, maps[g]->m_name.Str(), g, 4);
    // Every output map holds one UV quad per output platform polygon written so far, also
    // when it was added after polygons were written without UVs.
    for (int m = 0; m < outMaps.Length(); ++m)
        if (outMaps[m] != nullptr && outMaps[m]->Length() < outQuads.Length())
            outMaps[m]->AddEmptyQuads(outQuads.Length() - outMaps[m]->Length());

    int const n = list != nullptr ? list->Length() : pols.Length();
    DynamicArray<int> corners;
    DynamicArray<Vec3<int>> tri, pos;
    for (int j = 0; j < n; ++j) {
        // The polygon's own index i, not the loop position j, is what the UV maps are addressed
        // with.
        int const i = list != nullptr ? (*list)[j] : j;
        if (i < 0 || i >= pols.Length() || pols[i] == nullptr) continue;
        Pol& pol = *pols[i];
        int const len = pol.m_polPnt.Length();
        if (len <= 2 || pol.m_points == nullptr) continue;
        corners.Reset();
        bool ok = true;
        for (int k = 0; k < len; ++k) {
            int const e = ResolvePnt(*pol.m_points, pol.m_polPnt[k]);
            ok = ok && e >= 0;
            corners.Add(e, len);
        }
        if (!ok) continue; // a point that names nothing cannot be written
        int const mat = PolMat(pol);
        if (len == 4) {
            // All four sides of the quad belong to the polygon's outline, so none is hidden.
            std::uint8_t const vis[4] = {1, 1, 1, 1};
            AddOutQuad(4, corners.m_buffer, vis, mat);
            WritePolQuadUv(pol, i, maps, mapOf);
            continue;
        }
        tri.Reset();
        pos.Reset();
        // The triangulation keeps the polygon's winding, so the triples face as the polygon. A
        // polygon that cannot be cut up whole cannot be written, like one naming no point.
        if (!pol.CalcTriple(tri, &pos) || pos.Length() != tri.Length() || pos.Length() == 0)
            continue;
        Interval rec;
        // Notes which run of output triangles makes up this polygon. The start has to be taken
        // before the first triangle is added.
        rec.start = outQuads.Length();
        rec.count = pos.Length();
        outNgons.Add(rec, 16);
        for (int t = 0; t < pos.Length(); ++t) {
            int const pp[3] = {pos[t].x, pos[t].y, pos[t].z};
            int pnt[3];
            std::uint8_t vis[3];
            for (int c = 0; c < 3; ++c) {
                pnt[c] = pp[c] >= 0 && pp[c] < len ? corners[pp[c]] : -1;
                // An edge is visible when its ends are neighbours in the polygon, with the step
                // between last and first corner included. In a pentagon, the triangle 0, 1, 2 has
                // steps 1, 1 and -2, so the side from 2 to 0 is a hidden diagonal; a side from 4
                // to 0 has step -4 = 1 - 5 and is visible. The hidden edges are what the later
                // grouping follows to rebuild the polygon.
                int const d = pp[(c + 1) % 3] - pp[c];
                vis[c] = (d == 1 || d == -1 || d == len - 1 || d == 1 - len) ? 1 : 0;
            }
            AddOutQuad(3, pnt, vis, mat);
        }
        WritePolTriplesUv(pos, i, maps, mapOf);
    }
}

// The order matters: the point states are settled first, then the surviving input points are
// numbered, and only then can corners be translated. The new points already stand at the front of
// outPnts, so the input points follow them.
void QuadElem::BuildEnd() {
    int const nIn = InPntCount();
    int const nQ = inQuads.Length();
    // Kept platform polygons keep their points, whatever removals said.
    for (int q = 0; q < nQ && q < quadState.Length(); ++q) {
        if (quadState[q] != e_MeshElemKeep || !IsUsable(inQuads[q])) continue;
        for (int c = 0; c < inQuads[q].count; ++c) {
            int const p = inQuads[q].pnt[c];
            if (p >= 0 && p < pntState.Length()) pntState[p] = e_MeshElemKeep;
        }
    }
    for (int p = 0; p < nIn && p < pntState.Length() && p < pntOut.Length(); ++p) {
        // Kept and used points are both written. With two new points and input point 0 removed,
        // input point 1 becomes output point 2.
        if (pntState[p] == e_MeshElemRemoved) continue;
        pntOut[p] = outPnts.Length();
        outPnts.Add(m_inPnts[p], 64);
        GrowOutBox(m_inPnts[p]);
    }
    // Replaces extended indexes by output indexes in place, and fails on a wrong corner count or a
    // point that was not written. It may be applied once only, as the result is no longer an
    // extended index.
    auto renumber = [&](PlatfQuad& q) {
        if (!IsUsable(q)) return false;
        for (int c = 0; c < q.count; ++c) {
            int const e = q.pnt[c];
            if (e < 0 || e >= pntOut.Length() || pntOut[e] < 0) return false;
            q.pnt[c] = pntOut[e];
        }
        return true;
    };
    // This has to be done before the kept polygons are appended, since those arrive already
    // translated. One polygon that fails empties the whole output, so no partial mesh is left.
    for (int k = 0; k < outQuads.Length(); ++k)
        if (!renumber(outQuads[k])) {
            ResetOut();
            return;
        }
    // The input index of each polygon appended below, in order, so that its UVs can be copied in
    // the same order.
    DynamicArray<int> kept;
    for (int q = 0; q < nQ && q < quadState.Length(); ++q) {
        if (quadState[q] != e_MeshElemKeep) continue;
        // Works on a copy, because the translation changes the corners and the input has to keep
        // its own numbering.
        PlatfQuad copy = inQuads[q];
        if (!renumber(copy)) {
            ResetOut();
            return;
        }
        if (q < quadOut.Length()) quadOut[q] = outQuads.Length();
        outQuads.Add(copy, 64);
        kept.Add(q, 64);
    }
    for (int m = 0; m < inMaps.Length(); ++m) {
        QuadMap<double> const* in = inMaps[m];
        if (in == nullptr) continue;
        DynamicArray<int> mapOf;
        int const o = outMaps.Unify(mapOf, in->m_name.Str(), m, 4);
        QuadMap<double>& out = *outMaps[o];
        if (in->Length() == 0) {
            out.AddEmptyQuads(kept.Length());
            continue;
        }
        for (int k = 0; k < kept.Length(); ++k) {
            // An input map may be shorter than the polygon buffer; a polygon beyond its end gets
            // zeros.
            if (kept[k] < in->Length())
                out.m_quads.Add(in->m_quads[kept[k]], 64);
            else
                out.AddEmptyQuads(1);
        }
    }
    // Maps that only the written polygons use have nothing yet for the kept ones and are filled up
    // with zeros.
    for (int m = 0; m < outMaps.Length(); ++m)
        if (outMaps[m] != nullptr && outMaps[m]->Length() < outQuads.Length())
            outMaps[m]->AddEmptyQuads(outQuads.Length() - outMaps[m]->Length());
}

// Gives the polygons the UVs of the elements they came from. The buffer stores UVs per platform
// polygon corner, while an element is an outline of points, so the values are first spread over
// the points and then collected along the outline. Where platform polygons of one element differ
// at a shared point, the last one read counts.
void QuadElem::ReadUv(Polys& polys) {
    if (polys.m_pols.Length() == 0) return;
    int const nIn = InPntCount();
    DynamicArray<Vec2<double>> pntUv;
    DynamicArray<bool> has;
    pntUv.ReAlloc(nIn);
    has.ReAlloc(nIn);
    for (int p = 0; p < nIn; ++p) has[p] = false;
    for (int m = 0; m < inMaps.Length(); ++m) {
        QuadMap<double> const* in = inMaps[m];
        if (in == nullptr) continue;
        // The new map gets one UV polygon for each polygon, which is why m_uvPol can be addressed
        // with i below.
        int const j = polys.m_maps.AddEmptyMap(in->m_name.Str(), polys.m_pols.Length());
        auto& map = *polys.m_maps[j];
        for (int i = 0; i < polys.m_pols.Length(); ++i) {
            Pol const* pol = polys.m_pols[i];
            if (pol == nullptr) continue;
            int const e = pol->m_elemI;
            if (e < 0 || e >= elemQuads.Length() || elemQuads[e] == nullptr ||
                e >= m_elemPnts.Length() || m_elemPnts[e] == nullptr)
                continue;
            DynamicArray<int> const& quads = *elemQuads[e];
            for (int k = 0; k < quads.Length(); ++k) {
                int const q = quads[k];
                if (q < 0 || q >= inQuads.Length() || q >= in->Length() || !IsUsable(inQuads[q]))
                    continue;
                for (int c = 0; c < inQuads[q].count; ++c) {
                    int const p = inQuads[q].pnt[c];
                    if (p < 0 || p >= nIn) continue;
                    pntUv[p] = in->m_quads[q].uv[c];
                    has[p] = true;
                }
            }
            DynamicArray<int> const& pnts = *m_elemPnts[e];
            DynamicArray<int>* uvPol = map.m_uvPol[i];
            // Corner k of the polygon takes the UV of outline point k, which makes sense only
            // while both have the same number of corners.
            if (uvPol == nullptr || pnts.Length() != pol->m_polPnt.Length()) continue;
            uvPol->Reset();
            for (int k = 0; k < pnts.Length(); ++k) {
                int const p = pnts[k];
                int v = -1;
                // Each corner adds its own value, even if an equal one exists. A point without a
                // UV is entered as -1, so the corner count still matches the polygon.
                if (p >= 0 && p < nIn && has[p]) v = map.m_uv.Add(pntUv[p], 64);
                uvPol->Add(v, pnts.Length());
            }
            // The spread values belong to this element only.
            for (int k = 0; k < quads.Length(); ++k) {
                int const q = quads[k];
                if (q < 0 || q >= inQuads.Length() || !IsUsable(inQuads[q])) continue;
                for (int c = 0; c < inQuads[q].count; ++c) {
                    int const p = inQuads[q].pnt[c];
                    if (p >= 0 && p < nIn) has[p] = false;
                }
            }
        }
    }
}

// Marks the element's platform polygons and their points as removed; nothing is erased before
// BuildEnd. Points shared with a neighbouring element are marked too, and BuildEnd brings them
// back when a kept polygon needs them.
void QuadElem::Remove(int elem) {
    if (elem < 0 || elem >= elemQuads.Length() || elemQuads[elem] == nullptr) return;
    DynamicArray<int> const& quads = *elemQuads[elem];
    for (int k = 0; k < quads.Length(); ++k) {
        int const q = quads[k];
        if (q < 0 || q >= inQuads.Length()) continue;
        if (q < quadState.Length()) quadState[q] = e_MeshElemRemoved;
        if (!IsUsable(inQuads[q])) continue;
        for (int c = 0; c < inQuads[q].count; ++c) {
            int const p = inQuads[q].pnt[c];
            // Only kept points change: one marked as used already serves a written polygon and has
            // to reach the output.
            if (p >= 0 && p < pntState.Length() && pntState[p] == e_MeshElemKeep)
                pntState[p] = e_MeshElemRemoved;
        }
    }
}

void QuadElem::Remove(DynamicArray<int>& elems) {
    for (int k = 0; k < elems.Length(); ++k) Remove(elems[k]);
}

void QuadElem::RemoveAll() {
    // Polygons are reached through their elements only, so one that belongs to no element keeps
    // its state.
    for (int e = 0; e < elemQuads.Length(); ++e) Remove(e);
}

// The first platform polygon speaks for the whole element. An invalid or empty element gives -1,
// where PolMat would fall back to the polygon's own material.
int QuadElem::MatI(int elem) const {
    if (elem < 0 || elem >= elemQuads.Length() || elemQuads[elem] == nullptr ||
        elemQuads[elem]->Length() == 0)
        return -1;
    int const q = (*elemQuads[elem])[0];
    return q >= 0 && q < inQuads.Length() ? inQuads[q].mat : -1;
}

// Here too the first platform polygon decides, and an element without polygons counts as not
// selected.
bool QuadElem::IsElemSel(int elem) const {
    if (elem < 0 || elem >= elemQuads.Length() || elemQuads[elem] == nullptr ||
        elemQuads[elem]->Length() == 0)
        return false;
    int const q = (*elemQuads[elem])[0];
    return q >= 0 && q < inQuads.Length() && inQuads[q].sel != 0;
}

// Besides the flag, the corners must be in order. A flat box with equal bounds passes, while a NaN
// in a bound fails, since its comparisons are false.
bool QuadElem::IsOutBoxValid() const {
    return outBox.valid && outBox.max.x >= outBox.min.x && outBox.max.y >= outBox.min.y &&
           outBox.max.z >= outBox.min.z;
}

// Collects platform polygons into elements by walking from polygon to polygon across hidden edges,
// then stores each group's outline as the element's points. The three triangles that WritePolys
// makes of a pentagon thus become one element again. A polygon with all edges visible forms an
// element of its own.
void QuadElem::AddMeshPlatf_GroupQuads_Step3(int firstQuad, int quadCount, int firstPnt,
                                             int pntCount) {
    int const nQ = inQuads.Length();
    if (firstQuad < 0 || quadCount <= 0 || firstPnt < 0 || pntCount < 0) return;
    // The range is cut at the end of the buffer, so a count that is too large does no harm.
    int const endQ = firstQuad + quadCount < nQ ? firstQuad + quadCount : nQ;
    quadTopo.m_quads = &inQuads;
    quadTopo.RefreshPntTri(firstPnt, pntCount);
    auto slot = [](Vec4<int> const& v, int e) {
        return e == 0 ? v.x : e == 1 ? v.y : e == 2 ? v.z : v.w;
    };

    int const nIn = InPntCount();
    // A platform polygon takes part when its corners name input points.
    auto valid = [&](int q) {
        if (!IsUsable(inQuads[q])) return false;
        for (int c = 0; c < inQuads[q].count; ++c)
            if (inQuads[q].pnt[c] < 0 || inQuads[q].pnt[c] >= nIn) return false;
        return true;
    };
    DynamicArray<bool> visited;
    visited.ReAlloc(nQ);
    for (int q = 0; q < nQ; ++q) visited[q] = false;
    QuadChains chains(inQuads, quadTopo);
    DynamicArray<int> group, outline;
    for (int s = firstQuad; s < endQ; ++s) {
        if (visited[s] || !valid(s)) continue;
        group.Reset();
        group.Add(s, 8);
        // Marked when it joins, not when it is walked; otherwise two neighbours could both add the
        // same polygon.
        visited[s] = true;
        // The group grows while it is walked; every polygon joins once, so the walk ends.
        for (int g = 0; g < group.Length(); ++g) {
            int const q = group[g];
            if (q >= quadTopo.m_quadEdg.Length()) continue;
            for (int e = 0; e < inQuads[q].count; ++e) {
                // A visible edge is a border of the element, so the walk does not cross it.
                if (inQuads[q].edgeVis[e] != 0) continue;
                int const rec = slot(quadTopo.m_quadEdg[q], e);
                if (rec < 0 || rec >= quadTopo.m_edgQuads.Length()) continue;
                DynamicArray<int> const& on = *quadTopo.m_edgQuads[rec];
                for (int k = 0; k < on.Length(); ++k) {
                    int const o = on[k];
                    // Neighbours outside the given range are left alone, even across a hidden
                    // edge.
                    if (o < firstQuad || o >= endQ || visited[o] || !valid(o)) continue;
                    visited[o] = true;
                    group.Add(o, 8);
                }
            }
        }
        chains.UnifyPolys(outline, group, nullptr);
        PlatfQuad const& head = inQuads[group[0]];
        // The outline points are used as indexes into m_inPnts during the alignment, so one bad
        // index leaves the outline as it was found.
        bool inRange = true;
        for (int k = 0; k < outline.Length(); ++k)
            inRange = inRange && outline[k] >= 0 && outline[k] < nIn;
        // The first platform polygon's first three corners give the direction the outline should
        // face. If no normal can be calculated from them, the alignment is skipped.
        Vec3<double> n;
        if (inRange && head.pnt[0] < nIn && head.pnt[1] < nIn && head.pnt[2] < nIn &&
            CalcSurfNormFnc(n, m_inPnts[head.pnt[0]], m_inPnts[head.pnt[1]], m_inPnts[head.pnt[2]],
                            s_polNormTol)) {
            int shift = -1;
            _AlignPolNorm(shift, m_inPnts, outline, n);
            // The outline of several polygons may be concave and start at a reflex corner,
            // whose normal points against it: then the whole outline decides.
            if (shift >= 0) AlignReflexStart(m_inPnts, outline, n);
        }
        // m_elemPnts and elemQuads grow together, so this one number addresses both the outline
        // and the polygon list. It is taken before the lists are added.
        int const elem = m_elemPnts.Length();
        m_elemPnts.AddEmptyM(16) = outline;
        elemQuads.AddEmptyM(16) = group;
        for (int k = 0; k < group.Length(); ++k) inQuads[group[k]].elem = elem;
    }

    while (m_pntElems.Length() < firstPnt + pntCount) m_pntElems.AddEmpty(16);
    for (int p = firstPnt; p < firstPnt + pntCount && p < quadTopo.m_pntQuads.Length(); ++p) {
        DynamicArray<int> const& at = *quadTopo.m_pntQuads[p];
        for (int k = 0; k < at.Length(); ++k) {
            int const e = inQuads[at[k]].elem;
            // Several polygons of one element often meet at a point, but the element should be
            // listed there once.
            if (e >= 0) m_pntElems[p]->AddUnique(e, 4);
        }
    }
}

// The old input is cleared first, so what the swaps hand over to the output side is already
// emptied, and ResetOut finishes that side. The polygons must be in place before the grouping,
// which reads them together with the points.
void QuadElem::QuadElemOutToIn() {
    ResetIn();
    m_inPnts.SwapStorage(outPnts);
    inQuads.SwapStorage(outQuads);
    SwapSlots(inMaps, outMaps);
    inNgons.SwapStorage(outNgons);
    quadTopo.m_quads = &inQuads;
    quadSrc.ReAlloc(inQuads.Length());
    // Each polygon starts out as its own source, as its position in the new input is its position
    // in the buffer.
    for (int q = 0; q < inQuads.Length(); ++q) quadSrc[q] = q;
    if (inQuads.Length() > 0 && m_inPnts.Length() > 0)
        AddMeshPlatf_GroupQuads_Step3(0, inQuads.Length(), 0, m_inPnts.Length());
    ResetOut();
}

// Numbers the materials in use without gaps. With four materials and output polygons using 3, 1
// and 3, used becomes 1, 3 and map becomes 0, 0, 0, 1. An unused material also maps to 0, so only
// used tells whether a material occurs. The numbers start at the length used has on entry, so it
// should come in empty for numbering from 0.
void QuadElem::CalcReducedMat(DynamicArray<int>& map, DynamicArray<int>& used) const {
    int const nMat = m_materials.Length();
    map.ReAlloc(nMat);
    for (int m = 0; m < nMat; ++m) map[m] = 0;
    for (int q = 0; q < outQuads.Length(); ++q) {
        int const m = outQuads[q].mat;
        if (m >= 0 && m < nMat) map[m] = 1;
    }
    for (int m = 0; m < nMat; ++m) {
        // Here 1 still means in use. Each entry is replaced only after its own test, so a new
        // number 1 is not mistaken for the mark.
        if (map[m] != 1) continue;
        map[m] = used.Length();
        used.Add(m, nMat);
    }
}

// Returns false and leaves the source alone when it is not a quad buffer; otherwise its former
// input is replaced by its output.
bool QuadElem::OutToInIfQuad(Elements& src) {
    auto* q = dynamic_cast<QuadElem*>(&src);
    if (q == nullptr) return false;
    q->QuadElemOutToIn();
    return true;
}

bool QuadElem::IsOutQuadValidFor(Elements const& src) {
    auto const* q = dynamic_cast<QuadElem const*>(&src);
    return q != nullptr && q->IsOutQuadValid();
}

// The template bodies stand in this source file, so other units can link only against the
// instances named here. Another element type needs its own line, after the definitions.
template class QuadMap<double>;
template class QMaps<double>;
template class TriTopo<PlatfQuad>;
