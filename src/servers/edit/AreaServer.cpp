#include "servers/edit/AreaServer.h"

#include "base/Rand.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/PolysFlat.h"
#include "options/OptLeg.h"
#include "servers/edit/EditCmdKit.h"
#include "servers/edit/MeasureEdges.h"
#include "servers/edit/MeasureServerKit.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// The working room of a click's walk and split: a tool keeps it from one click to the next, since
// fresh memory for the split of a large object costs as much as the split, and the flat copy of
// a read works in it first, the rest made ready with it (AreaFlatBuild). Large buffers are
// LargeVector's, whose fresh memory comes in large pages.
struct AreaRoom {
    LargeVector<int> bucket, at, entry, corners, start, from;
    LargeVector<char> form;
    LargeVector<std::uint64_t> bits;
    LargeVector<int> place;  // per polygon listed once, its position in the list
    DynamicArray<int> walk;  // the polygons a click reached (PolysFlat::Connected)
    DynamicArray<int> elems; // their host elements (AreaSplitFaces)
};

namespace {

// Whether pieces are two triangles over the quad c[0..3] that give its four sides once each and
// a diagonal twice, as the two triangles of a quad do.
bool AreaQuadTriangles(int const* c, DynamicArray<Vec3<int>> const& pieces) {
    if (pieces.Length() != 2) return false;
    auto key = [](int a, int b) { return MeasureEdgeKey(a, b); };
    std::uint64_t edges[6];
    for (int t = 0; t < 2; ++t) {
        Vec3<int> const& p = pieces[t];
        if (p.x == p.y || p.y == p.z || p.z == p.x) return false;
        edges[3 * t] = key(p.x, p.y);
        edges[3 * t + 1] = key(p.y, p.z);
        edges[3 * t + 2] = key(p.z, p.x);
    }
    int sides = 0;
    for (int k = 0; k < 4; ++k) {
        int times = 0;
        for (std::uint64_t e : edges) times += e == key(c[k], c[(k + 1) % 4]);
        sides += times == 1;
    }
    std::uint64_t const diagonals[2] = {key(c[0], c[2]), key(c[1], c[3])};
    for (std::uint64_t d : diagonals) {
        int times = 0;
        for (std::uint64_t e : edges) times += e == d;
        if (times == 2 && sides == 4) return true;
    }
    return false;
}

ServerToolFuncs s_area_tool{{&DoneArea, &DrawArea, &HelpArea, &DirtyArea, nullptr, nullptr, nullptr,
                             nullptr, &DownArea, nullptr, nullptr, &EventArea, &PanelArea},
                            &TestArea,
                            &BuildArea,
                            &EndArea};
ServerToolFuncs s_volume_tool{{&DoneVolume, &DrawVolume, &HelpVolume, &DirtyVolume, nullptr,
                               nullptr, nullptr, nullptr, &DownVolume, nullptr, nullptr,
                               &EventVolume, &PanelVolume},
                              &TestVolume,
                              &BuildVolume,
                              &EndVolume};

// What the two tools measure: the tag of their mark, its message, the colour-mode field, and
// whether a click marks the whole object.
struct AreaKind {
    HostId mark;
    char const* assigned;
    std::size_t colorMode;
    bool volume;
};
constexpr AreaKind c_area_kind{VH_TAG_WARE, "Area dimension is already assigned!",
                               MeasureLeg::c_area_color, false};
constexpr AreaKind c_volume_kind{VH_TAG_WVOL, "Volume dimension is already assigned!",
                                 MeasureLeg::c_volume_color, true};

template <class D>
int AreaBegin(int version, HostGlobalFunc* global, void* local, ServerToolFuncs& funcs) {
    ServerToolRecord<D> d(version, global, local, funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new CSnap(*d->primary, options.m_obj->Snap(), lw_scene.m_obj);
    d->flat = new PolysFlat();
    d->room = new AreaRoom();
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

template <class D>
void AreaDone(void* inst) {
    ServerDone<D>(inst, &D::room, &D::flat, &D::work, &D::primary);
}

template <class D>
int AreaDown(D& d, st_LWToolEvent* ev) {
    ServerLoadDown(ev, ServerCalls<D>::DownViewport());
    d.picked = true;
    d.codes.test = VH_TEST_KEEP_AND_NEW;
    return 1;
}

template <class D>
void AreaEvent(D& d, int code) {
    if (code == VH_TOOL_DROP || code == VH_TOOL_RESET || code == VH_TOOL_ACTIVATE)
        d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

template <class D>
void AreaEnd(D& d) {
    ServerEndReset(d.work, nullptr, nullptr, d.primary, nullptr, d.codes);
    d.flat->Reset();
    *d.room = AreaRoom();
    LargeVector<HostPointId>().swap(d.mark);
}

// The face under the click in an axis view, where the snapping engine picks no faces: the one
// the view ray passes through nearest to the viewer (the view axis points from the scene to
// the viewer, the event ray only along it). -1 for none, or in a perspective view.
int AreaAxisHit(CSnap& work, LwEvent const& ev) {
    int const axis = ev.PAxis();
    if (axis < 0 || axis > 5) return -1;
    Vec3<double> toward(0, 0, 0);
    toward[axis % 3] = axis < 3 ? 1.0 : -1.0;
    Container<Pol>& pols = work.m_polys.m_pols;
    // A face the ray passes through holds the hit, which shares the click's two coordinates
    // across the axis: a face whose box misses them by more than the test's reach is not
    // projected at all (a large object would otherwise be projected whole for each click).
    Vec3<double> const& at = ev.EventPnt();
    int const u = (axis + 1) % 3, v = (axis + 2) % 3;
    double const reach = 1e-6 * (1 + std::fabs(at[u]) + std::fabs(at[v]));
    auto missed = [&](BBox<double> const& b) {
        if (!b.valid) return false;
        return at[u] < b.min[u] - reach || at[u] > b.max[u] + reach || at[v] < b.min[v] - reach ||
               at[v] > b.max[v] + reach;
    };
    int best = -1;
    double bestT = 0;
    auto test = [&](int i) {
        Pol* pol = pols[i];
        if (pol == nullptr || pol->m_points == nullptr || pol->Length() < 3) return;
        if (missed(pol->m_box)) return;
        if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
        Vec3<double> hit;
        if (!pol->IntersectPolygonAxis(hit, ev.EventPnt(), ev.EventRay().direction, 1e-10)) return;
        double const t = (hit - ev.EventPnt()).Dot(toward);
        if (best < 0 || t > bestT) {
            best = i;
            bestT = t;
        }
    };
    // The engine's pick has just listed, in ascending order, the polygons whose boxes come
    // within twice its threshold of the click across the view (over the same event point and
    // the same two coordinates; a polygon's box is always valid, AllocPol makes it so). Where
    // that threshold is the reach or more, with a margin far above rounding, every face not
    // missed is in the list, and only the list is read.
    DynamicArray<int> const& near = work.m_nearPols;
    if (work.OrthoThresh(ev) >= reach) {
        for (int k = 0; k < near.Length(); ++k)
            if (near[k] >= 0 && near[k] < pols.Length()) test(near[k]);
    } else {
        for (int i = 0; i < pols.Length(); ++i) test(i);
    }
    return best;
}

// The polygon of the working object under the click; -1 when none was hit.
int AreaHit(CSnap& work) {
    LwEvent const* ev = ServerEvent();
    if (ev == nullptr) return -1;
    if (!work.PickPolygon(*ev)) return AreaAxisHit(work, *ev);
    SnapPnt const* best = work.SnapResult().Best();
    if (best == nullptr || !best->pick || !best->pick->IsPolPick()) return -1;
    int const p = best->pick->ItemI();
    Container<Pol> const& pols = work.m_polys.m_pols;
    return p >= 0 && p < pols.Length() && pols[p] != nullptr ? p : -1;
}

// The polygons of a set read straight from its records, as AreaSplitFaces reads a flat copy
// (PolysFlat): for a click on one polygon, where a copy of the whole set would cost more than
// the click.
class AreaSetFaces {
public:
    explicit AreaSetFaces(Polys const& s) : m_s(s) {}
    int PolCount() const { return m_s.m_pols.Length(); }
    int PntCount() const { return m_s.m_pnts.Length(); }
    bool Present(int i) const { return m_s.m_pols[i] != nullptr; }
    bool SidesShared(int) const { return false; }
    bool ClearQuad(int i) const {
        Pol const& p = *m_s.m_pols[i];
        if (p.m_points != &m_s.m_pnts || p.Length() != 4) return false;
        int const* c = p.m_polPnt.m_buffer;
        for (int k = 0; k < 4; ++k)
            if (c[k] < 0 || c[k] >= m_s.m_pnts.Length()) return false;
        return Polys::IsClearQuad(c, Pos(c[0]), Pos(c[1]), Pos(c[2]), Pos(c[3]));
    }
    int CornerCount(int i) const { return m_s.m_pols[i]->Length(); }
    int const* Corners(int i) const { return m_s.m_pols[i]->m_polPnt.m_buffer; }
    int Elem(int i) const { return m_s.m_pols[i]->m_elemI; }
    Vec3<double> const& Pos(int p) const { return m_s.m_pnts.m_pnts[p].m_pos; }
    int Tag(int p) const { return m_s.m_pnts.m_pnts[p].m_tag; }

private:
    Polys const& m_s;
};

// Where a click's triangles go as AreaSplitFaces finds them, when they may be written as they
// are split: Room(n) gives room for n corners, Map(c) what corner c is written as.
struct AreaNoSink {
    int* Room(std::size_t) { return nullptr; }
    int Map(int c) const { return c; }
};

// The faces a click measures (see AreaTriangles): the listed polygons of from, read through
// faces (a PolysFlat copy of from, or an AreaSetFaces), split as they are measured, read in the
// order they are stored, each split where it is split. The list of an object comes in the order
// of a walk over it, and reading the polygons, their corners and their points in that order
// waits on memory for every one of them; neither the closed test nor the split depends on the
// order the faces are split in, and the triangles are given in the list's order.
template <class Faces>
class AreaSplitFaces {
public:
    // With elems, also the host elements of the listed polygons, as Polys::ExportElemPolys gives
    // them but in the order the polygons are stored, the first listed polygon's first. walk:
    // room.bits and room.place hold list's polygons and their positions in it, as
    // PolysFlat::Connected gives them with the list. With a sink, a list that names each polygon
    // once and whose polygons are each cut into two triangles (the quads of most objects) has its
    // triangles written to the sink's room as they are split (Written() tells): each polygon's
    // place in what Write gives is then six corners a position of the list, and the split, which
    // reads the polygons as they are stored, writes them there with no room between the two.
    template <class Sink = AreaNoSink>
    AreaSplitFaces(Polys const& from, Faces const& faces, DynamicArray<int> const& list,
                   DynamicArray<int>* elems, AreaRoom& room, bool walk = false,
                   Sink* sink = nullptr)
        : m_faces(faces), m_list(list), m_np(faces.PntCount()), m_entry(room.entry),
          m_corners(room.corners), m_start(room.start), m_from(room.from), m_form(room.form),
          m_to(room.bucket), m_bits(room.bits), m_before(room.at) {
        int const npol = faces.PolCount();
        int const n = list.Length();
        // The list's entries by the polygon they name (see Entries).
        int const entries = Entries(list, npol, room, walk, sink != nullptr);
        auto* const out =
            sink != nullptr && m_once ? sink->Room(6 * std::size_t(entries)) : nullptr;
        int const* const place = room.place.data();
        m_direct = out != nullptr;
        if (elems != nullptr) {
            // The first listed polygon's, then one an entry: n + 1 at most.
            elems->Reset();
            elems->ReAllocMem(n + 1);
            for (int k = 0; k < n; ++k)
                if (list[k] >= 0 && list[k] < npol && faces.Present(list[k])) {
                    elems->AddFast(faces.Elem(list[k]));
                    break;
                }
        }
        // Per entry, where its faces' corners end (they begin where the entry before's end; none
        // for a polygon not measured; a clear quad, whose corners are its polygon's, has the
        // polygon's index for them) and how it is measured.
        m_from.assign(std::size_t(entries) + 1, 0);
        m_form.assign(std::size_t(entries), c_whole);
        m_corners.clear();
        m_corners.reserve(std::size_t(entries));
        DynamicArray<Vec3<int>> pieces;
        // Writes the six corners at c of polygon i's two triangles straight to their place (see
        // above); a polygon whose faces are not two triangles ends the direct writing (Write
        // then writes all).
        auto direct = [&](int i, int const* c) {
            auto* at = out + 6 * std::size_t(place[i]);
            for (int k = 0; k < 6; ++k) at[k] = sink->Map(c[k]);
        };
        // Polygon i's faces for its entries b to end.
        auto measure = [&](int i, int b, int end) {
            // The split reads each polygon's record for its projection: the records lie apart
            // in memory, and the next ones are fetched while this one is split; so are the
            // places the next ones' triangles are written to.
            if (i + c_ahead < npol) {
                if (Pol const* next = from.m_pols[i + c_ahead]) __builtin_prefetch(&next->m_pol2d);
                int const a = i + c_ahead;
                if (m_direct && (m_bits[std::size_t(a) >> 6] >> (a & 63) & 1) != 0)
                    __builtin_prefetch(out + 6 * std::size_t(place[a]), 1);
            }
            bool const present = faces.Present(i);
            if (present && elems != nullptr)
                for (int e = b; e < end; ++e) elems->AddFast(faces.Elem(i));
            // A clear quad the set cuts straight from its corners (while it has no cached
            // projection) is cut here as faces finds it, told without reading its corners
            // (TriplePolygonPieces tests the same points and gives the same two pieces); the
            // others by Split.
            if (present && faces.ClearQuad(i) && from.m_pols[i]->m_pol2d.m_obj == nullptr) {
                m_sharedQuads = m_sharedQuads && faces.SidesShared(i);
                for (int e = b; e < end; ++e) {
                    m_form[std::size_t(e)] = c_quad;
                    m_corners.push_back(i);
                    m_from[std::size_t(e) + 1] = int(m_corners.size());
                }
                m_quads += std::size_t(end - b);
                if (m_direct) {
                    Vec3<int> t[2];
                    Polys::ClearQuadCut(faces.Corners(i), t[0], t[1]);
                    int const c[6] = {t[0].x, t[0].y, t[0].z, t[1].x, t[1].y, t[1].z};
                    direct(i, c);
                }
                return;
            }
            if (!present || !Split(from, faces, i, b, end, pieces)) {
                m_sharedQuads = false;
                m_direct = false;
                for (int e = b; e < end; ++e) m_from[std::size_t(e) + 1] = int(m_corners.size());
                return;
            }
            if (m_direct) {
                // Once listed (b + 1 == end): its pieces, when they are two triangles.
                int const at = m_from[std::size_t(b)];
                m_direct =
                    m_form[std::size_t(b)] == c_pieces && m_from[std::size_t(b) + 1] - at == 6;
                if (m_direct) direct(i, m_corners.data() + at);
            }
        };
        if (m_once) {
            // A polygon a bit, its one entry the bits before it.
            LargeVector<std::uint64_t> const& bits = room.bits;
            int e = 0;
            for (std::size_t w = 0; w < bits.size(); ++w)
                for (std::uint64_t word = bits[w]; word != 0; word &= word - 1, ++e)
                    measure(int(64 * w) + std::countr_zero(word), e, e + 1);
        } else {
            LargeVector<int> const& bucket = room.bucket;
            for (int i = 0; i < npol; ++i) {
                int const b = bucket[std::size_t(i)], end = bucket[std::size_t(i) + 1];
                if (b != end) measure(i, b, end);
            }
        }
    }

    // Every corner of the faces, entries that name a polygon twice counted twice.
    std::size_t CornerCount() const { return m_corners.size() + 5 * m_quads; }
    // Whether the sink's room holds what Write would give (CornerCount() corners).
    bool Written() const { return m_direct; }

    // Closed when every edge has a second face, a face's edges as the polygon set counts them:
    // those it walks an odd number of times, and a two-point polygon's one edge. A quad cut
    // straight from its corners is first tested whole, its four edges as one face: its two
    // triangles give the same edges and the diagonal twice besides, so that the quads closed
    // are the triangles closed, and only an edge left open might be closed by a diagonal, which
    // the triangles, tested one by one, then tell. With walked (the list is the walk over shared
    // points from one of its polygons, PolysFlat::Connected), faces that are all clear quads
    // (whole, or their two triangles), each of whose sides the copy found to be the side of
    // another that the walk reaches, are closed without a test: every side has a second face,
    // and a diagonal its two triangles.
    bool Closed(bool walked) const {
        if (walked && m_sharedQuads) return true;
        FaceStarts();
        int const count = int(m_start.size()) - 1;
        bool const closed =
            MeasureClosedFaces(count, m_np, c_measureSeamLimit, [&](int f, bool, auto&& edge) {
                int const* c = m_corners.data() + m_start[std::size_t(f)];
                int const m = m_start[std::size_t(f) + 1] - m_start[std::size_t(f)];
                if (m == 1) {
                    int const* q = m_faces.Corners(c[0]);
                    for (int k = 0; k < 4; ++k) edge(q[k], q[(k + 1) % 4]);
                } else {
                    FaceEdges(c, m, edge);
                }
            });
        if (closed || m_quads == 0) return closed;
        // Each face by its corners, a quad's two triangles as two.
        std::vector<int> corners, start;
        corners.reserve(m_corners.size() + 6 * m_quads);
        start.reserve(m_start.size() + 2 * m_quads);
        start.push_back(0);
        for (int f = 0; f < count; ++f) {
            if (m_start[std::size_t(f) + 1] - m_start[std::size_t(f)] == 1) {
                Vec3<int> t[2];
                int const pol = m_corners[std::size_t(m_start[std::size_t(f)])];
                Polys::ClearQuadCut(m_faces.Corners(pol), t[0], t[1]);
                for (Vec3<int> const& p : t) {
                    corners.insert(corners.end(), {p.x, p.y, p.z});
                    start.push_back(int(corners.size()));
                }
            } else {
                corners.insert(corners.end(), m_corners.data() + m_start[std::size_t(f)],
                               m_corners.data() + m_start[std::size_t(f) + 1]);
                start.push_back(int(corners.size()));
            }
        }
        return MeasureClosedFaces(
            int(start.size()) - 1, m_np, c_measureSeamLimit, [&](int f, bool, auto&& edge) {
                int const from = start[std::size_t(f)];
                FaceEdges(corners.data() + from, start[std::size_t(f) + 1] - from, edge);
            });
    }

    // Writes the triangles' corners in the list's order, each as map(corner), to out (room for
    // CornerCount()): the triangles left whole first, then the pieces (all triangles), as the
    // polygon set orders a split. The number written. Each entry's place is found in the list's
    // order, and its corners are then written in the order they are stored, so that the faces
    // and the points they map to are read as they lie in memory.
    template <class T, class Map>
    std::size_t Write(T* out, Map&& map) const {
        if (m_once) ListEntries();
        LargeVector<int>& to = m_to;
        to.assign(m_form.size(), -1);
        int whole = 0, split = int(3 * m_wholeTriangles);
        int const n = m_list.Length();
        for (int k = 0; k < n; ++k) {
            // The entries come in the list's order, apart from one another in memory: those a
            // few places ahead are fetched while this one is placed.
            if (k + 2 * c_ahead < n) {
                int const a = m_entry[std::size_t(k + 2 * c_ahead)];
                if (a >= 0) {
                    __builtin_prefetch(&m_from[std::size_t(a)]);
                    __builtin_prefetch(&m_form[std::size_t(a)]);
                    __builtin_prefetch(&to[std::size_t(a)], 1);
                }
            }
            int const e = m_entry[std::size_t(k)];
            if (e < 0) continue;
            char const form = m_form[std::size_t(e)];
            int const m = form == c_quad ? 6 : m_from[std::size_t(e) + 1] - m_from[std::size_t(e)];
            if (form != c_whole) {
                to[std::size_t(e)] = split;
                split += m;
            } else if (m == 3) {
                to[std::size_t(e)] = whole;
                whole += 3;
            }
        }
        for (std::size_t e = 0; e < to.size(); ++e) {
            // The places lie in the list's order, apart from one another: the next ones are
            // fetched for writing while this one is written.
            std::size_t const next = e + std::size_t(c_ahead);
            if (next < to.size() && to[next] >= 0) __builtin_prefetch(out + to[next], 1);
            if (to[e] < 0) continue;
            T* at = out + to[e];
            if (m_form[e] == c_quad) {
                Vec3<int> t[2];
                Polys::ClearQuadCut(m_faces.Corners(m_corners[std::size_t(m_from[e])]), t[0], t[1]);
                for (Vec3<int> const& p : t) {
                    *at++ = map(p.x);
                    *at++ = map(p.y);
                    *at++ = map(p.z);
                }
                continue;
            }
            for (int j = m_from[e]; j < m_from[e + 1]; ++j) *at++ = map(m_corners[std::size_t(j)]);
        }
        return std::size_t(split);
    }

private:
    static constexpr int c_ahead = 8; // how far ahead the records are fetched
    // How an entry is measured.
    static constexpr char c_pieces = 0; // its polygon's pieces, in m_corners
    static constexpr char c_whole = 1;  // its polygon whole, in m_corners (or not at all)
    // The two triangles of its clear quad (ClearQuadCut), the quad in m_corners by its index: a
    // face of one corner.
    static constexpr char c_quad = 2;

    // Fills m_start with where each face begins in m_corners, one more at the end: per entry
    // in turn, a clear quad's one face of one corner, the pieces' triangles, or the polygon
    // whole (none for an entry not measured). Only the closed test reads the faces one by one,
    // and a closed object of clear quads needs none of them.
    void FaceStarts() const {
        m_start.clear();
        m_start.reserve(m_form.size() + 1);
        m_start.push_back(0);
        for (std::size_t e = 0; e < m_form.size(); ++e) {
            int const b = m_from[e], end = m_from[e + 1];
            if (m_form[e] == c_pieces)
                for (int at = b + 3; at <= end; at += 3) m_start.push_back(at);
            else if (end > b)
                m_start.push_back(end);
        }
    }

    // The edges of a face of m corners at c for the closed test.
    template <class Edge>
    static void FaceEdges(int const* c, int m, Edge&& edge) {
        if (m == 2) {
            if (c[0] != c[1]) edge(c[0], c[1]);
        } else if (m > 2) {
            MeasureEachEdge(c, m, edge);
        }
    }

    // The faces of present polygon i for its entries b to end, a clear quad's aside (the
    // constructor takes those); false for a polygon not measured.
    bool Split(Polys const& from, Faces const& faces, int i, int b, int end,
               DynamicArray<Vec3<int>>& pieces) {
        int const* c = faces.Corners(i);
        int const m = faces.CornerCount(i);
        // A polygon naming a point the set does not hold is not measured.
        bool usable = m >= 2;
        for (int j = 0; j < m && usable; ++j) usable = c[j] >= 0 && c[j] < m_np;
        if (!usable) return false;
        pieces.Reset();
        bool const split = m > 3 && from.TriplePolygonPieces(i, pieces);
        // A clear quad cut the long way (its projection was cached) still closes as one when
        // its pieces are its two triangles.
        m_sharedQuads =
            m_sharedQuads && faces.SidesShared(i) && split && AreaQuadTriangles(c, pieces);
        // The same faces for every entry of the polygon, each entry's own.
        for (int e = b; e < end; ++e) {
            m_form[std::size_t(e)] = split ? c_pieces : c_whole;
            if (split) {
                for (int t = 0; t < pieces.Length(); ++t) {
                    m_corners.push_back(pieces[t].x);
                    m_corners.push_back(pieces[t].y);
                    m_corners.push_back(pieces[t].z);
                }
            } else {
                m_wholeTriangles += m == 3;
                m_corners.insert(m_corners.end(), c, c + m);
            }
            m_from[std::size_t(e) + 1] = int(m_corners.size());
        }
        return true;
    }

    Faces const& m_faces;
    DynamicArray<int> const& m_list;
    int m_np; // the set's points
    // Sorts the list's entries in the order of the polygons they name, and answers how many. A
    // list that names each polygon once at most (an object's walk) is sorted through a bit a
    // polygon (room.bits, m_once then; given with walk), which stays in the cache, where the
    // list's order would reach an index a polygon at random: entry e is the e-th polygon whose
    // bit is set (m_entry waits for ListEntries). With placing, room.place[i] is then each
    // listed polygon's position among the list's polygons (given with walk too). A list naming
    // one twice is sorted by a counting sort, entry e of polygon i from room.bucket[i] (npol + 1),
    // and m_entry[k] is the entry of list position k.
    int Entries(DynamicArray<int> const& list, int npol, AreaRoom& room, bool walk, bool placing) {
        int const n = list.Length();
        LargeVector<int>& bucket = room.bucket;
        LargeVector<std::uint64_t>& bits = room.bits;
        bool twice = false; // a polygon listed twice
        if (!walk) {
            bits.assign((std::size_t(npol) + 63) / 64, 0);
            if (placing) room.place.resize(std::size_t(npol));
            int at = 0;
            for (int k = 0; k < n && !twice; ++k) {
                int const i = list[k];
                if (i < 0 || i >= npol) continue;
                std::uint64_t const bit = std::uint64_t(1) << (i & 63);
                twice = (bits[std::size_t(i) >> 6] & bit) != 0;
                bits[std::size_t(i) >> 6] |= bit;
                if (placing) room.place[std::size_t(i)] = at++;
            }
        }
        if (!twice) {
            int count = 0;
            for (std::uint64_t w : bits) count += std::popcount(w);
            m_once = true;
            return count;
        }
        m_entry.assign(std::size_t(n), -1);
        m_sharedQuads = false;
        bucket.assign(std::size_t(npol) + 1, 0);
        for (int k = 0; k < n; ++k)
            if (list[k] >= 0 && list[k] < npol) ++bucket[std::size_t(list[k]) + 1];
        for (int i = 0; i < npol; ++i) bucket[std::size_t(i) + 1] += bucket[std::size_t(i)];
        LargeVector<int>& at = room.at;
        at.assign(bucket.begin(), bucket.end() - 1);
        for (int k = 0; k < n; ++k)
            if (list[k] >= 0 && list[k] < npol)
                m_entry[std::size_t(k)] = at[std::size_t(list[k])]++;
        return bucket[std::size_t(npol)];
    }

    // Fills m_entry for a list that names each polygon once at most (see Entries), through the
    // count of bits before each word, which stays in the cache too.
    void ListEntries() const {
        int const n = m_list.Length();
        int const npol = m_faces.PolCount();
        LargeVector<std::uint64_t> const& bits = m_bits;
        LargeVector<int>& before = m_before; // per word, the bits of the words before it
        before.resize(bits.size());
        int count = 0;
        for (std::size_t w = 0; w < bits.size(); ++w) {
            before[w] = count;
            count += std::popcount(bits[w]);
        }
        m_entry.assign(std::size_t(n), -1);
        for (int k = 0; k < n; ++k) {
            int const i = m_list[k];
            if (i < 0 || i >= npol) continue;
            std::uint64_t const below = (std::uint64_t(1) << (i & 63)) - 1;
            m_entry[std::size_t(k)] =
                before[std::size_t(i) >> 6] + std::popcount(bits[std::size_t(i) >> 6] & below);
        }
    }

    // In the room:
    LargeVector<int>& m_entry;   // per list position its entry, -1 for an index that is none
    LargeVector<int>& m_corners; // the faces' corners one after another
    LargeVector<int>& m_start;   // face f from m_start[f], for the closed test (FaceStarts)

    LargeVector<int>& m_from; // entry e's corners from m_from[e] to m_from[e + 1]

    LargeVector<char>& m_form; // how entry e is measured
    LargeVector<int>& m_to;    // the written place of entry e's corners (Write), in room.bucket
    LargeVector<std::uint64_t>& m_bits; // the listed polygons, a bit each, when m_once
    LargeVector<int>& m_before;         // ListEntries' counts, in room.at
    std::size_t m_quads = 0;            // faces that are such quads
    bool m_sharedQuads = true; // every entry's polygon a quad whose sides are shared, none twice
    bool m_once = false;       // no polygon listed twice: the entries are room.bits (Entries)
    bool m_direct = false;     // the triangles are written to the sink as they are split
    long long m_wholeTriangles = 0; // entries whose polygon is a triangle left whole
};

// Writes the mark over the faces a click measures, or the message that none is given.
template <class Faces>
void AreaMarkFaces(LwElements& primary, Polys const& from, Faces const& read,
                   DynamicArray<int> const& list, st_MeshEditOp* op, AreaKind const& kind,
                   bool walked, AreaRoom& room, LargeVector<HostPointId>& ids) {
    // The host point of each corner, looked up as the faces are stored (see Write); a triangle
    // with a corner the host does not hold is left out.
    bool missing = false;
    struct HostSink {
        LwElements const& primary;
        Faces const& read;
        LargeVector<HostPointId>& ids;
        bool& missing;
        HostPointId* Room(std::size_t n) {
            ids.resize(n);
            return ids.data();
        }
        HostPointId Map(int c) const {
            int const at = read.Tag(c);
            HostPointId const id =
                at >= 0 && at < primary.m_pntIds.Length() ? primary.m_pntIds[at] : nullptr;
            missing = missing || id == nullptr;
            return id;
        }
    } sink{primary, read, ids, missing};
    DynamicArray<int>& elems = room.elems;
    AreaSplitFaces<Faces> const faces(from, read, list, &elems, room, walked, &sink);
    if (primary.isDimensionAssignedOnPolygons(elems, op, kind.mark)) {
        ServerErrorMessage(kind.assigned);
        return;
    }
    if (kind.volume && !faces.Closed(walked)) {
        ServerErrorMessage("NOT valid volume object!");
        return;
    }
    std::size_t count = faces.CornerCount();
    if (!faces.Written()) {
        ids.resize(count);
        count = faces.Write(ids.data(), [&](int c) { return sink.Map(c); });
    }
    if (missing) {
        std::size_t kept = 0;
        for (std::size_t t = 0; t + 2 < count; t += 3)
            if (ids[t] != nullptr && ids[t + 1] != nullptr && ids[t + 2] != nullptr)
                for (std::size_t k = t; k < t + 3; ++k) ids[kept++] = ids[k];
        count = kept;
    }
    if (count == 0) return;
    int const colour = ServerPrimLegInt(kind.colorMode, 1) == 1
                           ? int(Rand::Step() % 13u)
                           : ServerPrimLegInt(MeasureLeg::c_sketch, -1);
    MeasureWriteDim(op, ids.data(), int(count), colour, MeasureUnitSystem(), kind.mark);
}

// Room for n items of a, every page of it written once (as LargeBufferReady).
void AreaReady(DynamicArray<int>& a, int n) {
    if (a.Capacity() >= n) return;
    int const length = a.Length();
    a.ReAlloc(n);
    for (int k = length; k < n; k += int(c_largeBufferPageStep / sizeof(int))) a[k] = 0;
    a.ReAlloc(length);
}

// The flat copy of from for the walk, its working room in the split's: the room a copy of a
// large object makes is as large as the split's, and the split then works in memory in use
// already, where fresh memory costs as much as the split. The rest of a click's room over the
// copy (the mark's corners, ids, among it) is made ready with it, for a click on the whole read:
// the read's fresh memory costs a little more than it did, and the first click finds its room
// in use as the later ones do.
void AreaFlatBuild(PolysFlat& flat, Polys const& from, AreaRoom& room,
                   LargeVector<HostPointId>& ids) {
    flat.Build(from, room.from, room.corners, room.place);
    int const np = flat.PolCount();
    // A polygon's share of the mark's corners (AreaSplitFaces::CornerCount) is its triangles',
    // or its corners where it stays whole, which are no more.
    LargeBufferReady(ids, flat.SplitCorners());
    LargeBufferReady(room.from, std::size_t(np) + 1);
    LargeBufferReady(room.form, std::size_t(np));
    LargeBufferReady(room.place, std::size_t(np));
    AreaReady(room.walk, np);
    AreaReady(room.elems, np + 1);
}

// Marks what the click hit (see AreaServer.h): a whole object walked and split over the flat
// copy of the read (made for the first such click after a read), one polygon read from the set.
void AreaMark(LwElements& primary, CSnap& work, PolysFlat& flat, AreaRoom& room, st_MeshEditOp* op,
              AreaKind const& kind, bool object, LargeVector<HostPointId>& ids) {
    int const hit = AreaHit(work);
    if (hit < 0) return;
    Polys const& from = work.m_polys;
    if (!object) {
        DynamicArray<int> list;
        list.Add(hit, 1);
        AreaMarkFaces(primary, from, AreaSetFaces(from), list, op, kind, false, room, ids);
        return;
    }
    if (!flat.Matches(from)) AreaFlatBuild(flat, from, room, ids);
    DynamicArray<int>& list = room.walk;
    list.Reset();
    flat.Connected(list, hit, room.bits, room.place);
    if (list.Length() == 0) return;
    AreaMarkFaces(primary, from, flat, list, op, kind, true, room, ids);
}

template <class D>
char const* AreaBuild(D& d, st_MeshEditOp* op, AreaKind const& kind, bool object) {
    if (op == nullptr || op->editState == nullptr) {
        d.picked = false;
        return ServerBuildEnd(d.codes);
    }
    if (d.primary->CheckDirty(op)) {
        d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        d.work->AllocObjectTopo(false);
        // The copy is of the read: made with it for a tool that walks objects, else dropped
        // (a click that walks makes it).
        if (object)
            AreaFlatBuild(*d.flat, d.work->m_polys, *d.room, d.mark);
        else
            d.flat->Reset();
    } else {
        d.primary->m_op = op;
    }
    if (d.picked) AreaMark(*d.primary, *d.work, *d.flat, *d.room, op, kind, object, d.mark);
    d.picked = false;
    return ServerBuildEnd(d.codes);
}

} // namespace

namespace {

template <class Faces>
bool AreaTrianglesOf(Polys const& from, Faces const& read, DynamicArray<int> const& list,
                     std::vector<int>& out, bool closedTest, bool walked) {
    out.clear();
    AreaRoom room;
    // The corners as they are, written as they are split where the list allows (as a click's).
    struct Sink {
        std::vector<int>& out;
        int* Room(std::size_t n) {
            out.resize(n);
            return out.data();
        }
        int Map(int c) const { return c; }
    } sink{out};
    AreaSplitFaces<Faces> const faces(from, read, list, nullptr, room, false, &sink);
    if (closedTest && !faces.Closed(walked)) {
        out.clear();
        return false;
    }
    if (!faces.Written()) {
        out.resize(faces.CornerCount());
        out.resize(faces.Write(out.data(), [](int c) { return c; }));
    }
    return true;
}

} // namespace

bool AreaTriangles(Polys const& from, DynamicArray<int> const& list, std::vector<int>& out,
                   bool closedTest) {
    return AreaTrianglesOf(from, AreaSetFaces(from), list, out, closedTest, false);
}

bool AreaTriangles(Polys const& from, PolysFlat const& flat, DynamicArray<int> const& list,
                   std::vector<int>& out, bool closedTest, bool walked) {
    return AreaTrianglesOf(from, flat, list, out, closedTest, walked);
}

int Activate_w_AreaTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return AreaBegin<st_AreaData>(version, global, local, s_area_tool);
}

int Activate_w_VolumeTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return AreaBegin<st_VolumeData>(version, global, local, s_volume_tool);
}

void DoneArea(void* inst) {
    AreaDone<st_AreaData>(inst);
}
void DoneVolume(void* inst) {
    AreaDone<st_VolumeData>(inst);
}

void DrawArea(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    static_cast<st_AreaData*>(inst)->codes.dirty = 0;
}
void DrawVolume(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    static_cast<st_VolumeData*>(inst)->codes.dirty = 0;
}

int DownArea(void* inst, st_LWToolEvent* ev) {
    return AreaDown(*static_cast<st_AreaData*>(inst), ev);
}
int DownVolume(void* inst, st_LWToolEvent* ev) {
    return AreaDown(*static_cast<st_VolumeData*>(inst), ev);
}

void EventArea(void* inst, int code) {
    AreaEvent(*static_cast<st_AreaData*>(inst), code);
}
void EventVolume(void* inst, int code) {
    AreaEvent(*static_cast<st_VolumeData*>(inst), code);
}

char const* BuildArea(void* inst, st_MeshEditOp* op) {
    return AreaBuild(*static_cast<st_AreaData*>(inst), op, c_area_kind,
                     ServerPrimLegInt(MeasureLeg::c_area_mode, 1) == 1);
}
char const* BuildVolume(void* inst, st_MeshEditOp* op) {
    return AreaBuild(*static_cast<st_VolumeData*>(inst), op, c_volume_kind, true);
}

void EndArea(void* inst, int /*keep*/) {
    AreaEnd(*static_cast<st_AreaData*>(inst));
}
void EndVolume(void* inst, int /*keep*/) {
    AreaEnd(*static_cast<st_VolumeData*>(inst));
}
