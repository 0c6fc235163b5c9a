/*
 * Builds and keeps a list of polygon objects with a bounding-box tree and a lazily computed closed
 * flag for each, and answers point and element queries on them. Index i means the same object in
 * objects, trees and, once sized, the flag arrays, so whatever adds or removes an object has to
 * treat them alike. Objects come from flooding the host mesh over shared points, from copies, or
 * by handing one over. The box and inside queries read the trees, so a change to an object's
 * polygons must be followed by RefreshBB.
 */
#include "mesh/boolean/CVolumes.h"

#include "base/BBox.h"
#include "base/ContainerAlgo.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <cmath>
#include <limits>

namespace {

// Puts item at the end of the container through its raw fields; the item array is assigned back
// because the call may return another one. A step below 1 is raised to 1.
template <class T>
void Append(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

} // namespace

CVolumes::CVolumes(Elements& e, bool fill, bool fillToo) {
    // Either flag gives the same fill: all usable faces, selected or not, and no UVs.
    if (fill || fillToo) AllocVolumesUV(e, false, false, false, false);
}

CVolumes::~CVolumes() {
    trees.Reset();
    objects.Reset();
}

// Builds the tree of the last object, so it has to be called right after each append to objects;
// otherwise tree i no longer belongs to object i.
void CVolumes::AppendTree(int step) {
    Append(trees, new BBtree<Pol>(objects[objects.Length() - 1]->m_pols), step);
}

// Floods with a stack of its own instead of calling itself, so a large mesh does not use up the
// call stack. Elements the caller marked done beforehand are neither taken nor passed through.
void CVolumes::AddVolPolRecursion(DynamicArray<bool>& done, DynamicArray<int>& elems,
                                  DynamicArray<int>& pointMap, DynamicArray<int>& points,
                                  Elements const& e, int start) {
    int const nElem = e.ElemCount();
    if (start < 0 || start >= nElem) return;
    DynamicArray<int> stack;
    stack.Add(start, 16);
    // Every element is appended once (marked done), and pushes only elements not done, so the
    // stack sees each element at most once per neighbour point: the flood ends.
    while (stack.Length() > 0) {
        int const el = stack[stack.Length() - 1];
        stack.DeleteFast(stack.Length() - 1);
        if (el < 0 || el >= nElem || done[el]) continue;
        elems.Add(el, 16);
        done[el] = true;
        DynamicArray<int> const* pts = e.m_elemPnts[el];
        if (pts == nullptr) continue;
        for (int k = 0; k < pts->Length(); ++k) {
            int const q = (*pts)[k];
            if (q < 0 || q >= pointMap.Length()) continue;
            // Gives each point its index within the group when it is first met. If the first
            // points met are 7, 3, 7, then points becomes 7, 3 and pointMap[7] = 0, pointMap[3] =
            // 1.
            if (pointMap[q] == -1) {
                pointMap[q] = points.Length();
                points.Add(q, 16);
            }
        }
        for (int k = 0; k < pts->Length(); ++k) {
            int const q = (*pts)[k];
            if (q < 0 || q >= e.m_pntElems.Length() || e.m_pntElems[q] == nullptr) continue;
            DynamicArray<int> const& users = *e.m_pntElems[q];
            for (int u = 0; u < users.Length(); ++u)
                if (users[u] >= 0 && users[u] < nElem && !done[users[u]]) stack.Add(users[u], 16);
        }
    }
}

void CVolumes::AllocVolumesUV(Elements& e, bool readUv, bool, bool, bool selectedOnly) {
    int const nElem = e.ElemCount();
    if (nElem == 0) return;
    DynamicArray<bool> done;
    for (int k = 0; k < nElem; ++k) done.Add(false, nElem);
    DynamicArray<int> pointMap;
    // One map serves all groups without being cleared: two usable faces that share a point land in
    // the same group, so a later group does not meet a point already numbered.
    for (int k = 0; k < e.InPntCount(); ++k) pointMap.Add(-1, e.InPntCount());
    // Marking unusable elements done keeps them from starting a group and from linking two others.
    // With selectedOnly, two selected faces joined only through an unselected one become separate
    // objects.
    for (int k = 0; k < nElem; ++k) {
        DynamicArray<int> const* pts = e.m_elemPnts[k];
        if (!e.IsFace(k) || pts == nullptr || pts->Length() <= 2) done[k] = true;
        if (selectedOnly && !e.IsElemSel(k)) done[k] = true;
    }
    DynamicArray<int> elems;
    DynamicArray<int> points;
    for (int k = 0; k < nElem; ++k) {
        if (done[k]) continue;
        elems.Reset();
        points.Reset();
        AddVolPolRecursion(done, elems, pointMap, points, e, k);
        auto* obj = new CutEdgLeg(e);
        // Points go in first, in the order of their group index, because the polygons below are
        // built on m_pnts with those indices.
        for (int p = 0; p < points.Length(); ++p)
            obj->m_pnts.AddElemPoint(e.m_inPnts[points[p]], points[p], points.Length());
        DynamicArray<int> corners;
        for (int b = 0; b < elems.Length(); ++b) {
            DynamicArray<int> const& hp = *e.m_elemPnts[elems[b]];
            corners.Reset();
            for (int c = 0; c < hp.Length(); ++c) corners.Add(pointMap[hp[c]], hp.Length());
            auto* pol = new Pol(obj->m_pnts, corners.m_buffer, corners.Length());
            pol->SetElemSketchMat(elems[b], e.SketchColor(elems[b]), -1, -1);
            Append(obj->m_pols, pol, elems.Length());
        }
        // Sizes the cut tables from the final point and polygon counts, so it must come after both
        // loops.
        obj->ReAllocEdgesMem();
        for (int p = 0; p < obj->m_pols.Length(); ++p)
            if (obj->m_pols[p] != nullptr) obj->m_pols[p]->Alloc2d();
        obj->m_polTopo.AllocPntPolI();
        obj->m_surfTopo.AllocPntSurfI();
        if (readUv) e.ReadUv(*obj);
        Append(objects, obj, nElem);
        AppendTree(nElem);
    }
}

void CVolumes::AddObject(Polys const& polys, bool asNew, int step, CSys<double>* cs) {
    Append(objects, new CutEdgLeg(polys, asNew, cs), step);
    AppendTree(step);
}

void CVolumes::MoveObject(CutEdgLeg* obj, int step) {
    if (obj == nullptr) return;
    Append(objects, obj, step);
    AppendTree(step);
}

void CVolumes::Copy(CVolumes const& other, bool asNew) {
    // Without this test a copy onto itself would empty its own source.
    if (&other == this) return;
    FreeVolumes();
    // Null objects are skipped, so indices after one differ from those in other.
    for (int k = 0; k < other.objects.Length(); ++k)
        if (other.objects[k] != nullptr)
            AddObject(*other.objects[k], asNew, other.objects.Length(), nullptr);
}

// The flags must go with the objects: FitVolumeFlags compares only counts, so a refill to the same
// count would otherwise take over the old answers.
void CVolumes::FreeVolumes() {
    isVolume.Reset();
    m_volumeKnown.Reset();
    trees.Reset();
    objects.Reset();
}

void CVolumes::FreeVolumesWithCuts() {
    // Runs from the end so that whatever a deletion moves into slot k has already been tested.
    for (int k = objects.Length() - 1; k >= 0; --k) {
        CutEdgLeg const* o = objects[k];
        if (o == nullptr || (o->edgStartPnt.Length() == 0 && o->edgEndPnt.Length() == 0)) continue;
        objects.DeleteFast(k);
        if (k < trees.Length()) trees.DeleteFast(k);
        if (isVolume.Length() > 0 && k < isVolume.Length()) {
            isVolume.DeleteFast(k);
            if (k < m_volumeKnown.Length()) m_volumeKnown.DeleteFast(k);
        }
    }
}

void CVolumes::RefreshBB(int i) {
    if (i < 0 || i >= objects.Length() || i >= trees.Length() || objects[i] == nullptr) return;
    trees.Replace(new BBtree<Pol>(objects[i]->m_pols), i);
}

// Starts from an inverted box so that the first tree's box sets both corners. out.valid is true
// even with no trees, so an empty set shows only by min lying above max.
void CVolumes::CalcBox(BBox<double>& out) const {
    double const big = std::numeric_limits<double>::max();
    out.min = Vec3<double>(big, big, big);
    out.max = Vec3<double>(-big, -big, -big);
    out.valid = true;
    for (int k = 0; k < trees.Length(); ++k)
        if (trees[k] != nullptr && trees[k]->box.valid) out.AddBox(trees[k]->box);
}

// Only the count is compared: editing the polygons of an object keeps its earlier answer.
void CVolumes::FitVolumeFlags() {
    int const n = objects.Length();
    if (isVolume.Length() == n && m_volumeKnown.Length() == n) return;
    isVolume.Reset();
    m_volumeKnown.Reset();
    for (int k = 0; k < n; ++k) {
        isVolume.Add(false, n);
        m_volumeKnown.Add(false, n);
    }
}

void CVolumes::CalculateVolumes_bool() {
    FitVolumeFlags();
    for (int k = 0; k < objects.Length(); ++k) ObjVolume(k);
}

bool CVolumes::ObjVolume(int i) {
    FitVolumeFlags();
    if (i < 0 || i >= objects.Length()) return false;
    if (!m_volumeKnown[i]) {
        // A null object counts as closed, while an index out of range gives false above.
        isVolume[i] = objects[i] == nullptr || objects[i]->IsPolVolumeObj();
        m_volumeKnown[i] = true;
    }
    return isVolume[i];
}

namespace {

// Distance from q to the segment, with the foot point clamped to its ends. For a = (0,0,0), b =
// (10,0,0), q = (13,4,0), t is 1.3, clamped to 1, and the result is 5. A segment of zero length
// gives the distance to a.
double DistPntSeg(Vec3<double> const& q, Vec3<double> const& a, Vec3<double> const& b) {
    Vec3<double> const d = b - a;
    double const dd = d.Dot(d);
    double t = dd > 0.0 ? (q - a).Dot(d) / dd : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return (a + d * t).Dist(q);
}

} // namespace

// Odd parity means inside only for a closed object, and closedness is not tested here; ObjVolume
// answers that.
bool CVolumes::CalcPointInside(int i, Vec3<double> const& p, double tol) const {
    if (i < 0 || i >= objects.Length() || i >= trees.Length() || objects[i] == nullptr ||
        trees[i] == nullptr || !trees[i]->box.valid)
        return false;
    BBox<double> const& b = trees[i]->box;
    Vec3<double> const ext = b.max - b.min;
    Container<Pol> const& pols = objects[i]->m_pols;
    // The ray leaves towards a point beyond the box's maximum corner. From the centre of a box
    // that ray runs through the corner, and a crossing at a polygon's corner counts for none
    // of the polygons meeting there; so a ray that passes a polygon corner is given up for one
    // leaving in a skewed direction.
    Vec3<double> const fars[] = {
        b.max + ext * 2.0,
        b.max + Vec3<double>(2.0 * ext.x + 0.37 * ext.y, 2.0 * ext.y + 0.61 * ext.z,
                             2.0 * ext.z + 0.23 * ext.x),
        b.max + Vec3<double>(2.0 * ext.x + 0.71 * ext.z, 2.0 * ext.y + 0.13 * ext.x,
                             2.0 * ext.z + 0.47 * ext.y),
    };
    DynamicArray<int> cand;
    DynamicArray<Vec3<double>> hits;
    // For a box from (0,0,0) to (1,1,1) the targets are (3,3,3), (3.37,3.61,3.23) and
    // (3.71,3.13,3.47). The first ray clear of the candidates' corners decides.
    for (Vec3<double> const& far : fars) {
        cand.Reset();
        trees[i]->CalculateOverlapedAbscissa(cand, p, far, tol);
        bool corner = false;
        for (int c = 0; c < cand.Length() && !corner; ++c) {
            int const k = cand[c];
            if (k < 0 || k >= pols.Length() || pols[k] == nullptr) continue;
            for (int v = 0; v < pols[k]->Length() && !corner; ++v)
                corner = DistPntSeg(pols[k]->Pos(v), p, far) <= tol;
        }
        // The last direction is used even if it passes a corner, so there is always an answer.
        if (corner && &far != &fars[2]) continue;
        hits.Reset();
        for (int c = 0; c < cand.Length(); ++c) {
            int const k = cand[c];
            if (k < 0 || k >= pols.Length() || pols[k] == nullptr) continue;
            Vec3<double> hit;
            if (!pols[k]->intersectPolygonAbscissa(hit, p, far, tol)) continue;
            // A crossing on an edge shared by several polygons counts once.
            bool seen = false;
            // Two triangles that share a diagonal can both report a ray through it. Counted twice,
            // that crossing would turn an inside point into an outside one.
            for (int h = 0; h < hits.Length() && !seen; ++h)
                seen = std::abs(hits[h].x - hit.x) < tol && std::abs(hits[h].y - hit.y) < tol &&
                       std::abs(hits[h].z - hit.z) < tol;
            if (!seen) hits.Add(hit, 8);
        }
        break;
    }
    return hits.Length() % 2 == 1;
}

bool CVolumes::LocateElemPol(int& obj, int& pol, int elemId) const {
    for (int o = 0; o < objects.Length(); ++o) {
        if (objects[o] == nullptr) continue;
        Container<Pol> const& pols = objects[o]->m_pols;
        for (int k = 0; k < pols.Length(); ++k)
            if (pols[k] != nullptr && pols[k]->m_elemI == elemId) {
                obj = o;
                pol = k;
                return true;
            }
    }
    // CRay's edge queries refuse this -1 pair, so a failed search can be passed on to them.
    obj = -1;
    pol = -1;
    return false;
}
