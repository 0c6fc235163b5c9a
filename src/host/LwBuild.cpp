#include "host/LwBuild.h"

#include "host/LwResultCheck.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// One removal asked for, in the order asked: a view removes an element's points before the
// element, and the host may treat the orders differently.
struct LwRemoval {
    bool point;
    void* id;
};

struct LwMovedPoint {
    HostPointId id;
    double from[3];
};

// What the running build has done through op.
struct LwBuildRecord {
    st_MeshEditOp* op = nullptr;
    LwResultCheck check;
    bool changed = false;
    std::vector<HostPointId> addedPnts;
    std::vector<HostPolygonId> addedPols;
    // The points of the polygons added, so that a removed point they use is kept. They matter
    // only to a build that removes points, and a polygon's points can be large (a mark over a
    // million corners): they are gathered from the first point removal on, those of the
    // polygons added before it described by the host then (from the start when it describes
    // none).
    bool polPntsKept = false;
    std::vector<HostPointId> addedPolPnts;
    std::vector<LwMovedPoint> moved;
    std::vector<LwRemoval> removals;
    LwSurfaceReach surfaces;        // the NURBS surface polygons written
    std::vector<void const*> views; // the host mesh views that wrote
    void const* lastView = nullptr; // the writer last seen, one of views
    // Who ends the build: the frame (begun by Begin), the view whose own bracket began it
    // (ViewBegin; depth counts its brackets still open), or neither: whoever closes the edit.
    bool framed = false;
    void const* owner = nullptr;
    int depth = 0;

    void Clear() {
        op = nullptr;
        check.Reset();
        changed = false;
        polPntsKept = false;
        addedPnts.clear();
        addedPols.clear();
        addedPolPnts.clear();
        moved.clear();
        removals.clear();
        surfaces = LwSurfaceReach{};
        views.clear();
        lastView = nullptr;
        framed = false;
        owner = nullptr;
        depth = 0;
    }
};

LwBuildRecord s_build;

bool HasEdit(st_MeshEditOp const* op) {
    return op != nullptr && op->editState != nullptr;
}

// The running build is dropped unended. One that wrote or asked for removals leaves its writes
// in the host unjudged and loses its removals: a fault of the code that began it (a bracket left
// open, a view gone or an operation changed before the end), never of the user's input. Told on
// the standard error, and fatal where assertions are on, so that every test finds it.
[[gnu::cold, gnu::noinline]] void ReportDropped(char const* how) {
    std::fprintf(stderr,
                 "LwBuild: a build that wrote or asked for removals was dropped unended (%s): its "
                 "removals are lost and its result was never judged\n",
                 how);
    assert(!"a build that wrote or asked for removals was dropped unended");
}

void Drop(char const* how) {
    if (s_build.changed) ReportDropped(how);
    s_build.Clear();
}

// A build through op begins.
void Restart(st_MeshEditOp* op) {
    if (s_build.op != nullptr) Drop("another build began");
    s_build.Clear();
    s_build.op = op;
    s_build.polPntsKept = op != nullptr && op->describePolygon == nullptr;
}

// Through's rarer part: a build through another operation begins, or another view writes.
[[gnu::noinline]] void Rethrough(st_MeshEditOp* op, void const* view) {
    if (s_build.op != op) Restart(op);
    if (view != nullptr && view != s_build.lastView) {
        if (std::find(s_build.views.begin(), s_build.views.end(), view) == s_build.views.end())
            s_build.views.push_back(view);
        s_build.lastView = view;
    }
}

// The record of the build through op, begun anew when the running one is another operation's;
// view is one of the writers. Every write passes here, so the common case (the same operation
// and writer as the last write) costs two comparisons.
inline LwBuildRecord& Through(st_MeshEditOp* op, void const* view) {
    if (s_build.op != op || (view != nullptr && view != s_build.lastView)) [[unlikely]]
        Rethrough(op, view);
    return s_build;
}

[[gnu::always_inline]] inline HostPolygonId Added(st_MeshEditOp* op, HostPolygonId pol, int count,
                                                  HostPointId const* points, void const* view) {
    if (pol == nullptr) return pol;
    LwBuildRecord& b = Through(op, view);
    b.changed = true;
    b.addedPols.push_back(pol);
    if (b.polPntsKept) b.addedPolPnts.insert(b.addedPolPnts.end(), points, points + count);
    b.check.AddShape(count);
    return pol;
}

void TakeBack(LwBuildRecord const& b) {
    st_MeshEditOp* op = b.op;
    if (!HasEdit(op)) return;
    HostEditState const st = op->editState;
    if (op->removePolygon)
        for (HostPolygonId pol : b.addedPols) op->removePolygon(st, pol);
    if (op->removePoint)
        for (HostPointId pnt : b.addedPnts) op->removePoint(st, pnt);
    if (op->movePoint)
        for (auto it = b.moved.rbegin(); it != b.moved.rend(); ++it)
            op->movePoint(st, it->id, it->from);
}

// The first point removal of a build: the points of the polygons it added so far are gathered
// from the host, and those of the polygons it adds from here on as they are added.
void KeepPolPnts(LwBuildRecord& b) {
    if (b.polPntsKept) return;
    b.polPntsKept = true;
    st_MeshEditOp* op = b.op;
    if (op->describePolygon == nullptr) return; // kept from the start then (Restart)
    for (HostPolygonId pol : b.addedPols)
        if (st_EDPolygonInfo const* info = op->describePolygon(op->editState, pol))
            if (info->pointIds != nullptr && info->pointCount > 0)
                b.addedPolPnts.insert(b.addedPolPnts.end(), info->pointIds,
                                      info->pointIds + info->pointCount);
}

// The points a build asked to go, each marked when a polygon it added uses it. Handles are
// compared by value only. Those of a host mostly lie close together (an arena's slots, indexes):
// a handle less the least one, shifted by the power of two that all the differences share, is
// then a place in a table of one mark per possible handle of their span, and each corner of
// every polygon added costs one look into a table that stays in the caches (a million fixed
// faces have four million corners to look up). Handles spread over more than a few times their
// count are sorted and searched instead.
class LwGonePoints {
public:
    explicit LwGonePoints(std::vector<LwRemoval> const& removals) {
        std::uintptr_t lo = UINTPTR_MAX, hi = 0;
        std::size_t n = 0;
        for (LwRemoval const& r : removals)
            if (r.point) {
                std::uintptr_t const v = Value(r.id);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                ++n;
            }
        if (n == 0) return;
        std::uintptr_t common = 0;
        for (LwRemoval const& r : removals)
            if (r.point) common |= Value(r.id) - lo;
        m_lo = lo;
        m_reach = hi - lo;
        m_shift = common == 0 ? 0 : std::countr_zero(common);
        m_mask = (std::uintptr_t(1) << m_shift) - 1;
        std::uintptr_t const span = (m_reach >> m_shift) + 1;
        m_dense = span <= 4 * std::uintptr_t(n) + 1024;
        if (m_dense) {
            m_marks.assign(std::size_t(span), c_kept);
            for (LwRemoval const& r : removals)
                if (r.point) m_marks[Place(Value(r.id))] = c_gone;
            return;
        }
        m_sorted.reserve(n);
        for (LwRemoval const& r : removals)
            if (r.point) m_sorted.push_back(Value(r.id));
        std::sort(m_sorted.begin(), m_sorted.end());
        m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end()), m_sorted.end());
        m_marks.assign(m_sorted.size(), c_gone);
    }

    // A polygon added uses the point.
    void Use(HostPointId id) {
        std::size_t const k = Find(Value(id));
        if (k < m_marks.size() && m_marks[k] == c_gone) m_marks[k] = c_used;
    }
    // Whether a point asked to go is used by a polygon added.
    bool Used(void* id) const {
        std::size_t const k = Find(Value(id));
        return k < m_marks.size() && m_marks[k] == c_used;
    }
    bool Empty() const { return m_marks.empty(); }

private:
    static constexpr unsigned char c_kept = 0, c_gone = 1, c_used = 2;

    static std::uintptr_t Value(void const* id) { return reinterpret_cast<std::uintptr_t>(id); }
    std::size_t Place(std::uintptr_t v) const { return std::size_t((v - m_lo) >> m_shift); }
    // The mark of a handle; past the marks for a handle that cannot be one asked to go.
    std::size_t Find(std::uintptr_t v) const {
        std::uintptr_t const d = v - m_lo; // wraps past m_reach below the least handle
        if (d > m_reach || (d & m_mask) != 0) return m_marks.size();
        if (m_dense) return Place(v);
        auto const it = std::lower_bound(m_sorted.begin(), m_sorted.end(), v);
        return it != m_sorted.end() && *it == v ? std::size_t(it - m_sorted.begin())
                                                : m_marks.size();
    }

    std::uintptr_t m_lo = 0, m_reach = 0, m_mask = 0;
    int m_shift = 0;
    bool m_dense = true;
    std::vector<unsigned char> m_marks; // by place (dense) or by sorted handle
    std::vector<std::uintptr_t> m_sorted;
};

void CarryOutRemovals(LwBuildRecord const& b) {
    st_MeshEditOp* op = b.op;
    if (!HasEdit(op) || b.removals.empty()) return;
    HostEditState const st = op->editState;
    LwGonePoints gone(b.removals);
    if (!gone.Empty())
        for (HostPointId id : b.addedPolPnts) gone.Use(id);
    for (LwRemoval const& r : b.removals) {
        if (r.point) {
            if (op->removePoint && !gone.Used(r.id))
                op->removePoint(st, static_cast<HostPointId>(r.id));
        } else if (op->removePolygon) {
            op->removePolygon(st, static_cast<HostPolygonId>(r.id));
        }
    }
}

} // namespace

void LwBuild::Begin(st_MeshEditOp* op) {
    Restart(op);
    s_build.framed = op != nullptr;
}

void LwBuild::ViewBegin(st_MeshEditOp* op, void const* view) {
    if (!HasEdit(op) || view == nullptr) return;
    if (s_build.op == op) {
        if (s_build.owner == view) {
            ++s_build.depth;
            return;
        }
        // The frame's build or another view's own: the view writes into it, and its end is theirs.
        if (s_build.framed || s_build.owner != nullptr) return;
        // Written through op outside any bracket so far: the view's bracket ends it.
    }
    LwBuildRecord& b = Through(op, view);
    b.owner = view;
    b.depth = 1;
}

char const* LwBuild::ViewEnd(void const* view, bool* wrote) {
    if (wrote) *wrote = false;
    if (view == nullptr || s_build.op == nullptr || s_build.owner != view) return nullptr;
    if (--s_build.depth > 0) return nullptr;
    return End(wrote);
}

HostPointId LwBuild::NewPoint(st_MeshEditOp* op, Vec3<double> const& at, void const* view) {
    if (!HasEdit(op) || !op->newPoint) return nullptr;
    double const p[3] = {at.x, at.y, at.z};
    HostPointId id = op->newPoint(op->editState, p);
    if (id == nullptr) return id;
    LwBuildRecord& b = Through(op, view);
    b.changed = true;
    b.addedPnts.push_back(id);
    b.check.Add(at);
    return id;
}

HostPolygonId LwBuild::NewFace(st_MeshEditOp* op, char const* surface, int count,
                               HostPointId const* points, void const* view) {
    if (!HasEdit(op) || !op->newFace) return nullptr;
    return Added(op, op->newFace(op->editState, surface, count, points), count, points, view);
}

HostPolygonId LwBuild::NewCurve(st_MeshEditOp* op, char const* surface, int count,
                                HostPointId const* points, int flags, void const* view) {
    if (!HasEdit(op) || !op->newCurve) return nullptr;
    return Added(op, op->newCurve(op->editState, surface, count, points, flags), count, points,
                 view);
}

HostPolygonId LwBuild::NewPolygon(st_MeshEditOp* op, HostId type, HostPolygonId templatePolygon,
                                  char const* surface, int count, HostPointId const* points,
                                  void const* view) {
    if (!HasEdit(op) || !op->newPolygon) return nullptr;
    return Added(op, op->newPolygon(op->editState, type, templatePolygon, surface, count, points),
                 count, points, view);
}

HostPolygonId LwBuild::NewCopy(st_MeshEditOp* op, HostId type, HostPolygonId templatePolygon,
                               int count, HostPointId const* points, void const* view) {
    if (!HasEdit(op)) return nullptr;
    LwBuildRecord& b = Through(op, view);
    b.check.AddUnknown();
    if (!op->newPolygon) return nullptr;
    return Added(op, op->newPolygon(op->editState, type, templatePolygon, nullptr, count, points),
                 count, points, view);
}

bool LwBuild::MovePoint(st_MeshEditOp* op, HostPointId id, Vec3<double> const& to,
                        void const* view) {
    if (!HasEdit(op) || !op->movePoint) return false;
    st_EDPointInfo const* was = op->describePoint ? op->describePoint(op->editState, id) : nullptr;
    LwMovedPoint from{id, {0, 0, 0}};
    if (was != nullptr)
        for (int k = 0; k < 3; ++k) from.from[k] = was->position[k];
    double const p[3] = {to.x, to.y, to.z};
    if (op->movePoint(op->editState, id, p) != VH_OK) return false;
    LwBuildRecord& b = Through(op, view);
    b.changed = true;
    // A point whose place the host does not tell cannot be put back; its new place is judged all
    // the same.
    if (was != nullptr) b.moved.push_back(from);
    b.check.Add(to);
    return true;
}

void LwBuild::Keeps(st_MeshEditOp* op, Vec3<double> const& at, void const* view) {
    if (HasEdit(op)) Through(op, view).check.Add(at);
}

void LwBuild::Surface(st_MeshEditOp* op, LwSurfaceReach const& one) {
    if (HasEdit(op) && s_build.op == op) s_build.surfaces.Add(one);
}

LwSurfaceReach const& LwBuild::Surfaces() {
    return s_build.surfaces;
}

void LwBuild::RemovePoint(st_MeshEditOp* op, HostPointId id, void const* view) {
    if (!HasEdit(op) || id == nullptr) return;
    LwBuildRecord& b = Through(op, view);
    b.changed = true;
    KeepPolPnts(b);
    b.removals.push_back({true, id});
}

void LwBuild::RemovePolygon(st_MeshEditOp* op, HostPolygonId id, void const* view) {
    if (!HasEdit(op) || id == nullptr) return;
    LwBuildRecord& b = Through(op, view);
    b.changed = true;
    b.removals.push_back({false, id});
}

char const* LwBuild::End(bool* wrote) {
    if (wrote) *wrote = s_build.changed;
    if (s_build.op == nullptr) return nullptr;
    char const* why = s_build.check.Fault();
    if (why != nullptr)
        TakeBack(s_build);
    else
        CarryOutRemovals(s_build);
    s_build.Clear();
    return why;
}

void LwBuild::Forget(void const* view) {
    // The frame, or the view whose bracket began the build, ends it whichever other views wrote
    // into it and went before its end (the local ones made for one build).
    if (s_build.op == nullptr || s_build.framed) return;
    bool const ended =
        s_build.owner != nullptr
            ? s_build.owner == view
            : std::find(s_build.views.begin(), s_build.views.end(), view) != s_build.views.end();
    if (ended) Drop("the view that wrote into it went");
}
