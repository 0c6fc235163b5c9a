/*
 * Turns the edited scene object into a library shape and passes folder and file commands on to the
 * library view. Build holds one working object until EndFocus drops it. Draw and SaveShape each
 * refill the shared mesh m_mesh from that object, wrap it in a short-lived Shape3D and place it
 * with the frame the tool calculates. Processing picks the command by the class key of the action
 * cell it is given.
 */
#include "ntools/util/AddToLibUtil.h"

#include "library/AddLibView.h"
#include "library/Lib.h"
#include "library/LibView.h"
#include "library/Shape3D.h"
#include "objbase/GObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "scene/NumPanel.h"
#include "scene/Viewport.h"
#include "scene/WrapFocusBuff.h"
#include "sys/SysIO.h"
#include "tool/construct/AddLibTool.h"

#include <cstring>

namespace {

// The library root: the global "PresetPath", or empty.
DynamicString<char> LibRoot() {
    DynamicString<char> root;
    if (g_opt.m_obj == nullptr) return root;
    GlobalOpt const& g = g_opt.m_obj->Global();
    // The count test protects the index when the options hold fewer tags, and the cast leaves the
    // root empty when the tag is not a string.
    if (GlobalOpt::e_PresetPath < g.TagCount())
        if (auto const* s = dynamic_cast<StringCell const*>(g.TagC(GlobalOpt::e_PresetPath).Get()))
            root.SetString(s->Val());
    return root;
}

} // namespace

AddToLibUtil::AddToLibUtil() {
    m_mesh.m_obj = NewLibElements();
    AddToLibUtil::AllocTags();
    // Both sides must be real tags before the casts, which check nothing themselves. AllocTags has
    // to run first, as it creates the "Lib" tag linked here.
    if (g_opt.m_obj != nullptr && TagM(e_TagLib).IsTag() &&
        Opt::e_AddLib < g_opt.m_obj->TagCount() && g_opt.m_obj->TagM(Opt::e_AddLib).IsTag())
        static_cast<Tag&>(TagM(e_TagLib))
            .ConnectOptRecur(static_cast<Tag&>(g_opt.m_obj->TagM(Opt::e_AddLib)));
    IniPanel();
}

AddToLibUtil::~AddToLibUtil() {
    m_obj.ResetObj();
    m_mesh.ResetObj();
}

// Each step runs only when the count equals the index its tag must get, so tags land at their
// e_Tag positions and a repeated call adds nothing.
void AddToLibUtil::AllocTags() {
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == e_TagAddLibT) AddTag("AddLibT", AddLibTool::Create());
    if (TagCount() == e_TagLib) AddTag("Lib", AddLibView::Create());
    if (TagCount() == e_TagPan) AddTag("Pan", NumPanel::Create());
}

void AddToLibUtil::DefaultTags() {
    for (int i : {e_TagPan, e_TagLib, e_TagAddLibT}) UtilDefaultTag(*this, i);
    MaterialsDefault();
}

AddLibView* AddToLibUtil::LibM() {
    return UtilTagAs<AddLibView>(*this, e_TagLib);
}
AddLibView const* AddToLibUtil::LibC() const {
    return UtilTagAs<AddLibView>(*this, e_TagLib);
}

int AddToLibUtil::LibType() const {
    AddLibView const* v = LibC();
    LibOpt const* o = v != nullptr ? v->Option() : nullptr;
    int const t = o != nullptr && o->TagCount() > 0 ? o->TagC(LibOpt::e_LType).Int() : 0;
    // A true modulo: a stored value below -11 still names a type.
    return ((t % c_libTypeCount) + c_libTypeCount) % c_libTypeCount;
}

bool AddToLibUtil::IsValidDirName(char const* name) {
    if (name == nullptr || name[0] == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr;
}

// The result is empty for every command, and an unknown key does nothing. Without a library view
// the folder and delete commands have no effect.
SSlave<Cell> AddToLibUtil::Processing(Cell const& cell) {
    unsigned long long const key = cell.CellSKey();
    AddLibView* view = LibM();
    if (key == AddToLibUtil_AddDir::c_skey) {
        char const* name = sys.m_obj != nullptr ? sys.m_obj->GetStringDialog(nullptr) : nullptr;
        if (name == nullptr) return SSlave<Cell>(); // cancelled
        if (!IsValidDirName(name)) {
            if (sys.m_obj != nullptr)
                sys.m_obj->MessageError("Invalid folder name!",
                                        "A folder name may not be empty, \".\" or \"..\", nor "
                                        "hold \"/\" or \"\\\".");
            return SSlave<Cell>();
        }
        if (view != nullptr) view->NewDir(name);
    } else if (key == AddToLibUtil_DelDir::c_skey) {
        if (view != nullptr) view->DelDir();
    } else if (key == AddToLibUtil_SaveShape::c_skey) {
        SaveShape();
    } else if (key == AddToLibUtil_DelShape::c_skey) {
        if (view != nullptr) view->DelFile();
    }
    return SSlave<Cell>();
}

void AddToLibUtil::EndFocus() {
    // Build returns early while an object is held, so this release is what lets the next session
    // take a new one.
    m_obj.ResetObj();
    Util::EndFocus();
}

void AddToLibUtil::Build(Wrap& w, int /*i*/) {
    if (m_obj.m_obj != nullptr) return;
    WrapFocusBuff* fb = w.FocusBuffM();
    auto* edit = fb != nullptr
                     ? dynamic_cast<GObj*>(fb->EditGObjDefer(e_AllocPolys | e_AllocVolumes))
                     : nullptr;
    // The utility owns this new object and deletes it itself; the edited one stays with the focus
    // buffer.
    if (edit != nullptr) m_obj.m_obj = new GObj(*edit, false);
}

// Returns the one shared mesh, so a second call overwrites what an earlier Shape3D was built over.
// Without source elements the mesh comes back empty.
Elements& AddToLibUtil::ShapeMesh(GObj const& obj) {
    Elements& mesh = *m_mesh.m_obj;
    mesh.Reset(true);
    if (obj.m_elems != nullptr) mesh.CopyIn(*obj.m_elems, true);
    return mesh;
}

int AddToLibUtil::SaveShape() {
    AddLibTool* t = ToolAddLibM();
    AddLibView* view = LibM();
    GObj* obj = m_obj.m_obj;
    if (t == nullptr || view == nullptr || obj == nullptr || obj->m_elems == nullptr) return 0;
    Shape3D shape(ShapeMesh(*obj), static_cast<e_LibType>(LibType()));
    // The tool is refreshed before its frame is read. An empty object or a tool without a frame
    // ends the save with 0, before the view is asked to write.
    t->Refresh();
    CSys<double> frame;
    if (obj->IsEmpty() || !t->CalcToolRCSys(frame)) return 0;
    DynamicString<char> const root = LibRoot();
    int const type = AddLibView::e_ShapeTypeI < view->TagCount()
                         ? view->TagC(AddLibView::e_ShapeTypeI).Int()
                         : 0;
    CSys<double> out;
    // The final argument is true here and false for the preview in Draw; the shape type comes from
    // the view's tag, while the preview takes the tool's subtype.
    if (!shape.CreateFromScene(root.Str(), obj, nullptr, 0, type, out, frame, t->m_settings, true))
        return 0;
    return view->SaveFile(shape) ? 1 : 0;
}

void AddToLibUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    Util::Draw(vp, cs);
    AddLibTool* t = ToolAddLibM();
    if (t == nullptr) return;
    // The helpers are drawn even when no object is held; the conditions below hold back only the
    // shape preview.
    t->DrawHelpers(vp);
    GObj* obj = m_obj.m_obj;
    CSys<double> frame;
    auto* view = dynamic_cast<Viewport*>(&vp);
    if (!t->IsPhased() || obj == nullptr || obj->m_elems == nullptr || !t->CalcToolRCSys(frame) ||
        view == nullptr)
        return;
    Shape3D shape(ShapeMesh(*obj), static_cast<e_LibType>(LibType()));
    CSys<double> out;
    DynamicString<char> const root = LibRoot();
    shape.CreateFromScene(root.Str(), obj, nullptr, 0, t->m_subtype, out, frame, t->m_settings,
                          false);
    shape.drawShapeViewport(view, out);
}
