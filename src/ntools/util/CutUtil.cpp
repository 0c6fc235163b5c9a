/*
 * Cuts editable polygon objects with the curves of the utility's tool. Build opens an edit on the
 * object, derives a tolerance from its size, moves the curves and the work plane into its
 * coordinates and takes one of three routes: a 2D slice along the polylines, a slice by swept
 * walls for an open shape, or a volume boolean with the swept closed shape. The settings live in
 * the "Data" tag, which IniUtil links to the global options and to the viewport buttons, and
 * Refresh moves them back to values the current shape allows.
 */
#include "ntools/util/CutUtil.h"

#include "base/BBox.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/WrapPick.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "objects/prim/_PrimObj.h"
#include "options/CutUtilShaOpt.h"
#include "options/Opt.h"
#include "scene/BTool.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "scene/Ucs.h"
#include "sys/SysIO.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The tolerance of a cut: a ten-thousandth of the object's box diagonal, never below this.
constexpr double c_cutTolMin = 1e-10;
constexpr double c_cutTolDiv = 10000.0;

// The volume boolean each cut mode asks for. A three-dimensional slice goes through the
// primitive's union-mode path, which slices the target by the swept shape; subtraction and
// intersection are the boolean's own modes of those names.
e_RTBOOL CutUtilBoolMode(int cutMode) {
    // Build rejects modes outside slice to intersection before it calls this, so the default
    // covers only other values.
    switch (cutMode) {
    case CutUtil::e_CutSlice:
        return e_RTBoolAdd;
    case CutUtil::e_CutSub:
        return e_RTBoolSub;
    case CutUtil::e_CutInt:
        return e_RTBoolInt;
    default:
        return e_RTBoolOff;
    }
}

// The panel path CutUtil / "Data" / the setting.
void CutPanelPath(TagPath& path, int tag, unsigned long long valueKey, char const* name) {
    AddObjSetTagPath(path, "CutUtil", CutUtil::c_skey, CutUtil::e_TagData, CutUtilShaOpt::c_skey,
                     "Data", tag, valueKey, name);
}
void CutPanelModePath(TagPath& path) {
    CutPanelPath(path, CutUtilShaOpt::e_CutMode, ec_CutMode::c_skey, "CutMode");
}

// "Slice Mode" while "CutMode" is 0.
class CutPanelWhileSlicing : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new CutPanelWhileSlicing(*this); }
    bool Condition(NumPanel& panel) override {
        Cell& c = panel.TagPathToCell(&CutPanelModePath);
        // The key test must come first: it guards the unchecked cast, and a path that leads to
        // another kind of cell simply makes the condition false.
        return c.CellSKey() == ec_CutMode::c_skey && static_cast<ec_CutMode&>(c).Int() == 0;
    }
};

// "Curve Division" for a utility whose shape is not linear.
class CutPanelWhenCurved : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new CutPanelWhenCurved(*this); }
    bool Condition(NumPanel& panel) override {
        // The cast is made on a pointer, so a cell that is not a CutUtil gives null and a false
        // condition instead of an exception.
        auto const* u = dynamic_cast<CutUtil const*>(&panel.TagPathToCell(&AddChoiceSelfPath));
        return u != nullptr && !u->IsLinear();
    }
};

} // namespace

void CutUtil::AddCutPanel(NumPanel& pan, s_PanGenHelper& gen) {
    TagPath group;
    pan.AddGroup(gen, group, true, "Cutting", true);
    TagPath mode;
    CutPanelModePath(mode);
    // "Slice" stands first to match the value 0 that CutPanelWhileSlicing tests for.
    PanStrItems modes({"Slice", "Sub", "Int"});
    pan.AddEnumControl(gen, mode, ENUM_CONTROL_TEXT, modes, "Cut Mode", ConditionWrapper());
    TagPath type;
    CutPanelPath(type, CutUtilShaOpt::e_SlcType, ec_2D3D::c_skey, "SlcType");
    PanStrItems types({"2D", "3D"});
    pan.AddEnumControl(gen, type, ENUM_CONTROL_TEXT, types, "Slice Mode",
                       ConditionWrapper(new CutPanelWhileSlicing()));
    TagPath div;
    CutPanelPath(div, CutUtilShaOpt::e_CurDiv, IntCell::c_skey, "CurDiv");
    IntParamCell range(4, 1, std::numeric_limits<int>::max());
    pan.AddIntControl(gen, div, range, "Curve Division",
                      ConditionWrapper(new CutPanelWhenCurved()));
}

void CutUtilEnable(SSlave<But<double>> const& but, bool on) {
    // An empty link is skipped, so Refresh can run even when IniUtil returned before it created
    // the buttons.
    if (But<double>* b = but.GetObj()) b->m_enabled = on ? 1 : 0;
}

CutUtil::CutUtil() {
    CutUtil::AllocTags();
}

CutUtil::~CutUtil() {
    m_slcBut = nullptr;
    m_subBut = nullptr;
    m_intBut = nullptr;
    m_2dBut = nullptr;
    m_3dBut = nullptr;
}

void CutUtil::AllocTags() {
    if (TagCount() == 0) Choice::AllocTags();
    // Added only as the second tag, so "Data" stays at index 1 and a repeated call changes
    // nothing.
    if (TagCount() == 1) AddTag("Data", new CutUtilShaOpt());
}

void CutUtil::DefaultTags() {
    if (CutUtilShaOpt* d = DataM()) d->DefaultTags();
    MaterialsDefault();
}

int CutUtil::StatTagFind(char const* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "Materials") == 0) return e_TagMaterials;
    if (std::strcmp(name, "Data") == 0) return e_TagData;
    return -1;
}

CutUtilShaOpt* CutUtil::DataM() {
    return UtilTagAs<CutUtilShaOpt>(*this, e_TagData);
}
CutUtilShaOpt const* CutUtil::DataC() const {
    return UtilTagAs<CutUtilShaOpt>(*this, e_TagData);
}
// Like the two getters below, returns 0 when the data tag is missing, so callers need no null
// test; for the cut mode, 0 is slicing.
int CutUtil::CutMode() const {
    CutUtilShaOpt const* d = DataC();
    return d != nullptr ? d->TagC(CutUtilShaOpt::e_CutMode).Int() : 0;
}
int CutUtil::SlcType() const {
    CutUtilShaOpt const* d = DataC();
    return d != nullptr ? d->TagC(CutUtilShaOpt::e_SlcType).Int() : 0;
}
int CutUtil::CurDiv() const {
    CutUtilShaOpt const* d = DataC();
    return d != nullptr ? d->TagC(CutUtilShaOpt::e_CurDiv).Int() : 0;
}

Ucs const* CutUtil::ToolUcsC() const {
    auto const* t = dynamic_cast<UcsTool const*>(ToolC());
    return t != nullptr ? t->WorkUcsC() : nullptr;
}

void CutUtil::SetData(int tag, int v) {
    CutUtilShaOpt* d = DataM();
    // An equal value returns before write access is requested, so Refresh and Build can reapply a
    // setting without touching the tag.
    if (d == nullptr || d->TagC(tag).Int() == v) return;
    if (int* p = d->TagM(tag).IntDirt()) *p = v;
}

void CutUtil::IniUtil() {
    CutUtilShaOpt* d = DataM();
    auto* opt = g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<CutUtilShaOpt>(Opt::e_CutSha) : nullptr;
    if (d != nullptr && opt != nullptr) {
        // Tags are paired by name, not by index, and linked only when both hold cells of the same
        // class. A setting the options lack, or hold as another type, keeps its own unlinked
        // value.
        for (int j = 0; j < d->TagCount(); ++j) {
            BTag& mine = d->TagM(j);
            if (!mine.IsTag()) continue;
            int const k = opt->FindTag(mine.m_name.Str());
            if (k < 0) continue;
            BTag& theirs = opt->TagM(k);
            Cell const* a = mine.Get();
            Cell const* b = theirs.Get();
            if (!theirs.IsTag() || a == nullptr || b == nullptr || a->CellSKey() != b->CellSKey())
                continue;
            static_cast<Tag&>(mine).ConnectOptRecur(static_cast<Tag&>(theirs));
        }
    }
    BTool* t = ToolM();
    if (t == nullptr || d == nullptr) return;
    Buttons<Tool>& buts = t->ButScrM();
    // Both groups are needed: the first takes the three cut modes, the second the 2D and 3D
    // choice. With fewer, no button is made and the button links stay as they were.
    if (buts.GroupCount() < 2) return;
    BTag& type = d->TagM(CutUtilShaOpt::e_SlcType);
    BTag& mode = d->TagM(CutUtilShaOpt::e_CutMode);
    ButGroup<double>& first = buts.GroupM(0);
    ButGroup<double>& second = buts.GroupM(1);
    m_2dBut = second.AddBut(new ChoiceBut<double>("2D", type, e_Slc2D, Vec2<int>(2, 0)));
    m_3dBut = second.AddBut(new ChoiceBut<double>("3D", type, e_Slc3D, Vec2<int>(3, 0)));
    m_slcBut = first.AddBut(new ChoiceBut<double>("Slc", mode, e_CutSlice, Vec2<int>(0, 2)));
    m_subBut = first.AddBut(new ChoiceBut<double>("Sub", mode, e_CutSub, Vec2<int>(0, 1)));
    m_intBut = first.AddBut(new ChoiceBut<double>("Int", mode, e_CutInt, Vec2<int>(0, 0)));
}

// Corrects the mode before it sets the buttons, as their state depends on it. For example, an open
// flat shape with subtraction chosen goes back to slicing, which disables "Sub" and "Int" and
// enables "2D" and "3D".
void CutUtil::Refresh() {
    if (!IsDirty()) return;
    bool const closed = IsClosedCut();
    bool const flat = IsFlat();
    // Only a closed flat shape encloses a volume to subtract or intersect.
    if (!(closed && flat) && CutMode() != e_CutSlice) SetData(CutUtilShaOpt::e_CutMode, e_CutSlice);
    CutUtilEnable(m_subBut, closed && flat);
    CutUtilEnable(m_intBut, closed && flat);
    if (flat) {
        // Read again here because the correction above may have just changed the mode to slicing.
        bool const slicing = CutMode() == e_CutSlice;
        CutUtilEnable(m_2dBut, slicing);
        CutUtilEnable(m_3dBut, slicing);
    } else {
        CutUtilEnable(m_2dBut, false);
        CutUtilEnable(m_3dBut, false);
        // A shape that is not flat can slice only in 2D, so a 3D choice left from an earlier shape
        // is reset.
        if (SlcType() == e_Slc3D) SetData(CutUtilShaOpt::e_SlcType, e_Slc2D);
    }
    Util::Refresh();
}

void CutUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    Util::Draw(vp, cs);
    // The picked polygon is drawn only for a flat 2D slice, and only when the tool's work plane
    // was picked from a polygon.
    if (!IsFlat() || CutMode() != e_CutSlice || SlcType() != e_Slc2D) return;
    Ucs const* ucs = ToolUcsC();
    if (ucs != nullptr && ucs->IsPickPol() && ucs->m_pick.m_obj != nullptr)
        ucs->m_pick.m_obj->Draw(vp);
}

void CutUtil::Build(Wrap& w, int /*i*/) {
    if (w.Kind() != 2 && w.Kind() != e_WrapVemro) {
        // The flag on the system object keeps the message from being repeated for each further
        // object while it stays set. No edit has been opened yet, so this return needs no
        // EndEditByUtil.
        if (UtilMode() == 1 && sys.m_obj != nullptr && !sys.m_obj->m_messageShown) {
            sys.m_obj->MessageError("Object is not editable!",
                                    "Cut tools works only with Editable polygons!");
            sys.m_obj->m_messageShown = true;
        }
        return;
    }
    // From here every way out must call EndEditByUtil with this reference, including the one for a
    // null object.
    SSlave<GObj> ref = BeginEditByUtil(w, c_editFlags);
    GObj* obj = ref.GetObj();
    if (obj == nullptr) {
        EndEditByUtil(w, ref);
        return;
    }
    BBox<double> box;
    obj->m_volumes.CalcBox(box);
    // A box diagonal of 50 gives 0.005; a diagonal of 1e-7 would give 1e-11 and is raised to
    // 1e-10. An object without a valid box gets the minimum.
    double const tol =
        box.valid ? std::max((box.max - box.min).Length() / c_cutTolDiv, c_cutTolMin) : c_cutTolMin;

    Curs curs;
    if (!CalcCutCurs(curs)) {
        EndEditByUtil(w, ref);
        return;
    }
    // The curves are divided before the move, so the transform below works on the resulting
    // points.
    curs.FreezeCurs(CurDiv());
    CSys<double> const objCs = w.GetPlatfObjRCSys();
    // The cut runs in the object's own coordinates, so the world points are converted here and the
    // work plane just below. Converting only one of them would sweep the curves from a plane that
    // does not match them.
    curs.TransfPointsWorldToCs(objCs);
    // The world axes at the origin serve as the plane when the tool has no work plane of its own.
    CSys<double> ucs = CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                    Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));
    if (Ucs const* u = ToolUcsC()) ucs = u->m_cs;
    objCs.CalcCSysWorldToCs(ucs, ucs);

    // The 2D slice needs only the polylines, so it finishes before the plane is used for a sweep.
    if (CutMode() == e_CutSlice && SlcType() == e_Slc2D) {
        obj->SlicePolyLine(curs, 1, 1.0, tol);
        EndEditByUtil(w, ref);
        return;
    }
    bool const closed = IsClosedCut();
    // Repeats the correction made in Refresh, which does nothing while the utility is not dirty.
    // An open shape set to subtraction therefore continues as a slice and takes the swept-wall
    // route below.
    if (!closed && CutMode() != e_CutSlice) SetData(CutUtilShaOpt::e_CutMode, e_CutSlice);
    int const mode = CutMode();
    if (mode < e_CutSlice || mode > e_CutInt) {
        EndEditByUtil(w, ref);
        return;
    }
    // Without global options the minimum tolerance stands in for the freeze error.
    double const freezeErr =
        g_opt.m_obj != nullptr ? g_opt.m_obj->Number(Opt::e_FreezeErr) : c_cutTolMin;
    if (!closed) {
        // An open shape slices along itself only: its polylines swept across the object become
        // the cutting walls. The primitive's output would first close each open curve with a
        // chord (and drop a single line, the knife), cutting where the user drew nothing.
        GObj walls(*obj->m_elems);
        // The sweep is sized to the target's volumes so that the walls reach across it. The walls
        // stay in this local object, and only their polygons are used as knives on the target.
        walls.extrudeCursPolysOnUCStoFitVolumes(nullptr, &curs, freezeErr, ucs, *obj, tol, nullptr);
        obj->SliceWithPolygons(walls.m_polys, tol);
        EndEditByUtil(w, ref);
        return;
    }
    {
        // Only closed shapes arrive here. The primitive takes a copy of the curves, and its Draw
        // applies the boolean to the target: subtraction passes e_RTBoolSub, for example, while a
        // 3D slice passes e_RTBoolAdd.
        _PrimObj prim(*obj->m_elems);
        prim.flat = true;
        prim.m_curs.AddCurs(prim.m_curs.m_pnts, curs);
        prim.Draw(true, CutUtilBoolMode(mode), freezeErr, 0, obj, ucs, false, tol, nullptr);
    }
    EndEditByUtil(w, ref);
}
