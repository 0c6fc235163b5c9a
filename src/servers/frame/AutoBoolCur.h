#pragma once

// AutoBool_cur: the automatic boolean of the curves a curve tool (line, rectangle, arc, circle)
// creates with the geometry selected in the primary layer. Each of those tools embeds one in its
// instance record. It owns the tool's six on-screen boolean buttons ("OFF", "ADD", "SLC", "SUB",
// "INT", "CUT", all bound to the "Prim" set's "CurBoolean"), keeps the two option values that
// choose the boolean in step with what the selection holds, answers the panel's "Boolean
// Geometry", draws the boolean preview and writes the new curves through the boolean.
//
// Option values (the options tree's "Prim" set, shared by the curve tools and persistent):
//   "CurPolBoolean" what the new curves are combined with: 0 curves, 1 polygons;
//   "CurBoolean"    the mode: 0 off, 1 add ("SLC", slice, with polygons), 2 subtract,
//                   3 intersect, 4 cut;
//   "CurUcsPol"     the construction tool's area "Pol": combine with the polygon the work plane
//                   was picked on.
//
// With polygon geometry the modes that apply are off and slice always, subtract and intersect
// exactly while their buttons are shown (IsSubIntAllowed: a work plane in use that was not
// picked on a polygon, or a work plane along an orthographic view axis, across which the flat
// curves are swept), and cut never. A stored mode that does not apply becomes 0 while a work
// plane is in use and 1 (slice) otherwise, so a button that shows always keeps its value.
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "base/VectorArray.h"
#include "host/LwElements.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "servers/frame/ServerRows.h"
#include "servers/frame/ToolServer.h"
#include "snap/CSnap.h"

#include <array>

class CsTool;
class Cell;
class Tag;
class UcsBut;
struct st_MeshEditOp;
template <class T>
class BaseViewport;
template <class T>
class CSys;

// The "Polygon" control every curve tool's panel has, and the block of rows the curve tools'
// panels share: "Boolean Geometry", "Boolean Mode" with its five modes (with polygons, which have
// no cut, the boolean keeps the first four: PanelSet) and "Polygon", a divider after it; all
// served by the tool's boolean (PanelGet, PanelSet).
inline constexpr unsigned long c_autobool_ctl_polygon = 0x8000;
inline constexpr char const* const c_autobool_geometry_names[] = {"curves", "polygons", nullptr};
inline constexpr char const* const c_autobool_mode_names[] = {"off", "add", "sub",
                                                              "int", "cut", nullptr};
inline constexpr std::array<ServerRow, 3> c_autobool_rows{{
    RowChoice(e_CtlBoolGeometry, "Boolean Geometry").Names(c_autobool_geometry_names),
    RowChoice(e_CtlBoolMode, "Boolean Mode").Names(c_autobool_mode_names),
    RowFlag(c_autobool_ctl_polygon, "Polygon").EndsGroup(),
}};

class AutoBool_cur {
public:
    enum e_Button : int { e_ButOff, e_ButAdd, e_ButSlc, e_ButSub, e_ButInt, e_ButCut, e_ButCount };

    bool m_disabled = false; // the selection holds neither curves nor polygons
    int m_told = 0;          // a build with nothing to write was said (ServerSayNothingToDo)
    SSlave<Cell> m_curPolBoolean;
    SSlave<Cell> m_curBoolean;
    SSlave<UcsBut> m_buttons[e_ButCount];
    CsTool* m_tool = nullptr; // not owned

    // Takes the three "Prim" tags, makes the six buttons on the construction tool (group 1,
    // size 0, type 3, bound to "CurBoolean") and enables the tool's area with its "Pol" bound to
    // "CurUcsPol". The object is not used.
    void Initialize(CsTool* tool, GObj* obj, Tag& curPolBoolean, Tag& curBoolean, Tag& curUcsPol);
    // The same with the options tree's "Prim" set's three tags; nothing without them.
    void InitializeFromOptions(CsTool* tool, GObj* obj);
    // Brings the two options in step with the working object's selection (its curves and the
    // polygons of its volumes); the pointer to "CurPolBoolean" when the selection holds both
    // curves and polygons, else null.
    int* Refresh_curpol_mode(GObj& work);
    // Shows the buttons that apply now.
    void RefreshButtons();

    // The option values (0 without the options tree).
    int CurPolBoolean() const;
    int CurBoolean() const;
    // The mode the tools hand the booleans: ("CurBoolean" + 5) mod 5.
    e_RTBOOL Mode() const;
    // Whether subtract and intersect apply to polygon geometry (their buttons are shown).
    bool IsSubIntAllowed() const;
    // Whether the construction tool's area counts: enabled, picked on a polygon and "Pol" on.
    bool IsAreaPol() const;
    // Whether the settings turn the new curves into polygons (a boolean with polygons): only
    // then has a curve tool a freeze error to show.
    bool MakesPolygons() const { return CurBoolean() != 0 && CurPolBoolean() != 0; }
    // Whether the boolean needs the new curve as a closed outline: add with curves, subtract, or
    // intersect with polygons.
    bool NeedsOutline() const {
        int const mode = CurBoolean();
        int const geometry = CurPolBoolean();
        return (mode == 1 && geometry == 0) || mode == 2 || (mode == 3 && geometry == 1);
    }

    // The write step of a curve tool, inside its open build: the new curves as they are (mode
    // off), through the curve boolean with the existing closed curves (curve geometry; the
    // crossings go to cuts), or through a flat primitive builder over the primary model that
    // slices, subtracts from or intersects the working object's volumes (polygon geometry).
    // polygonFreeze is the freeze tolerance of the polygon builder; null for the options'
    // "FreezeErr". New curves that miss the polygons (that cut, or change, none of them) leave
    // the scene as it was, and the first such build after a value typed says so, once until a
    // build changes them again.
    void Write(GObj& work, LwElements& primary, Curs& existing, Curs& fresh,
               CSys<double> const& curvePlane, CSys<double> const& workPlane, bool onPolygon,
               double tol, VectorArray<Vec3<double>, double>& cuts,
               double const* polygonFreeze = nullptr);

    // Says why a build after a value typed writes nothing (a curve of no size): once, until a
    // build writes again or the tool ends (Ended).
    void SayNothingToDo(char const* why) { ServerSayNothingToDo(m_told, why); }
    // The tool's End: the next edit says why it writes nothing anew.
    void Ended() { m_told = 0; }

    // The panel controls every curve tool serves alike through its boolean: "Boolean Geometry",
    // "Boolean Mode" (wrapped into 0 ... 4, and modulo 4 with polygons, which have no cut) and
    // "Polygon" (the tool area's "Pol", null while the area is off). Get answers the live value
    // or null; Set stores it and answers whether the id was served.
    void* PanelGet(GObj& work, unsigned long id);
    bool PanelSet(unsigned long id, void const* value);
    // The same for every control a curve tool's panel shares with the others: the three above,
    // "Sketch Color" and "max freeze error" (shown only while the new curves become polygons).
    // Get sets served to whether the id is one of them.
    void* PanelGetShared(GObj& work, unsigned long id, bool& served);
    bool PanelSetShared(unsigned long id, void const* value);

private:
    int* ValueM(SSlave<Cell> const& tag) const;
    void Show(e_Button b, bool shown);
};

// The Done of a curve tool, over its record D (the members of the line tool's record, in its
// order): every owned member deleted, the record freed. The members' classes are complete here,
// so that each is destroyed whole; the core tool's class is the server's own to include.
template <class D>
void AutoBoolCurToolDone(D* d) {
    if (d == nullptr) return;
    delete d->tool;
    delete d->snap;
    delete d->fresh;
    delete d->existing;
    delete d->work;
    delete d->snapMesh;
    delete d->primary;
    delete d;
}

// The members every curve tool's record holds beside its core tool, made as its activation
// makes them: both mesh models, the working object over the primary one, the snapping engine
// over the snap model (put into the scene's slot) and the two empty curve sets.
void AutoBoolCurToolMake(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap,
                         Curs*& existing, Curs*& fresh);
template <class D>
void AutoBoolCurToolMake(D* d) {
    AutoBoolCurToolMake(d->primary, d->snapMesh, d->work, d->snap, d->existing, d->fresh);
}

// The first steps of a curve tool's Build, over its record D (the line tool's members): both
// models read again (curve-tool order) only when the snap model changed, and then the
// selection's curves grouped into the existing loops; the boolean's options and buttons
// brought in step with the selection; the new curves and the cut points emptied. tol becomes
// the scene event's view threshold. True when op is an edit that can be written into.
bool AutoBoolCurBuildBegin(AutoBool_cur& ab, LwElements& primary, LwElements& snapMesh, CSnap& snap,
                           GObj& work, Curs& existing, Curs& fresh,
                           VectorArray<Vec3<double>, double>& cuts, st_MeshEditOp* op, double& tol);
template <class D>
bool AutoBoolCurBuildBegin(D& d, VectorArray<Vec3<double>, double>& cuts, st_MeshEditOp* op,
                           double& tol) {
    return AutoBoolCurBuildBegin(d.autobool, *d.primary, *d.snapMesh, *d.snap, *d.work, *d.existing,
                                 *d.fresh, cuts, op, tol);
}

// Groups the working object's curves into planar groups and refills the existing set with the
// outline loop of each group (the closed curves the curve boolean combines the new ones with).
void AutoBoolGroupExisting(GObj& work, Curs& existing, double tol);

// The boolean preview of a curve tool: by "CurBoolean" and "CurPolBoolean", the new curves in
// colour 1 (dashed) or 2, and the cut points of the last build (brush size 3, colour 2).
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double> const& cuts, Curs const& curves,
                                 BaseViewport<double>& vp, AutoBool_cur const& ab);
