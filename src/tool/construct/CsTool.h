#pragma once

// CsTool: the base of every construction tool (vector, point, adjust, arc, circle, angle,
// array, quad grid, add-to-library, chain and rectangle). A construction tool builds in a tool
// coordinate system lying on its work plane: the first click places the work plane for the
// event and puts the tool origin on the snapped point; later clicks pick handles; drags move
// the active handle, or, when the tool is fixed, every handle together. The base owns what
// all of them share: the tool frame and its persistent form (a ray in work-plane coordinates),
// the origin handle that lifts the work plane, the depth handle with its "2D"/"3D" buttons,
// the "FIX", "DEF" and "step" buttons, and the area and clone modules (CsArea, CsCloned).
//
// A construction tool never writes geometry: the host server that owns it forwards the host's
// mouse and draw calls and reads the tool's tags and frame when it builds.
//
// Subclasses implement PivotHnd (and IsPivotHnd), call the base first in FirstMouseClick and
// NextMouseClick, end their Reset and Refresh with the base's, turn the base's handle move
// into tag values after CsTool::MouseMove, and add their tags after index 14 (e_TagCount).
//
// Host user-interface thread only. ConvHndPosUCStoLW and ConvHndPosLWtoUCS answer module-wide
// buffers that the next call overwrites.

#include "base/CSys.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/LegacyTag.h"
#include "cell/ValueCells.h"
#include "scene/BTool.h"
#include "scene/Hnd.h"

class BShapeLibrary;
class CsArea;
class CsCloned;
class DistCell;
class Scene;
class Shape3D;

class CsTool : public UcsTool, public CsHndOwner {
public:
    // CsTool has the cell identity of UcsTool ("CsTool", base BTool).
    enum e_Tag : int {
        e_Fix = 0,
        e_Phase,
        e_Def,
        e_WorkUcs,
        e_ToolRayCs,
        e_ToolRayBuff,
        e_DepthType,
        e_Depth,
        e_DepthButt,
        e_OrientHV,
        e_Area,
        e_Clone,
        e_Step,
        e_StepDist,
        e_StepOffset,
        e_TagCount // the first tag index of a subclass
    };

    // Lengths and directions shorter than this count as zero.
    static constexpr double c_zero_len = 1e-10;
    // Two handle positions closer than this in every coordinate coincide (1e-5 in single
    // precision).
    static constexpr double c_same_pos = 9.999999747378752e-6;
    // MouseHover's result with a handle under the cursor.
    static constexpr int c_hover_hnd = 11;
    // Layout of the base's tool buttons (row, column) beside the tool's box.
    static constexpr int c_but_row = 2;
    static constexpr int c_but_col_2d = 0;
    static constexpr int c_but_col_3d = 1;
    static constexpr int c_but_col_fix = 4;
    static constexpr int c_but_col_def = 5;
    // The data versions of the legacy tag "But2d" (now "DepthType").
    static constexpr double c_legacy_but2d_ver = 5.2036;
    static constexpr double c_legacy_but2d_target = 5.2038;

    SSlave<UcsBut> m_but2D;              // "2D"; empty until made
    SSlave<UcsBut> m_but3D;              // "3D"
    SSlave<UcsBut> m_butFix;             // "FIX"
    SSlave<UcsBut> m_butDef;             // "DEF"
    SObject<Hnd> m_originHnd;            // the OriginHnd; made by the first phased refresh
    SObject<Hnd> m_depthHnd;             // the DepthHnd; made while depth is on
    bool m_depthKept = false;            // a depth set before its handle existed is kept
    SObject<CSys<double>> m_toolCSys;    // the tool frame in world space; empty until computed
    BShapeLibrary* m_shapeLib = nullptr; // not owned; set by the owning server

    CsTool();
    ~CsTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    // Creates the base's tags that are missing (BTool's first); subclasses chain theirs after.
    void AllocTags() override;
    // "Clone", "Area", "OrientHV", "DepthButt", "Depth", "DepthType", "ToolRayBuff",
    // "ToolRayCs", "WorkUcs", "Def", "Phase", then "Fix"; the external tags stay bound.
    void DefaultTags() override;
    // Brings the tool frame, the button box, the origin and depth handles, the depth buttons
    // and the "DEF" state up to date when dirty and phased; then the tag refresh.
    void Refresh() override;
    // Legacy tag 0: the old "But2d" (an IntCell) that now is "DepthType". Subclasses continue
    // the table (LegacyTagTable{&CsTool::s_legacy, ...}).
    static constexpr s_LegacyPathStep c_but2d_path[] = {{UcsTool::c_skey, "DepthType"}};
    static constexpr s_LegacyTagDesc c_legacy[] = {
        {"But2d", IntCell::c_skey, c_legacy_but2d_ver, c_legacy_but2d_target, c_but2d_path, 1}};
    static constexpr LegacyTagTable s_legacy{nullptr, c_legacy};
    LEGACY_TAG_TABLE(s_legacy)
    // 0 "Fix" .. 14 "StepOffset"; -1 for any other name.
    static int StatTagFind(char const* name);

    // ---- Tool operations -----------------------------------------------------------------------
    // Not phased, no frame, no origin or depth handle; buttons, work plane and tags stay.
    void Reset() override;
    // BTool's drawing, then the work plane of a phased tool by the snap options' "Mode".
    void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) override;
    // The tool frame; without one the ground frame (X, Z, Y) and false.
    bool CalcToolRCSys(CSys<double>& out) override;
    // Results: the screen buttons' when one took the press, 0 for a work-plane button, 6 after
    // a first click, 7 after a next click.
    int MouseDown(BEvent& event, Scene& scene) override;
    // 2 after releasing a pressed screen button, else 0.
    int MouseUp(BEvent& event, Scene& scene) override;
    // 3 while a screen button is held; else moves the active handle (or, fixed, all) and 0.
    int MouseMove(BEvent& event, Scene& scene) override;
    // The screen buttons' hover result; else 11 with a handle under the cursor, 0 without.
    int MouseHover(BEvent& event) override;

    // ---- Operations new in CsTool --------------------------------------------------------------
    // Marks the frame's tag and the area module dirty and, with depth on, the depth's links.
    virtual void DirtyToolCsys();
    // Keeps the tool where it is in the world after the plane's origin moved by move.
    void WorkUcsOriginModif(Vec2<double> const& move) override;
    // Whether the tool has a pivot handle (the depth handle stands on it).
    virtual bool IsPivotHnd() const = 0;
    // Places the work plane and the tool origin at the snapped point. Does not set "Phase".
    virtual void FirstMouseClick(BEvent& event, Scene& scene);
    // Picks the handle under the event as the active one and snaps.
    virtual void NextMouseClick(BEvent& event, Scene& scene);
    // PivotHnd (pure) comes from CsHndOwner.

    // ---- Tool frame ----------------------------------------------------------------------------
    // Recomputes the frame when it is missing or "ToolRayCs" is dirty; false without a plane.
    bool RefreshToolCsys();
    // Origin to p projected onto the plane; nothing without a plane or frame.
    void ToolCSysOriginModif(Vec3<double> const& p) override;
    // X axis to the direction d laid into the plane.
    void ToolCSysINormModif(Vec3<double> const& d);
    // Origin to p, X axis towards q (laid into the plane).
    void ToolCSysOriginIPntModif(Vec3<double> const& p, Vec3<double> const& q);
    // Takes a host node's frame into the work plane; see e_SyncNodeCSys.
    bool SyncPlatfRCSys(CSys<double> const& frame, e_SyncNodeCSys mode) override;
    // Puts the tool origin onto the frame's origin and snaps an axis-like plane to its axis.
    void ReconstructUcs(CSys<double> const& frame);
    // Work-plane position (three doubles) to world and back; module-wide result buffer, null
    // for a null input.
    double* ConvHndPosUCStoLW(double const* p) const;
    double* ConvHndPosLWtoUCS(double const* p) const;

    // ---- State and handles ---------------------------------------------------------------------
    bool IsPhased() const override { return UcsTool::IsPhased(); }
    // Enables or disables the origin handle (when it exists and differs).
    void RefreshOrigin(bool on);
    // Makes the depth handle the active one; before the handle exists (no click yet) the depth
    // is marked kept instead (m_depthKept), until the owner releases it.
    void SetDepthHndActive();
    // Marks every live tag linked to "Depth" dirty (dropping dead links); the depth value.
    DistCell* DepthDirtSynap();
    // The same pattern for any tag of the tool: drops dead links, marks the live linked tags
    // dirty, answers the tag's value cell (null for an index out of range).
    Cell* TagDirtSynap(int index);

    // ---- Buttons and bindings (set up by the owning server) ------------------------------------
    // Links "Fix" and option both ways and adds the "FIX" toggle.
    void IniFix(Tag& option);
    // Adds the "DEF" button (shown only while a library shape is current).
    void IniDefBut();
    void SetStep(Tag& tag);
    void SetStepDist(Tag& tag);
    void SetStepOffset(Tag& tag);
    // SetStep and SetStepDist, then a shown "step" toggle at row pos.y, column pos.x.
    void SetStepSnap(Tag& step, Tag& dist, Vec2<int> const& pos);
    // The current preset of the shape library as a 3-D shape; null without one.
    Shape3D* ShapeMP();

    // ---- Accessors -----------------------------------------------------------------------------
    int Phase() const { return TagC(e_Phase).Int(); }
    int DepthType() const { return TagC(e_DepthType).Int(); }
    double Depth() const;
    bool IsFix() const { return TagC(e_Fix).Int() != 0; }
    // The tool frame's persistent form (origin and X axis in work-plane coordinates).
    BRay<double> const& ToolRayC() const;
    BRay<double>& ToolRayM();     // plain access, nothing marked
    BRay<double>& ToolRayDirtM(); // marks "ToolRayCs" dirty
    // Whether the work plane is placed (its axis value is not -1).
    bool IsWorkUcs() const;
    CsArea* AreaM();
    CsArea const* AreaC() const;
    CsCloned* CloneM();
    CsCloned const* CloneC() const;
    // The value behind an external step tag; 0 when unbound.
    int StepOn() const;
    double StepDist() const;
    double StepOffset() const;
    // The event of the last mouse call (the scene focus's event); null when none or gone.
    BEvent* LastEventM() const { return m_lastEvent.GetObj(); }

    // ---- CsHndOwner ----------------------------------------------------------------------------
    bool IsToolCSysObj() const override { return m_toolCSys.m_obj != nullptr; }
    Ucs* WorkUcsM() override { return UcsTool::WorkUcsM(); }
    Tag* DepthTag() override;
    void DirtyToolRayCs() override { DirtyToolCsys(); }
    BBox2D<double> ToolBox2D() const override { return m_butBox; }
    Container<SSlave<Hnd>> const& OwnerHnds() const override { return m_hnds; }

    // The work plane's tag, for the tool buttons.
    SSlave<Tag> WorkUcsTagSL() override { return UcsTool::WorkUcsTagSL(); }

protected:
    // Snaps the event with the scene's snapping engine for the active handle on ucs (null:
    // the handle's own plane); false without an engine.
    bool SnapEvent(BEvent& event, Scene& scene, Ucs* ucs);
    // Replaces the active handle's pick by the engine's best pick.
    void TakeBestPick(Scene& scene);
    // Shift held and an enabled clone module turn cloning on.
    void ShiftClone(BEvent const& event);
    // Rebuilds the button box from the construction handles.
    void RefreshButBox();
    // Binds an external tag of the tool to target (releasing an old binding first).
    void BindExTag(int index, Tag& target);
    // The tag that an external tag of the tool refers to; null when unbound.
    Tag* ExTagTarget(int index) const;

public:
    // ---- Helpers shared with the modules -------------------------------------------------------
    // Binds the external tag ex to target, releasing an earlier binding first; nothing when ex
    // is not an external tag.
    static void BindExTag(BTag& ex, Tag& target);
    // The tag that the external tag ex refers to; null when unbound or not an external tag.
    static Tag* ExTagTarget(BTag const& ex);
    // Step rounding of a length: len to the nearest whole multiple of step, halves away from
    // zero. The count is kept in a double, so that a length of more than 2^31 steps rounds
    // without wrapping; a step that is 0, negative or not finite rounds nothing (len back).
    static double StepRound(double len, double step);
    // The number of whole steps StepRound gives, held to the 32-bit range (for labels); 0 when
    // the step rounds nothing.
    static int StepCount(double len, double step);
    // The construction tool whose tag holds module (the module's parent is the tag, the tag's
    // owner the tool); null when there is none.
    static CsTool* ModuleOwner(Cell const& module);

protected:
    // Remembers the event of a mouse call for drawing.
    void KeepEvent(BEvent& event);

private:
    SSlave<BEvent> m_lastEvent;
};

// Registers the cells of the construction tools' modules (CsArea, CsCloned).
void RegisterCsToolCells();
