#pragma once

// ProfileNurbs<T>: the edit operation that sweeps a two-dimensional profile along rail curves.
// The rails are the curves of the input model (or, with an edge selection, curves along the
// selected edges, one per shared edge), joined end to end. The profile's closed regions become
// trimmed flat surfaces and its open chains curves; a copy of each is placed at every frame of
// a rail (BaseCurve<T>::CalcRailCSys), scaled and turned from "ScaleStart" / "AngleStart" at the
// rail's start to "ScaleEnd" / "AngleEnd" at its end (open rails; a closed rail keeps the start
// values), and consecutive copies are joined edge by edge by quads wherever the profile edge is
// a straight two-point segment. On an open rail with "CapEnds", the first and last copies of
// every region close the solid, the start cap facing out of the rail's start and the end cap
// along its end tangent. Nothing of the input is replaced: a commit only adds the sweep.
//
// The profile model's loop finder is made on first use and kept with the profile, so sweeps
// that share one profile must not run at the same time. Calling thread only.
//
// ProfileOpt: the option set of the sweep (data version 2020): "RailDiv" (parts per rail
// segment, 0 chooses by the turn; at most c_max_rail_div), "RailAlign" (1 turns the frames to
// the ground), "GroundAxis" (an axis 0 to 5, +X +Y +Z -X -Y -Z, taken modulo 8 with a
// non-negative remainder), "CapEnds", "Shape" (the profile's options, not read here),
// "ScaleStart", "ScaleEnd", "AngleStart", "AngleEnd" (radians, anticlockwise about the
// profile's Z axis).
//
// Registered as "PROFNURBD" / "PROFNURBF" below the edge-topology operation; data version 2020;
// streams as its output model.
//
// Instanced for double and float (compiled once in ProfileNurbs.cpp).

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "ntools/edit/EtpNurbs.h"
#include "options/OptSetTags.h"

class JoinOpt;
class NewPntCnt;
class VaultObj;
template <class T>
class BaseCurve;
template <class T>
class FlatSurface;
template <class T>
class JoinNurbs;
template <class T>
class Shape2dNurbs;

class ProfileOpt : public HCell {
    CELL_IDENTITY(HCell, "ProfileOpt")
    static ProfileOpt* Create() { return new ProfileOpt(); }

    enum e_Tag : int {
        e_RailDiv = 0,
        e_RailAlign,
        e_GroundAxis,
        e_CapEnds,
        e_Shape,
        e_ScaleStart,
        e_ScaleEnd,
        e_AngleStart,
        e_AngleEnd,
        c_tagCount
    };
    // The most parts a rail segment is divided into; a larger count is clamped (every part is
    // a frame and a ring of quads).
    static constexpr int c_max_rail_div = 1024;

    ProfileOpt();
    ~ProfileOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first; "Shape" through its own resets.
    void DefaultTags() override;

    static OptTagTable const& Table();
};

template <class T>
struct ProfileNurbsName;
template <>
struct ProfileNurbsName<double> {
    static constexpr char const* c_name = "PROFNURBD";
};
template <>
struct ProfileNurbsName<float> {
    static constexpr char const* c_name = "PROFNURBF";
};

template <class T>
class ProfileNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, ProfileNurbsName<T>::c_name)

    SSlave<Shape2dNurbs<T> const> m_prof;      // the profile
    SSlave<ProfileOpt const> m_opt;            // the options
    Container<DynamicArray<CSys<T>>> m_frames; // per rail visited, its frames
    DynamicArray<bool> m_closed;               // per rail visited, whether it is closed
    SObject<Nurbs<T>> m_rails;                 // curves along the selected edges; empty: none
    SObject<JoinOpt> m_join_opt;               // the options of the rail join
    SObject<JoinNurbs<T>> m_join;              // the rail join; its output holds the rails

    // Out of line: the join's members are only declared here.
    ProfileNurbs();
    ~ProfileNurbs() override;

    static Cell* Create() { return new ProfileNurbs(); }

    // A profile of this real type or an option set becomes the profile or the options;
    // anything else goes to the base (edge selections and the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // The sweep (above); nothing without a profile, options and an input. Appends: run once.
    void Alloc() override;
    // The rails as lines through their frame origins.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    // The tolerance, the class key, the options, the edge selection, the input and the output
    // (the profile is not recorded).
    VaultObj* Vault() const override;

    // The model whose curves are the rails before joining: the input without a selection, else
    // curves along the selected edges (one per shared edge).
    Nurbs<T> const& AllocRails();
    // Joins the rails' curves end to end; the joined model.
    Nurbs<T> const& AllocJoinRails(Nurbs<T> const& rails);
    // Sweeps profile element prof along one rail of frames with cumulative distances dist,
    // into the output; placed receives the placed copies (emptied first).
    template <class E>
    void AllocLoft(NewPntCnt& cnt, Container<E>& placed, DynamicArray<CSys<T>> const& frames,
                   BaseCurve<T> const& rail, DynamicArray<T> const& dist, E const& prof);
};

void RegisterProfileNurbsCells();

extern template class ProfileNurbs<double>;
extern template class ProfileNurbs<float>;
