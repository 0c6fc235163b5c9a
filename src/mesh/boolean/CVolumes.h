#pragma once

// CVolumes: the polygon objects a new object is combined with, each a cut-edge object with a
// bounding-box tree over its polygons, and per object whether it is a closed volume. Filled
// from the host mesh (its face polygons split into groups linked by shared points) or object
// by object from polygon sets. Answers whether a point lies inside an object by the parity of
// the crossings of a ray out of the object's box.

#include "base/BBtree.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "mesh/boolean/CutEdgLeg.h"

template <class T>
class BBox;
template <class T>
class CSys;
class Elements;
class Pol;
class Polys;

class CVolumes {
public:
    DynamicArray<bool> isVolume;  // per object; valid after CalculateVolumes_bool, or for
                                  // one object after ObjVolume
    Container<CutEdgLeg> objects; // owned
    Container<BBtree<Pol>> trees; // owned; tree i over object i's polygons

    // An empty set; filled from the host at once when either flag is set.
    CVolumes(Elements& e, bool fill, bool fillToo);
    CVolumes(CVolumes const&) = delete;
    CVolumes& operator=(CVolumes const&) = delete;
    ~CVolumes();

    // Appends one object per group of host face polygons linked by shared points (faces of more
    // than two points; only selected ones when selectedOnly). UVs are read when readUv.
    void AllocVolumesUV(Elements& e, bool readUv, bool unused1, bool unused2, bool selectedOnly);
    // One group: from start, every element reached through shared points and not done.
    static void AddVolPolRecursion(DynamicArray<bool>& done, DynamicArray<int>& elems,
                                   DynamicArray<int>& pointMap, DynamicArray<int>& points,
                                   Elements const& e, int start);
    // Appends a copy of polys (points as new when asNew; from cs to world when given).
    void AddObject(Polys const& polys, bool asNew, int step, CSys<double>* cs);
    // Appends obj, taking ownership.
    void MoveObject(CutEdgLeg* obj, int step);
    // Empties this set and adds a copy of every object of other.
    void Copy(CVolumes const& other, bool asNew);
    void FreeVolumes();
    // Removes every object that holds cut edges, with its tree and flag.
    void FreeVolumesWithCuts();
    // Builds tree i again over object i's current polygons.
    void RefreshBB(int i);
    // The union of the trees' boxes; an empty set gives the inverted box.
    void CalcBox(BBox<double>& out) const;
    // Whether each object is closed; recomputed only when the object count changed.
    void CalculateVolumes_bool();
    bool IsObjVolume(int i) const { return i >= 0 && i < isVolume.Length() && isVolume[i]; }
    // Whether object i is closed, tested the first time it is asked for since the object count
    // last changed: a boolean tests only the objects its tool reaches, once.
    bool ObjVolume(int i);
    // Whether p lies inside object i: odd number of distinct crossings of the segment from p to
    // a point beyond the object's box.
    bool CalcPointInside(int i, Vec3<double> const& p, double tol) const;
    // The first polygon (objects, then polygons, in index order) with this element id.
    bool LocateElemPol(int& obj, int& pol, int elemId) const;

private:
    DynamicArray<bool> m_volumeKnown; // per object: isVolume holds its answer

    void AppendTree(int step);
    // Sizes isVolume and m_volumeKnown to the object count, forgetting every answer, when the
    // count changed.
    void FitVolumeFlags();
};
