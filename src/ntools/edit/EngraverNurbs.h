#pragma once

// EngraverNurbs<T>: the edit operation that sweeps a one-dimensional profile across strips of
// quads. A selected quad takes part when two of its opposite edges are selected; the quads that
// take part are grown into rectangular groups across their shared edges, a group's ground side
// is chosen (by the selected edges, else by the ground axis), every cross-section line of the
// group (a loft curve: the quad edges from the ground side to the opposite side) gets the
// profile laid across it, each profile point displaced along the mean normal of the quads
// beside the edge, and neighbouring cross-sections are joined by quads. Open strips are closed
// by cap polygons when the profile lies on one side of the surface. The engraved quads are
// replaced; a selected quad that takes no part, or a group that makes nothing, stays.
//
// The lofting records: EngrQuad<T> (one quad that takes part: its edge table, group, the edge on
// each group side and the neighbour across it), EngrQrid<T> (one group: its grid, ground side and
// loft curves), EngrLoftCur<T> (one cross-section line with the profile laid on it) and
// EngrLoftSeg<T> (ntools/edit/EngrLoftSeg.h: one quad edge of a cross-section with its displacement
// directions).
//
// EngraverOpt: "SelRot90" (quarter turns of a group's first quad when not aligned, modulo 4),
// "SelAlign" (orient by the ground axis), "GroundPAxis" (0 to 5, +X +Y +Z -X -Y -Z, modulo 8),
// "CapEnds", "Shape" (the profile's options; the lofting reads those the profile links).
// Both moduli take a non-negative remainder.
//
// Calling thread only. Registered as "ENGRNURBD" / "ENGRNURBF" below the edge-topology
// operation; streams as its output model; records no regression case.
//
// Instanced for double and float (compiled once in EngraverNurbs.cpp).

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/GridBorder.h"
#include "base/ObjectArray.h"
#include "base/SMaster.h"
#include "cell/HCell.h"
#include "ntools/edit/EngrLoftSeg.h"
#include "ntools/edit/EtpNurbs.h"
#include "options/OptSetTags.h"

class NewPntCnt;
template <class T>
class Shape1dNurbs;

class EngraverOpt : public HCell {
    CELL_IDENTITY(HCell, "EngraverOpt")
    static EngraverOpt* Create() { return new EngraverOpt(); }

    enum e_Tag : int { e_SelRot90 = 0, e_SelAlign, e_GroundPAxis, e_CapEnds, e_Shape, c_tagCount };

    EngraverOpt();
    ~EngraverOpt() override;

    double DataVer() const override { return 2020.0; }
    void AllocTags() override;
    // Resets the tags from the last to the first; "Shape" through its own resets.
    void DefaultTags() override;

    static OptTagTable const& Table();
};

// The four corner records of a group (quad record indexes of corners 0 to 3).
struct EngrCorn4 {
    unsigned c[4] = {0, 0, 0, 0};
};

template <class T>
class EngrQuad {
public:
    Element<T> const* m_elem;
    DynamicArray<ShaEtpI> m_etps; // the element's edge table, four entries in its edge order
    int m_grp = -1;
    EdgTopo m_side[4]; // per group side, the element edge on it
    int m_nb[4] = {-1, -1, -1, -1};

    EngrQuad(Element<T> const& elem, DynamicArray<ShaEtpI> const& etps);
    virtual ~EngrQuad() = default;

    // Whether element edge k is selected.
    bool IsSel(int k) const { return k >= 0 && k < m_etps.Length() && m_etps[k].m_aux1 == 1; }
    // The edge on group side s with an orientation.
    SurfEtp SideEtp(int s, e_CwAcw orient) const;
    // Puts the quad into group grp with edge on side `side`, the next edges anticlockwise on the
    // next sides.
    void AllocGrpSEtp(unsigned grp, EdgTopo const& edge, e_AcwEdg4 side);
    // Grows a group from the quad of element `start` (its edge 0 on side `rot`); the corners.
    static EngrCorn4 AllocGrpSEtp(Container<EngrQuad>& quads, Container<Element<T>> const& elems,
                                  DynamicArray<int> const& map, unsigned grp, unsigned start,
                                  e_AcwEdg4 rot);
    // The votes for the direction and the ground side (-1: no vote).
    int CalcSelEdgUv() const;
    int CalcPAxisEdgUv(Vec3<T> const& axis) const;
    int CalcEdgUvOrient(int uv, Vec3<T> const& axis) const;
};

template <class T>
class EngrLoftCur {
public:
    Container<EngrLoftSeg<T>> m_segs; // from the ground side inwards
    ObjectArray<PntPos<T>> m_poly;    // one entry per profile point

    virtual ~EngrLoftCur() = default;

    // Makes the displacement directions agree where two segments meet.
    void UnifySegCornNormals();
    // Lays the profile across the curve, every entry a new point from cnt; false for an invalid
    // profile.
    bool AllocPolyLine(NewPntCnt& cnt, Shape1dNurbs<T> const& prof);
    // The outline of a cap at this curve; false unless it holds more than two entries.
    bool CalcCapPolyLine(ObjectArray<PntPos<T>>& out, bool closedProfile) const;
};

template <class T>
class EngrQrid {
public:
    Container<EngrQuad<T>>& m_quads;
    Shape1dNurbs<T> const& m_prof;
    int m_axis; // e_PAxis 0 to 5, -1 none
    DynamicGrid<unsigned> m_grid;
    int m_dir = -1;    // 0 U, 1 V
    int m_before = -1; // (ground + 3) mod 4
    int m_after = -1;  // (ground + 1) mod 4
    int m_ground = -1;
    bool m_closed = false;
    Container<EngrLoftCur<T>> m_curs;

    EngrQrid(NewPntCnt& cnt, Shape1dNurbs<T> const& prof, Container<EngrQuad<T>>& quads,
             EngrCorn4 const& corners, int axis);
    virtual ~EngrQrid() = default;

    // The most elements CalcLoftSur appends.
    int CalcLoftSurCnt() const;
    // Appends the loft quads and caps; the number appended.
    int CalcLoftSur(Points<T> const& points, Container<Element<T>>& out, bool caps,
                    unsigned reserve) const;
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const;

private:
    bool AllocGrid(EngrCorn4 const& corners);
    void AllocLoftSides();
    void AllocLoftCur(NewPntCnt& cnt);
    // Whether the profile lies on one side of depth 0 (caps possible).
    bool IsOneSided() const;
};

template <class T>
struct EngraverNurbsName;
template <>
struct EngraverNurbsName<double> {
    static constexpr char const* c_name = "ENGRNURBD";
};
template <>
struct EngraverNurbsName<float> {
    static constexpr char const* c_name = "ENGRNURBF";
};

template <class T>
class EngraverNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, EngraverNurbsName<T>::c_name)

    SSlave<Shape1dNurbs<T> const> m_prof;
    SSlave<EngraverOpt const> m_opt;
    Container<EngrQuad<T>> m_quads;
    Container<EngrQrid<T>> m_grps;

    EngraverNurbs() = default;
    ~EngraverNurbs() override;

    static Cell* Create() { return new EngraverNurbs(); }

    // A profile of this real type or an option set; anything else goes to the base. Always
    // an empty result.
    SSlave<Cell> Processing(Cell const& message) override;
    // The engraving (above), with the default options when none are linked; nothing without a
    // profile or an input. Appends: run once.
    void Alloc() override;
    // The direction of every group.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

    void AllocRows();
};

void RegisterEngraverNurbsCells();

extern template class EngraverNurbs<double>;
extern template class EngraverNurbs<float>;
