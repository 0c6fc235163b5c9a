#pragma once

// BoolObj: the base of the parametric objects that either stand as geometry of their own or
// combine with the object under them (boxes, cylinders, spheres, arc sections, pipes, walls,
// roofs). Its option cell holds the boolean mode and whether the result is reduced: with the
// mode off the object builds primary geometry, with any other mode it is a parent modifier
// that writes itself into its parent through the real-time volume boolean.

#include "base/SMaster.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "objbase/GObj.h"

template <class T>
class But;
template <class T>
class ButGroup;

// The boolean modes: 0 off, 1 add, 2 subtract, 3 intersect, 4 the volume boolean's fourth
// mode; the panel offers 0 to 3.
ENUM_CELL_CLASS(ec_BoolMode, 5)

class BoolObjOpt : public HCell {
    CELL_IDENTITY(HCell, "BoolObjOpt")
    static BoolObjOpt* Create() { return new BoolObjOpt(); }

    enum e_Tag : int { e_BoolMode = 0, e_Reduce = 1 };

    BoolObjOpt();

    void AllocTags() override;
    // Reduce back to 1, then BoolMode to 0.
    void DefaultTags() override;
    // 0 for "BoolMode", 1 for "Reduce", -1 otherwise.
    static int FindTagName(char const* name);

    // The mode as stored (-1 in an unset cell).
    int BoolMode() const;
    int Reduce() const;

    // The four mode buttons "OFF", "ADD", "SUB", "INT" bound to BoolMode, added to group and
    // kept in m_buts in that order.
    void AllocButtons(ButGroup<double>& group);

    SSlave<But<double>> m_buts[4];
};

class BoolObj : public GObj {
    CELL_IDENTITY(GObj, "BoolObj")
    static BoolObj* Create() { return nullptr; }

    static constexpr int c_tagBoolOpt = 2;

    explicit BoolObj(Elements& elems);

    void AllocTags() override;
    // "BoolOpt", then "UV", then the materials.
    void DefaultTags() override;
    // 2 for "BoolOpt", else the working object's answer.
    static int FindTagName(char const* name);

    // Enables building, links "BoolOpt" both ways with the options tree's "BoolOpt" and gives
    // the object's panel the tree's "BoolAutoParent" set as a root.
    void IniObj() override;
    // The options tree's "BoolAutoParent" set.
    SSlave<HCell> AutoParentOptSL() const override;

    bool IsBuild() const override { return BoolMode() == 0; }
    bool IsParentModifier() const override { return BoolMode() != 0; }
    // Follows an object node only (kinds 5 and 6).
    bool IsLinkMe(SSlave<Wrap> const& node) const override;
    void Refresh() override {}
    void Draw(BaseViewport<double>& /*vp*/, CSys<double> const* /*cs*/) override {}
    char const* ChoiceName() const override { return "BoolObj"; }
    // Writes this object into the parent's geometry through the volume boolean.
    void WriteModifier(Wrap& parent, double tol) override;

    // The boolean group of an object panel: the mode and, enabled with a mode, "Reduce".
    static void AddPanel(NumPanel& pan, s_PanGenHelper& gen);

    void BoolOptDefault();
    BoolObjOpt* BoolOptM();
    BoolObjOpt const* BoolOptC() const;
    int BoolMode() const;
    // The volume-boolean mode of the stored mode: (mode + 5) mod 5, so an unset -1 gives 4.
    e_RTBOOL CalcRTBoolMode() const;

    // The freeze error of curves written by the modifier.
    double m_freezeErr = 0.05;
};
