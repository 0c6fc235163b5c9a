/*
 * Gives the core a scene, wrap and working-object base for a host without an object scene, mostly
 * through overrides that do nothing or return an empty result. The exceptions build the focus from
 * the host's event and viewport, tie a wrap to its working object, and free the model and
 * selection handed over for writing. Callers must take an empty slave, null or false as the normal
 * answer here.
 */
#include "host/LwScene.h"

#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "geom/elem/Nurbs.h"

// The order matters: statics of one file are destroyed in reverse, so the wrap's holder goes
// before the scene's.
SObject<LwScene> lw_scene;
SObject<Wrap> lw_wrap;

// ---- LwScene
// -------------------------------------------------------------------------------------

LwScene::LwScene() : Scene(new LwEvent(), new LwViewport()) {}

LwScene::~LwScene() {
    m_snap = SSlave<CSnap>();
}

LwEvent* LwScene::EventM() {
    // The cast is unchecked and relies on the focus still holding the LwEvent that the constructor
    // gave it.
    return static_cast<LwEvent*>(m_focus.EventM());
}

LwViewport* LwScene::VptM() {
    return static_cast<LwViewport*>(m_focus.VptM());
}

SSlave<Wrap> LwScene::CreateMeshObj(DynamicString<char> const*, Elements const&, int) {
    return SSlave<Wrap>();
}

SSlave<Wrap> LwScene::CreateGObj(DynamicString<char> const*, unsigned long long) {
    return SSlave<Wrap>();
}

SSlave<Wrap> LwScene::CreateNObj(DynamicString<char> const*, unsigned long long,
                                 CSys<double> const*, Wrap*) {
    return SSlave<Wrap>();
}

void LwScene::ScanMaterials(MaterialsCell&) {}
void LwScene::SetSelMode(e_SelMode) {}
void LwScene::SetNTool(unsigned long long) {}
void LwScene::SetPlatfTool() {}
void LwScene::DeleteNode(SSlave<Wrap>&, bool) {}
void LwScene::UndoBegin(char const*, char const*) {}
void LwScene::UndoEnd(char const*, char const*) {}
void LwScene::UndoCancel() {}
void LwScene::UndoObjDeleted(Wrap&) {}
void LwScene::UndoFullChange(Wrap&) {}

// ---- LwWrap
// --------------------------------------------------------------------------------------

LwWrap::LwWrap(Scene& scene) : Wrap(scene, SSlave<Choice>()) {}

// The object is held twice, as the base's Choice and as m_gobj; IsValid looks at m_gobj alone.
LwWrap::LwWrap(Scene& scene, GObj& obj) : Wrap(scene, SSlave<Choice>(&obj)), m_gobj(&obj) {}

LwWrap::~LwWrap() {
    m_gobj = SSlave<GObj>();
}

void LwWrap::CalcName(DynamicString<char>&) {}

Nurbs<double>* LwWrap::CalcNurbsFromPlatfObj(CSys<double> const*) {
    return nullptr;
}

bool LwWrap::CalcBoxWorld(BBox<double>&) {
    // The box stays untouched, so a caller must test the result before reading it.
    return false;
}

bool LwWrap::IsEqual(Wrap&) {
    return false;
}

// The host keeps no NURBS objects: what it is handed is dropped, as it is owned from here.
void LwWrap::WriteNurbsSel(Nurbs<double>* model, Cell const* sel, Tag const*, bool) {
    // Both pointers are dead for the caller afterwards; null is accepted, since deleting null does
    // nothing.
    delete model;
    delete sel;
}
void LwWrap::ModifyNurbsPnts(ModifyNurbs<double> const&, bool) {}
void LwWrap::SetNodeName(DynamicString<char> const&) {}
void LwWrap::SetPlatfObjCSys(CSys<double> const&, bool) {}
void LwWrap::SetPlatfObjRCSys(CSys<double> const&, bool) {}
void LwWrap::CopyMaterials(Wrap&) {}
void LwWrap::SelectNodeNew() {}
void LwWrap::SelectNodeAdd() {}
void LwWrap::SelectNodeSub() {}
void LwWrap::SelectParent() {}
void LwWrap::ExportPlatfMeshToElemIn(Elements&) {}

bool LwWrap::AttachChild(Wrap&) {
    return false;
}

bool LwWrap::ParentSL(SSlave<Wrap>&) {
    return false;
}

bool LwWrap::ChildrenSL(Container<SSlave<Wrap>>&) {
    return false;
}

// ---- LwGObj
// --------------------------------------------------------------------------------------

LwGObj::LwGObj() : GObj(m_lwElems) {}

LwGObj::LwGObj(Elements& elems) : GObj(elems) {}

LwGObj::~LwGObj() = default;
