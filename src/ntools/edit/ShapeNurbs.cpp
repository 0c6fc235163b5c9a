/*
 * Backs the two profile models and their option sets with tag tables, names, a loop finder, a
 * point box and class registration. Each option set fills itself in its constructor from a
 * constant table, and the same table later serves to add missing tags and to restore defaults. The
 * models keep derived data, the loop finder and the box, that is built only on request and does
 * not follow later changes to elements or points. RegisterShapeNurbsCells ties class keys to
 * factories, and the factory under a profile key is the plain model's.
 */
#include "ntools/edit/ShapeNurbs.h"

#include "cell/Crc64.h"
#include "cell/EnumICell.h"

// The header spells the keys as literals; these checks tie each literal to the CRC of its name, so
// changing either one alone stops the build.
static_assert(ShapeNurbsKeys<double>::c_1d == Crc64("SHP1DNURBD"));
static_assert(ShapeNurbsKeys<float>::c_1d == Crc64("SHP1DNURBF"));
static_assert(ShapeNurbsKeys<double>::c_2d == Crc64("SHP2DNURBD"));
static_assert(ShapeNurbsKeys<float>::c_2d == Crc64("SHP2DNURBF"));

namespace {

// clang-format off
OptTagDesc const c_shape2dOptTags[] = {
    {"ShapeDiv", OptTagKind::Int, 2.0, 0.0, nullptr, 0, 0},
    {"Type", OptTagKind::Enum, 0.0, 0.0, &CreateCellOf<ec_ProfPrim>, ec_ProfPrim::c_skey, 0},
    {"Size", OptTagKind::Dbl, 10.0, 0.0, nullptr, 0, 0},
    {"PivotX", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"PivotY", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
};
// Rows stand in the order of Shape1dOpt::e_Tag. The slope defaults are pi/4 and pi/2, that is 45
// and 90 degrees in radians.
OptTagDesc const c_shape1dOptTags[] = {
    {"ShapeDiv", OptTagKind::Int, 4.0, 0.0, nullptr, 0, 0},
    {"Prim", OptTagKind::Enum, 1.0, 0.0, &CreateCellOf<ec_EngraverPrim>, ec_EngraverPrim::c_skey, 0},
    {"SlopeA", OptTagKind::Dbl, 0.7853981633974483, 0.0, nullptr, 0, 0},
    {"SlopeB", OptTagKind::Dbl, 1.5707963267948966, 0.0, nullptr, 0, 0},
    {"Multiply", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"InvertOrient", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"InvertDepth", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"AbsRel", OptTagKind::Int, 1.0, 0.0, nullptr, 0, 0},
    {"Offset", OptTagKind::Dbl, 0.0, 0.0, nullptr, 0, 0},
    {"Scale", OptTagKind::Dbl, 1.0, 0.0, nullptr, 0, 0},
};
// clang-format on

OptTagTable const c_shape2dOptTable{c_shape2dOptTags, Shape2dOpt::c_tagCount};
OptTagTable const c_shape1dOptTable{c_shape1dOptTags, Shape1dOpt::c_tagCount};
// Only the row count is checked: a row without an enumerator stops the build, but two swapped rows
// still compile, so keep table and e_Tag in step by hand.
static_assert(sizeof(c_shape2dOptTags) / sizeof(c_shape2dOptTags[0]) == Shape2dOpt::c_tagCount);
static_assert(sizeof(c_shape1dOptTags) / sizeof(c_shape1dOptTags[0]) == Shape1dOpt::c_tagCount);

// Left undefined on purpose of the two specialisations below: CellName for another T does not
// compile.
template <class T>
struct ShapeNurbsNames;
template <>
struct ShapeNurbsNames<double> {
    static constexpr char const* c_1d = "SHP1DNURBD";
    static constexpr char const* c_2d = "SHP2DNURBD";
};
template <>
struct ShapeNurbsNames<float> {
    static constexpr char const* c_1d = "SHP1DNURBF";
    static constexpr char const* c_2d = "SHP2DNURBF";
};

} // namespace

// ---- Option sets -----------------------------------------------------------------------------

Shape2dOpt::Shape2dOpt() {
    // While a base constructor runs, virtual dispatch stops at this class, so an override in a
    // derived class would not be reached from here.
    Shape2dOpt::AllocTags();
}

Shape2dOpt::~Shape2dOpt() = default;

OptTagTable const& Shape2dOpt::Table() {
    return c_shape2dOptTable;
}

void Shape2dOpt::AllocTags() {
    OptSetAllocTags(*this, c_shape2dOptTable);
}

void Shape2dOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_shape2dOptTable);
}

Shape1dOpt::Shape1dOpt() {
    Shape1dOpt::AllocTags();
}

Shape1dOpt::~Shape1dOpt() = default;

OptTagTable const& Shape1dOpt::Table() {
    return c_shape1dOptTable;
}

void Shape1dOpt::AllocTags() {
    OptSetAllocTags(*this, c_shape1dOptTable);
}

void Shape1dOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_shape1dOptTable);
}

// ---- Profile models --------------------------------------------------------------------------

template <class T>
char const* Shape2dNurbs<T>::CellName() const {
    return ShapeNurbsNames<T>::c_2d;
}

template <class T>
Shape2dNurbs<T>::~Shape2dNurbs() = default;

template <class T>
void Shape2dNurbs<T>::AllocLoops() {
    // The finder follows the point topology.
    this->AllocBuff(f_NurbsBuffPntTopo);
    // The old finder goes first, because the next statement overwrites the pointer directly.
    m_loops.ResetObj();
    m_loops.m_obj = new SurfLoops<T>(this->m_elems, nullptr, nullptr, true, e_LoopsModeOpen,
                                     static_cast<T>(c_shape_loop_tol));
}

template <class T>
char const* Shape1dNurbs<T>::CellName() const {
    return ShapeNurbsNames<T>::c_1d;
}

template <class T>
Shape1dNurbs<T>::~Shape1dNurbs() = default;

template <class T>
void Shape1dNurbs<T>::RefreshProfBox() {
    // Starting from a fresh box drops the former extent and is also the result when there are no
    // points. The first point seeds both corners, so the default box never mixes into the extent:
    // points (0.2, 0) and (0.8, -1) give x from 0.2 to 0.8 and y from -1 to 0.
    m_prof_box = BBox<T>();
    for (int k = 0; k < m_prof_pnts.Length(); ++k) {
        if (k == 0)
            m_prof_box.Set2Pnt(m_prof_pnts[k], m_prof_pnts[k]);
        else
            m_prof_box.AddPnt(m_prof_pnts[k]);
    }
}

void RegisterShapeNurbsCells() {
    RegisterCellClass<Shape1dOpt>();
    RegisterCellClass<Shape2dOpt>();
    Cell::RegisterCellDesc(
        Shape1dNurbs<double>::c_skey,
        s_CellDesc{&Nurbs<double>::Create, &Shape1dNurbs<double>::BaseCellSKeyStat});
    Cell::RegisterCellDesc(
        Shape1dNurbs<float>::c_skey,
        s_CellDesc{&Nurbs<float>::Create, &Shape1dNurbs<float>::BaseCellSKeyStat});
    Cell::RegisterCellDesc(
        Shape2dNurbs<double>::c_skey,
        s_CellDesc{&Nurbs<double>::Create, &Shape2dNurbs<double>::BaseCellSKeyStat});
    Cell::RegisterCellDesc(
        Shape2dNurbs<float>::c_skey,
        s_CellDesc{&Nurbs<float>::Create, &Shape2dNurbs<float>::BaseCellSKeyStat});
}

// The template bodies live in this file and the header declares these instances extern, so another
// T would need its own line here and there.
template class Shape2dNurbs<double>;
template class Shape2dNurbs<float>;
template class Shape1dNurbs<double>;
template class Shape1dNurbs<float>;
