/*
 * Builds a fence by standing a column shape at the points of a chain and fitting a fence shape
 * between them. Refresh drives a dirty object: it empties the geometry and calls the AllocFence
 * without arguments, which gathers the chain, the shapes and the switches and passes them to the
 * long AllocFence, where the pieces are added to m_polys and the step tags are written. Those step
 * tags live in the "Data" set and BindChainToData ties them to the chain tool, so the chosen
 * shapes feed back into the tool's step snapping. Tags are reached by index, so the order in which
 * they are added must match the enums.
 */
#include "objects/railing/FenceObj.h"

#include "base/CSys.h"
#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "library/LibView.h"
#include "library/Shape3D.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/OptSetTags.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/NetTool.h"

#include <cmath>
#include <cstring>

namespace {

// clang-format off
OptTagDesc const c_fenceOptTags[] = {
    {"FenceStep", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"FenceStepDist", OptTagKind::Dist, 0, 0, nullptr, 0, 0},
    {"FenceStepOffset", OptTagKind::Dist, 0, 0, nullptr, 0, 0},
    {"EnabledFen", OptTagKind::Bool, 1, 0, nullptr, 0, 0},
    {"HeightFen", OptTagKind::Dist, 1, 0, nullptr, 0, 0},
    {"FenView", OptTagKind::Nested, 0, 0, &CreateCellOf<LibTypeView>, LibTypeView::c_skey, 0},
    {"EnabledCol", OptTagKind::Bool, 1, 0, nullptr, 0, 0},
    {"HeightCol", OptTagKind::Dist, 1.2, 0, nullptr, 0, 0},
    {"ColView", OptTagKind::Nested, 0, 0, &CreateCellOf<LibTypeView>, LibTypeView::c_skey, 0},
    {"ShowId", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"ShowDist", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"ShowAng", OptTagKind::Int, 0, 0, nullptr, 0, 0},
};
// clang-format on

static_assert(sizeof(c_fenceOptTags) / sizeof(c_fenceOptTags[0]) == FenceObjOpt::c_tagCount);
// Rows are addressed by tag index, as DefaultTags does with its loop counter, so they must stand
// in the order of FenceObjOpt::e_Tag. The static_assert above checks their number only, not their
// order.
OptTagTable const c_fenceOptTable{c_fenceOptTags, FenceObjOpt::c_tagCount};

using FencePts3 = FenceObj::Pts3;

Vec3<double> const c_fenceUp(0.0, 0.0, 1.0);

Vec3<double> FenceXyz(Vec4<double> const& p) {
    return Vec3<double>(p.x, p.y, p.z);
}

// The unit of v; zero for a vector of no length.
Vec3<double> FenceUnit(Vec3<double> const& v) {
    double const l = v.Length();
    // The comparison is also false for an undefined length, so such a vector gives zero too
    // instead of spreading into the placement frames.
    return l > 0.0 ? v * (1.0 / l) : Vec3<double>(0.0, 0.0, 0.0);
}

// A height that replaces a shape's own: not 0 and a number (a damaged options file may hold
// anything; an infinite or undefined size would spread through every placed point).
bool FenceIsHeight(double h) {
    return h != 0.0 && std::isfinite(h);
}

bool FenceIsZero(Vec3<double> const& v) {
    // Exact comparison is enough here, because FenceUnit returns exact zeros for a vector without
    // length.
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// The facing of an end column along the cut direction e: e turned a quarter turn anticlockwise
// about up; the segment's own direction when that gives none (a vertical or missing cut).
Vec3<double> FenceEndFacing(Vec3<double> const& e, Vec3<double> const& segment) {
    // For e = (1, 0, 0) this gives (0, 1, 0). For a vertical e such as (0, 0, 5) the cross product
    // vanishes and the segment's direction is taken.
    Vec3<double> const turned = FenceUnit(c_fenceUp.Cross(e));
    return FenceIsZero(turned) ? segment : turned;
}

// The placement frame: first axis dir (unit), second up, third unit(up x dir), at origin.
CSys<double> FenceFrame(Vec3<double> const& dir, Vec3<double> const& origin) {
    // For dir = (1, 0, 0) the axes are (1, 0, 0), (0, 0, 1) and (0, 1, 0). The third is the
    // opposite of dir x up, so the frame is left-handed, which is why polygons placed through it
    // have to be flipped afterwards.
    CSys<double> f;
    f.SetIJ(dir, c_fenceUp);
    f.origin = origin;
    return f;
}

// Writes a distance into the tag, marking it dirty only when the value changes, so that a
// rebuild that writes the same step values does not ask for another rebuild.
void FenceSetDist(Tag& tag, double value) {
    Cell const* c = tag.Get();
    // The casts below rely on this test: a tag that is empty or holds another class of cell is
    // left as it is.
    if (c == nullptr || !c->IsInherited(DblCell::c_skey)) return;
    if (static_cast<DblCell const*>(c)->Val() == value) return;
    static_cast<DblCell*>(tag.GetDirt())->Ini(value);
}

// The file name of a view's choice without its extension; empty without a choice.
DynamicString<char> FenceViewName(LibTypeView* view) {
    DynamicString<char> name;
    LibOpt* opt = view != nullptr ? view->Option() : nullptr;
    char const* file = opt != nullptr ? opt->File() : nullptr;
    if (file == nullptr) return name;
    // Only the last dot ends the name: "rail.old.x" gives "rail.old", and a name without a dot is
    // kept whole.
    char const* dot = std::strrchr(file, '.');
    name.SetString(file, dot != nullptr ? int(dot - file) : int(std::strlen(file)));
    return name;
}

// The chosen shape of a view when it is a 3-D shape; null otherwise.
Shape3D* FenceViewShape(LibTypeView* view) {
    OldLibFile* f = view != nullptr ? view->ShapeDeferMP() : nullptr;
    // Only the class is tested here. Whether the shape has been read is left to IsShapeLoaded in
    // the placement.
    return f != nullptr && f->IsInherited(Shape3D::c_skey) ? static_cast<Shape3D*>(f) : nullptr;
}

} // namespace

// ---- FenceObjOpt -------------------------------------------------------------------------------

FenceObjOpt::FenceObjOpt() {
    FenceObjOpt::AllocTags();
}

FenceObjOpt::~FenceObjOpt() = default;

void FenceObjOpt::AllocTags() {
    // The count is taken before any tag is added, so that only views created by this call get
    // their library type and an existing choice survives. A set that came with 7 tags keeps its
    // "FenView" (index 5), while its new "ColView" (index 8) is set to the column type.
    int const before = TagCount();
    if (before > 11) return;
    OptSetAllocTags(*this, c_fenceOptTable);
    if (before <= e_FenView)
        if (LibTypeView* v = ViewM(e_FenView)) v->Ini(c_fenceLibType, -1, -1);
    if (before <= e_ColView)
        if (LibTypeView* v = ViewM(e_ColView)) v->Ini(c_columnLibType, -1, -1);
}

void FenceObjOpt::DefaultTags() {
    for (int i = c_tagCount - 1; i >= 0; --i) {
        // The table rows of the two views are alike apart from their names and do not carry the
        // library type, so the views are reset here. A missing view is passed over and not handed
        // to OptSetTagDefault.
        if (i == e_FenView || i == e_ColView) {
            if (LibTypeView* v = ViewM(e_Tag(i))) {
                v->Ini(i == e_FenView ? c_fenceLibType : c_columnLibType, -1, -1);
                v->DefaultTags();
                TagM(i).Dirty();
            }
            continue;
        }
        OptSetTagDefault(*this, c_fenceOptTable, i);
    }
}

int FenceObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_fenceOptTable, name);
}

bool FenceObjOpt::IsOn(e_Tag tag) const {
    if (BoolCell const* b = ObjTagCell<BoolCell>(*this, tag)) return b->Val();
    // Reached when the tag holds no BoolCell: any integer other than 0 counts as on.
    return OptSetInt(*this, tag, 0) != 0;
}

double FenceObjOpt::Dist(e_Tag tag) const {
    return OptSetDbl(*this, tag, 0.0);
}

LibTypeView* FenceObjOpt::ViewM(e_Tag tag) {
    return ObjTagCell<LibTypeView>(*this, tag);
}

// ---- FenceObj ----------------------------------------------------------------------------------

FenceObj* FenceObj::Create() {
    return new FenceObj(static_cast<Elements*>(nullptr));
}

FenceObj::FenceObj(Elements& elems) : FenceObj(&elems) {}

// ObjOwnElems is the first base in the class declaration and so is constructed before GObj; Sink
// can therefore already supply the argument for GObj's constructor. Swapping the two bases would
// break this.
FenceObj::FenceObj(Elements* elems) : ObjOwnElems(elems), GObj(Sink(elems)) {
    FenceObj::AllocTags();
}

FenceObj::~FenceObj() = default;

void FenceObj::AllocTags() {
    if (TagCount() <= 1) GObj::AllocTags();
    // The five tags are added as one block, and only when exactly the two base tags are present,
    // so that "NetT" lands on index 2 and the others follow as in e_Tag. A set with any other
    // count is left untouched, and its chain is not bound here either.
    if (TagCount() > 6 || TagCount() != e_TagNetT) return;
    AddTag("NetT", NetTool::Create());
    AddTag("Data", FenceObjOpt::Create());
    AddTag("LastSeg", new BoolCell(false));
    AddTag("Terrain", new BoolCell(false));
    AddTag("Pan", NumPanel::Create());
    if (NetTool* t = NetM()) t->IniMode(NetTool::e_ModeWorkPlane);
    // Has to come after both "NetT" and "Data" are added, since it looks the two up by index and
    // does nothing when one is missing.
    BindChainToData();
}

void FenceObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    // Each switch is tested for its presence and its class before the cast, so a shorter set or
    // one with a different cell is tolerated.
    for (int i : {int(e_TagTerrain), int(e_TagLastSeg)})
        if (TagCount() > i && ObjTagCell<BoolCell>(*this, i) != nullptr)
            static_cast<BoolCell*>(TagM(i).GetDirt())->Ini(false);
    ObjResetTagSet(*this, e_TagData);
    ObjResetTagSet(*this, e_TagNetT);
    UVDefault();
    MaterialsDefault();
}

int FenceObj::FindTagName(char const* name) {
    if (name != nullptr) {
        // The order must follow e_Tag, because the position is added to e_TagNetT: "Data" at
        // position 1 gives 3, which is e_TagData. Other names, and null, go to the base.
        char const* const names[] = {"NetT", "Data", "LastSeg", "Terrain", "Pan"};
        for (int i = 0; i < 5; ++i)
            if (std::strcmp(name, names[i]) == 0) return e_TagNetT + i;
    }
    return GObj::FindTagName(name);
}

NetTool* FenceObj::NetM() {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
NetTool const* FenceObj::NetC() const {
    return ObjTagCell<NetTool>(*this, e_TagNetT);
}
FenceObjOpt* FenceObj::DataM() {
    return ObjTagCell<FenceObjOpt>(*this, e_TagData);
}
FenceObjOpt const* FenceObj::DataC() const {
    return ObjTagCell<FenceObjOpt>(*this, e_TagData);
}
BTool const* FenceObj::ToolC() const {
    return NetC();
}
BTool* FenceObj::ToolM() {
    return NetM();
}
NumPanel* FenceObj::PanelM() {
    return ObjTagCell<NumPanel>(*this, e_TagPan);
}

// Each of the three step tags is bound on its own, and only while the tool's side has no target,
// so a link that already exists is kept. IsTag guards the downcast from BTag to Tag.
void FenceObj::BindChainToData() {
    NetTool* t = NetM();
    FenceObjOpt* data = DataM();
    if (t == nullptr || data == nullptr) return;
    BTag& step = data->TagM(FenceObjOpt::e_FenceStep);
    BTag& dist = data->TagM(FenceObjOpt::e_FenceStepDist);
    BTag& offset = data->TagM(FenceObjOpt::e_FenceStepOffset);
    if (CsTool::ExTagTarget(t->TagC(CsTool::e_Step)) == nullptr && step.IsTag())
        t->SetStep(static_cast<Tag&>(step));
    if (CsTool::ExTagTarget(t->TagC(CsTool::e_StepDist)) == nullptr && dist.IsTag())
        t->SetStepDist(static_cast<Tag&>(dist));
    if (CsTool::ExTagTarget(t->TagC(CsTool::e_StepOffset)) == nullptr && offset.IsTag())
        t->SetStepOffset(static_cast<Tag&>(offset));
}

// Null is accepted, so a shape that is switched off can be passed along without a test by the
// caller.
bool FenceObj::IsShapeLoaded(Shape3D const* shape) {
    return shape != nullptr && shape->m_valid && shape->m_loadState != 0;
}

void FenceObj::Refresh() {
    if (!IsDirty()) return;
    FenceObjOpt* data = DataM();
    NetTool* t = NetM();
    // Only a changed switch overwrites the chain's "Start" and "End", so setting one of them by
    // itself lasts through rebuilds that leave the switch alone. The tag is refreshed first, so
    // that IsOn reads its current value.
    if (data != nullptr && t != nullptr && data->TagC(FenceObjOpt::e_EnabledCol).IsDirty()) {
        data->TagM(FenceObjOpt::e_EnabledCol).Refresh();
        int const on = data->IsOn(FenceObjOpt::e_EnabledCol) ? 1 : 0;
        if (IntCell* s = t->StartDirtSynap()) s->Ini(on);
        if (IntCell* e = t->EndDirtSynap()) e->Ini(on);
    }
    GObj::Refresh();
    // The placement appends to m_polys, so without this the previous fence would stay beneath the
    // new one. When the chain then cannot be exported, the object is left empty.
    ResetGeom();
    AllocFence();
}

bool FenceObj::AllocFence() {
    NetTool* t = NetM();
    FenceObjOpt* data = DataM();
    if (t == nullptr || data == nullptr) return false;
    Pts4 path;
    SObject<Pts3> ends;
    if (!t->ExportChainCS(path, ends)) return false;
    // The repeated first point adds the closing segment: a locked chain of 4 points becomes a path
    // of 5 with 4 segments.
    if (t->IsLocked() && path.Length() > 0) path.Add(path[0], 1);

    bool const fenceOn = data->IsOn(FenceObjOpt::e_EnabledFen);
    bool const columnOn = data->IsOn(FenceObjOpt::e_EnabledCol);
    LibTypeView* fenceView = data->ViewM(FenceObjOpt::e_FenView);
    LibTypeView* columnView = data->ViewM(FenceObjOpt::e_ColView);
    // The node is named after the shape the fence shows most; a view without a choice leaves
    // the name as it is rather than blanking it.
    if (Wrap* node = NodeM()) {
        DynamicString<char> name;
        if (fenceOn)
            name = FenceViewName(fenceView);
        else if (columnOn)
            name = FenceViewName(columnView);
        if (!name.IsEmpty()) node->SetNodeName(name);
    }
    // A shape that is switched off is passed as null, so it is neither placed nor counted in the
    // step values.
    Shape3D* column = columnOn ? FenceViewShape(columnView) : nullptr;
    Shape3D* fence = fenceOn ? FenceViewShape(fenceView) : nullptr;

    BoolCell const* last = ObjTagCell<BoolCell>(*this, e_TagLastSeg);
    // Remembers where the new polygons begin, so that the flip below touches only those added by
    // this call.
    int const first = m_polys.m_pols.Length();
    AllocFence(static_cast<Tag&>(data->TagM(FenceObjOpt::e_FenceStepDist)),
               static_cast<Tag&>(data->TagM(FenceObjOpt::e_FenceStepOffset)), path, ends, column,
               fence, data->Dist(FenceObjOpt::e_HeightCol), data->Dist(FenceObjOpt::e_HeightFen),
               t->TagC(NetTool::e_Start).Int() != 0, t->TagC(NetTool::e_End).Int() != 0,
               last != nullptr && last->Val(), e_PlacePolys);

    // The placement frames mirror; face the placed polygons outwards again.
    DynamicArray<int> placed;
    for (int i = first; i < m_polys.m_pols.Length(); ++i) placed.Add(i, 64);
    if (placed.Length() > 0) m_polys.FlipPolysUV(placed);
    // True means that the chain was exported, not that something was placed: a single point or two
    // switched-off shapes also end here.
    return true;
}

void FenceObj::AllocFence(Tag& step, Tag& offset, Pts4 const& path, SObject<Pts3> const& ends,
                          Shape3D* column, Shape3D* fence, double columnHeight, double fenceHeight,
                          bool start, bool end, bool lastSeg, int mode) {
    int const n = path.Length();
    if (n < 2) return;

    DynamicArray<Vec3<double>> dir;
    dir.ReAllocMem(n);
    for (int k = 0; k + 1 < n; ++k)
        dir.Add(FenceUnit(FenceXyz(path[k + 1]) - FenceXyz(path[k])), n);
    // Repeats the last direction so that every point has one, the end column included: 3 points
    // give two segment directions, and the third entry equals the second.
    dir.Add(dir[n - 2], n);

    bool const columnLoaded = IsShapeLoaded(column);
    bool const fenceLoaded = IsShapeLoaded(fence);
    Vec3<double> columnSize(0.0, 0.0, 0.0);
    if (columnLoaded) {
        columnSize = column->m_dim;
        // Only y, the height, is replaced; the column keeps its own x and z sizes.
        if (FenceIsHeight(columnHeight)) columnSize.y = columnHeight;
    }
    // A column that is not there takes no room on the segments.
    double const cx = columnLoaded ? columnSize.x : 0.0;
    Pts3 const* endDirs = ends.m_obj;
    // The cut directions are used only as a pair, index 0 for the start and 1 for the end. Any
    // other count makes the end columns face along their segments.
    bool const turnEnds = endDirs != nullptr && endDirs->Length() == 2;

    for (int k = 0; k + 1 < n; ++k) {
        // With 5 points only k = 3 passes, which places the column at path[3] and the piece
        // towards path[4].
        if (lastSeg && k < n - 2) continue;
        Vec3<double> const a = FenceXyz(path[k]);
        double const length = (FenceXyz(path[k + 1]) - a).Length();
        // Written as a negation so that an undefined length is skipped too. The skipped segment's
        // column goes with it, so for points A, B, B, C the column at B is placed once, by the
        // segment from the second B to C.
        if (!(length >= c_minLength)) continue;
        if (columnLoaded && (k > 0 || start)) {
            Vec3<double> facing = dir[k];
            if (k == 0 && turnEnds) facing = FenceEndFacing((*endDirs)[0], dir[k]);
            PlaceColumn(*column, a, facing, columnSize, mode);
        }
        if (fenceLoaded) {
            Vec3<double> size = fence->m_dim;
            // Half a column is taken off at each end. With a length of 3 and a column 0.2 wide,
            // the piece is 2.8 long and runs from 0.1 to 2.9 along the segment.
            size.x = length - cx;
            if (FenceIsHeight(fenceHeight)) size.y = fenceHeight;
            // A segment that the columns fill leaves no room for a fence piece.
            if (size.x > c_minLength) {
                CSys<double> const frame = FenceFrame(dir[k], a + dir[k] * (cx / 2.0));
                RemapPlaced(*fence, fence->_TransfFence(m_polys, frame, size, mode));
            }
        }
    }

    // A closed chain repeats its first point: its first column already stands there.
    Vec4<double> const& p0 = path[0];
    Vec4<double> const& pn = path[n - 1];
    // Exact comparison suits a closing point that is a copy of the first, as the other AllocFence
    // adds it.
    bool const closed = p0.x == pn.x && p0.y == pn.y && p0.z == pn.z && p0.w == pn.w;
    if (columnLoaded && !closed && end) {
        Vec3<double> facing = dir[n - 1];
        // The last segment may have had no length: face along the last one that had.
        for (int k = n - 2; k >= 0 && FenceIsZero(facing); --k) facing = dir[k];
        if (turnEnds) facing = FenceEndFacing((*endDirs)[1], facing);
        PlaceColumn(*column, FenceXyz(pn), facing, columnSize, mode);
    }

    // For a fence 2 long with the repeat interval [0.25, 0.75] and a column 0.2 wide, the step is
    // 1 and the offset 0.2 + 0.5 + 0.5 = 1.2. A segment of 3.2 then holds two whole modules.
    // Without either shape both values are written as 0.
    double stepLength = 0.0;
    double stepOffset = 0.0;
    if (column != nullptr) stepOffset = column->m_dim.x;
    if (fence != nullptr) {
        double const fs = fence->m_dim.x;
        double const r0 = fence->patternRange.min;
        double const r1 = fence->patternRange.max;
        stepLength = fs * (r1 - r0);
        stepOffset += fs * r0 + (1.0 - r1) * fs;
    }
    FenceSetDist(step, stepLength);
    FenceSetDist(offset, stepOffset);
}

void FenceObj::PlaceColumn(Shape3D& column, Vec3<double> const& at, Vec3<double> const& dir,
                           Vec3<double> size, int mode) {
    // The direction is normalised again because the shift below must be exactly half the column's
    // width, and a zero direction has to be caught before a frame is built from it.
    Vec3<double> const u = FenceUnit(dir);
    if (FenceIsZero(u)) return;
    // The shape extends from the frame's origin along its first axis, so the origin moves back by
    // half the width to centre the column: at x = 5 with width 0.2, facing +x, it starts at 4.9.
    CSys<double> const frame = FenceFrame(u, at - u * (size.x / 2.0));
    RemapPlaced(column, column._TransfShape(m_polys, frame, size, mode));
}

void FenceObj::RemapPlaced(Shape3D const& shape, std::pair<int, int> placed) {
    // A placement that reports nothing added leaves the materials in m_polys untouched.
    if (placed.second <= 0) return;
    m_polys.RemapMat(Interval{placed.first, placed.second}, shape.m_elems.m_materials);
}

void FenceObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    Scene* scene = m_scene.GetObj();
    NetTool* t = NetM();
    auto* view = dynamic_cast<Viewport*>(&vp);
    // Outside a scene, or in a viewport that is not a Viewport, only the base drawing appears.
    if (scene == nullptr || t == nullptr || view == nullptr) return;
    BEvent const* ev = scene->FocusC().EventC();
    FenceObjOpt const* data = DataC();
    bool const dist = data != nullptr && OptSetInt(*data, FenceObjOpt::e_ShowDist, 0) != 0;
    bool const ang = data != nullptr && OptSetInt(*data, FenceObjOpt::e_ShowAng, 0) != 0;
    t->DrawHelpers(*view, ev != nullptr && (ev->m_flags & 1) != 0, dist, ang, false, false, true);
}

void FenceObj::Write() {
    // Without an element store the object's own geometry is not written, but the base still writes
    // its part.
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

void RegisterFenceObjCells() {
    RegisterCellClass<FenceObjOpt>();
    RegisterCellClass<FenceObj>();
}
