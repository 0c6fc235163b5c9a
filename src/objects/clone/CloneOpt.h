#pragma once

// The option sets that every clone kind shares: what is cloned and how the source is measured
// (CloneSrcOpt), how copies are spread along a rail (CloneRailOpt), the random jitter of each
// copy (CloneRandOpt) and the collision tests between shape instances (CloneCollOpt). The same
// classes are held by the options tree ("CloneSrc", "CloneRail", "CloneRand", "CloneColl") and
// by every clone object, whose tags are linked both ways to the global ones.
//
// The sets store what they are given: the clone object clamps the scale, jitter and rotation
// on its own tags when it refreshes, and readers of Axis bring any stored integer into range.
//
// Host user-interface thread only, like every option set.

#include "base/CSys.h"
#include "base/Vec3.h"
#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"

ENUM_CELL_CLASS(ec_SceneLib, 2)      // 0 "Scene", 1 "Lib"
ENUM_CELL_CLASS(ec_CloneSpacing, 2)  // 0 "Pivot", 1 "Bound"
ENUM_CELL_CLASS(ec_ClonePriority, 2) // 0 "Count", 1 "Spacing"
ENUM_CELL_CLASS(ec_CloneAlign, 2)    // 0 "Rail", 1 "Ucs"
ENUM_CELL_CLASS(ec_CloneColl, 2)     // 0 "None", 1 "Del"
// Kept for stored data: no tag holds it and nothing reads its three values.
ENUM_CELL_CLASS(ec_CloneLibType, 3)

// The integer v brought into 0 to m - 1 (m > 0) also for negative v: a stored value of any
// size gives an index, never a negative remainder.
constexpr int CloneWrapIndex(int v, int m) {
    return WrapIndex(v, m);
}

// The three components of a Vec3DCell tag, or fallback when the tag is missing or of another
// class.
Vec3<double> CloneOptVec3(HCell const& set, int index, Vec3<double> const& fallback);

class CloneSrcOpt : public HCell {
    CELL_IDENTITY(HCell, "CloneSrcOpt")

    enum e_Tag : int { e_Type = 0, e_Axis, e_Pivot, e_Scale, e_Instance, e_NurbsDiv, c_tagCount };

    CloneSrcOpt();
    ~CloneSrcOpt() override;

    static CloneSrcOpt* Create() { return new CloneSrcOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    // Every tag back to its default, last first; Instance keeps its value.
    void DefaultTags() override;

    void TypeDefault();
    void AxisDefault();
    void PivotDefault();
    void ScaleDefault();
    void InstanceDefault();
    void NurbsDivDefault();

    int Type() const { return OptSetInt(*this, e_Type, 0); }
    int Axis() const { return OptSetInt(*this, e_Axis, 0); }
    Vec3<double> Pivot() const;
    double Scale() const { return OptSetDbl(*this, e_Scale, 1.0); }
    int Instance() const { return OptSetInt(*this, e_Instance, 0); }
    int NurbsDiv() const { return OptSetInt(*this, e_NurbsDiv, 16); }

    // The source frame of a scene source: the view frame of Axis read modulo 8 (a negative
    // stored value too), origin at the world origin. 6 and 7 leave frame's axes as they were.
    void CalcSrcCSys(CSys<double>& frame) const;

    static int FindTagName(char const* name);
};

class CloneRailOpt : public HCell {
    CELL_IDENTITY(HCell, "CloneRailOpt")

    enum e_Tag : int { e_Spacing = 0, e_Priority, e_Scaling, e_Count, e_Gap, e_Align, c_tagCount };

    CloneRailOpt();
    ~CloneRailOpt() override;

    static CloneRailOpt* Create() { return new CloneRailOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;

    void SpacingDefault();
    void PriorityDefault();
    void ScalingDefault();
    void CountDefault();
    void GapDefault();
    void AlignDefault();

    int Spacing() const { return OptSetInt(*this, e_Spacing, 0); }
    int Priority() const { return OptSetInt(*this, e_Priority, 0); }
    int Scaling() const { return OptSetInt(*this, e_Scaling, 1); }
    int Count() const { return OptSetInt(*this, e_Count, 3); }
    double Gap() const { return OptSetDbl(*this, e_Gap, 0.0); }
    int Align() const { return OptSetInt(*this, e_Align, 1); }

    static int FindTagName(char const* name);
};

class CloneRandOpt : public HCell {
    CELL_IDENTITY(HCell, "CloneRandOpt")

    enum e_Tag : int { e_Enabled = 0, e_Pos, e_Rot, e_Scale, c_tagCount };

    CloneRandOpt();
    ~CloneRandOpt() override;

    static CloneRandOpt* Create() { return new CloneRandOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    // Every tag back to its default, last first; Pos keeps its value.
    void DefaultTags() override;

    void EnabledDefault();
    void PosDefault();
    void RotDefault();
    void ScaleDefault();

    int Enabled() const { return OptSetInt(*this, e_Enabled, 0); }
    Vec3<double> Pos() const;
    double Rot() const { return OptSetDbl(*this, e_Rot, 0.0); }
    double Scale() const { return OptSetDbl(*this, e_Scale, 0.0); }

    static int FindTagName(char const* name);
};

class CloneCollOpt : public HCell {
    CELL_IDENTITY(HCell, "CloneCollOpt")

    enum e_Tag : int { e_Type = 0, e_Ratio, e_Self, e_Scene, e_Boolean, c_tagCount };

    CloneCollOpt();
    ~CloneCollOpt() override;

    static CloneCollOpt* Create() { return new CloneCollOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;

    void TypeDefault();
    void RatioDefault();
    void SelfDefault();
    void SceneDefault();
    void BooleanDefault();

    int Type() const { return OptSetInt(*this, e_Type, 0); }
    double Ratio() const { return OptSetDbl(*this, e_Ratio, 1.0); }
    int Self() const { return OptSetInt(*this, e_Self, 0); }
    int Scene() const { return OptSetInt(*this, e_Scene, 0); }

    static int FindTagName(char const* name);
};

// The clamps a clone object applies when it refreshes: each of these tags that is dirty is
// refreshed and brought into range: the source's Scale to 0 or more, each component of the
// jitter's Pos to 0 or more, Rot to 0 .. pi, the jitter's Scale to 0 or more. A value that is
// not a number becomes the range's lower end.
void CloneClampOpts(CloneSrcOpt& src, CloneRandOpt& rand);

// Registers the six clone enumerations, the shared option sets, the kinds' option sets and
// the clone objects.
void RegisterCloneOptCells();
