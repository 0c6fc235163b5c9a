#pragma once

// The profile models that the sweeping operations read, and their option sets.
//
// Shape2dNurbs<T>: a two-dimensional profile: closed regions and open chains in the XY plane of
// the profile's own frame, held as the model's elements, with a loop finder made on demand.
// Shape1dNurbs<T>: a one-dimensional profile laid across a strip: points whose x is the position
// across the strip (a fraction of the cross-section) and whose y is the depth, their box and a
// link to the profile's own option set.
//
// The profile models are recognised by their class keys only: the registry makes a plain
// Nurbs<T> for their keys (nothing here builds a profile from its options), so a model made by
// key is never taken for a profile.
//
// Shape2dOpt and Shape1dOpt: the option sets (data version 2020, no legacy tag table); the
// engraver reads "Multiply", "AbsRel", "Offset" and "Scale" of the one-dimensional set, the
// other tags are stored, copied, reset and serialised like every tag.
//
// Calling thread only. The models are instanced for double and float in ShapeNurbs.cpp.

#include "base/BBox.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/Nurbs.h"
#include "geom/loop/SurfLoops.h"
#include "options/OptSetTags.h"

class Shape2dOpt : public HCell {
    CELL_IDENTITY(HCell, "Shape2dOpt")
    static Shape2dOpt* Create() { return new Shape2dOpt(); }

    enum e_Tag : int { e_ShapeDiv = 0, e_Type, e_Size, e_PivotX, e_PivotY, c_tagCount };

    Shape2dOpt();
    ~Shape2dOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags the set does not hold yet, in table order, with their defaults.
    void AllocTags() override;
    // Resets every tag, from the last to the first.
    void DefaultTags() override;

    static OptTagTable const& Table();
};

class Shape1dOpt : public HCell {
    CELL_IDENTITY(HCell, "Shape1dOpt")
    static Shape1dOpt* Create() { return new Shape1dOpt(); }

    enum e_Tag : int {
        e_ShapeDiv = 0,
        e_Prim,
        e_SlopeA,
        e_SlopeB,
        e_Multiply,
        e_InvertOrient,
        e_InvertDepth,
        e_AbsRel,
        e_Offset,
        e_Scale,
        c_tagCount
    };

    Shape1dOpt();
    ~Shape1dOpt() override;

    double DataVer() const override { return 2020.0; }
    void AllocTags() override;
    void DefaultTags() override;

    static OptTagTable const& Table();
};

template <class T>
struct ShapeNurbsKeys;
template <>
struct ShapeNurbsKeys<double> {
    static constexpr unsigned long long c_1d = 0xef5de2b417b0f56dull; // "SHP1DNURBD"
    static constexpr unsigned long long c_2d = 0xe5f8b2f9a1a006eaull; // "SHP2DNURBD"
};
template <>
struct ShapeNurbsKeys<float> {
    static constexpr unsigned long long c_1d = 0x6abc21634464984bull; // "SHP1DNURBF"
    static constexpr unsigned long long c_2d = 0x6019712ef2746bccull; // "SHP2DNURBF"
};

template <class T>
class Shape2dNurbs : public Nurbs<T> {
public:
    static constexpr unsigned long long c_skey = ShapeNurbsKeys<T>::c_2d;
    static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::c_skey; }
    unsigned long long BaseCellSKey() const override { return Nurbs<T>::c_skey; }
    unsigned long long CellSKey() const override { return c_skey; }
    char const* CellName() const override;

    // The profile's own option set, when it links one.
    SSlave<Shape2dOpt> m_opt;
    // The loop finder over the elements; absent until AllocLoops.
    SObject<SurfLoops<T>> m_loops;

    Shape2dNurbs() = default;
    ~Shape2dNurbs() override;

    // Makes the loop finder over the elements as they are now (every edge, the profile's XY
    // plane, even-odd regions, open chains kept as open loops, the single-precision 1e-5) and
    // stores it, replacing one made before; the point topology is built first when the store
    // has none. It is not rebuilt when the elements change.
    void AllocLoops();
};

template <class T>
class Shape1dNurbs : public Nurbs<T> {
public:
    static constexpr unsigned long long c_skey = ShapeNurbsKeys<T>::c_1d;
    static unsigned long long BaseCellSKeyStat() { return Nurbs<T>::c_skey; }
    unsigned long long BaseCellSKey() const override { return Nurbs<T>::c_skey; }
    unsigned long long CellSKey() const override { return c_skey; }
    char const* CellName() const override;

    SSlave<Shape1dOpt> m_opt;          // the profile's own option set
    DynamicArray<Vec3<T>> m_prof_pnts; // x across the strip (a fraction), y the depth
    BBox<T> m_prof_box;                // box of the profile points

    Shape1dNurbs() = default;
    ~Shape1dNurbs() override;

    // The box of the profile points (not valid without points).
    void RefreshProfBox();
};

// The tolerance of the profile's loop finder: 1e-5 as a float, in both instances.
inline constexpr double c_shape_loop_tol = 9.999999747378752e-06;

// Registers the option sets and the profile keys (a plain model's factory under each key).
void RegisterShapeNurbsCells();

extern template class Shape2dNurbs<double>;
extern template class Shape2dNurbs<float>;
extern template class Shape1dNurbs<double>;
extern template class Shape1dNurbs<float>;
