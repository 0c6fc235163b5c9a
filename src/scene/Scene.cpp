/*
 * Tracks what the user is creating or editing, routes mouse events to it, draws its helpers, and
 * picks and converts scene nodes. Focus has two levels: a key with a prototype choice that offers
 * buttons, and above it a focused choice that takes over the mouse. Scene wraps each change of the
 * focused choice in BeginFocus and EndFocus. Picking narrows the nodes by bounding box before the
 * exact snap. Conversions clone all building nodes first and delete the replaced ones afterwards.
 */
#include "scene/Scene.h"

#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "scene/SceneOpt.h"
#include "scene/WrapFocusBuff.h"
#include "scene/WrapSnapBuff.h"
#include "sys/SysIO.h"

#include <cmath>

// ---- Focus -------------------------------------------------------------------------------------

Focus::Focus(BEvent* event, Viewport* vpt) : m_buttons(SSlave<BTool>(), GlobalButtonsTagSL()) {
    m_event.m_obj = event;
    m_vpt.m_obj = vpt;
    CSys<double> cs;
    cs.AllocRCSysInLeft(1);
    m_ucs.Set(1, cs);
}

Focus::~Focus() = default;

void Focus::AllocFocusKey(unsigned long long key) {
    // Stored even when no choice can be made from it, so the other methods test the key and the
    // prototype separately.
    m_key = key;
    m_keyChoice.ResetObj();
    Cell* made = Cell::CreateBySKey(key);
    // Only a choice can wait for its creation; anything else made by the key is dropped.
    if (made != nullptr && Cell::IsSKeyInherited(made->CellSKey(), Choice::c_skey))
        m_keyChoice.m_obj = static_cast<Choice*>(made);
    else
        delete made;
    // The new prototype may offer neither button, and the pointers must not keep naming those of
    // the previous key.
    m_linkBut = nullptr;
    m_newBut = nullptr;
    m_buttons.AllocScrButtons();
    Choice* kc = m_keyChoice.m_obj;
    if (kc == nullptr) return;
    if (kc->IsCsTool()) {
        // The three buttons share this one tag and each stores its own value in it: 0, 1 or 2.
        BTag& mode = SceneOpt::Cur().TagM(SceneOpt::c_tag_mode);
        ButGroup<double>& g = m_buttons.GroupM(2);
        g.AddBut(new ChoiceBut<double>("Off", mode, 0, Vec2<int>(0, 0)));
        g.AddBut(new ChoiceBut<double>("Auto", mode, 1, Vec2<int>(1, 0)));
        g.AddBut(new ChoiceBut<double>("Fix", mode, 2, Vec2<int>(2, 0)));
    }
    // LINK is bound to tag 0 of these options, the same tag that IsAutoParentOn reads, so pressing
    // it takes effect with no further code.
    SSlave<HCell> const auto_parent = kc->AutoParentOptSL();
    if (HCell* opt = auto_parent.GetObj(); opt != nullptr && opt->TagCount() > 0)
        m_linkBut =
            m_buttons.GroupM(0).AddBut(new BoolBut<double>("LINK", opt->TagM(0), Vec2<int>(0, 4)));
    SSlave<Tag> const new_obj = kc->NewObjSL();
    if (Tag* t = new_obj.GetObj())
        m_newBut = m_buttons.GroupM(0).AddBut(new BoolBut<double>("NEW", *t, Vec2<int>(0, 4)));
}

// Drops the focused choice directly, without the copy of the work plane that ReleaseFocusChoice
// makes.
void Focus::ReleaseFocusKey() {
    m_key = 0;
    m_keyChoice.ResetObj();
    m_focused = nullptr;
}

void Focus::AllocFocusChoice(SSlave<Choice> c) {
    if (c == m_focused) return;
    m_focused = c;
}

void Focus::ReleaseFocusChoice() {
    Choice* c = m_focused.GetObj();
    // The plane must be saved before the reference is dropped; Draw shows this copy while a
    // coordinate system tool is the prototype and nothing is focused. The cast relies on IsCsTool
    // having answered true.
    if (c != nullptr && c->IsCsTool()) {
        auto const* tool = static_cast<UcsTool const*>(c->ToolC());
        if (Ucs const* work = tool->WorkUcsC()) m_ucs.Copy(*work);
    }
    m_focused = nullptr;
}

bool Focus::IsAutoParentOn() const {
    Choice const* kc = m_keyChoice.m_obj;
    if (kc == nullptr) return false;
    SSlave<HCell> const opt = kc->AutoParentOptSL();
    HCell const* o = opt.GetObj();
    if (o == nullptr || o->TagCount() == 0) return false;
    BTag const& on = o->TagC(0);
    Cell const* v = on.Get();
    // Only the exact BoolCell class is read here; a missing value or one of another class goes
    // through the tag's integer reading below.
    if (v != nullptr && v->CellSKey() == BoolCell::c_skey)
        return static_cast<BoolCell const*>(v)->Val();
    return on.Int() != 0;
}

// The hovered node is remembered even while linking is off, so switching it on again brings back
// the last one.
SSlave<Wrap> Focus::CalcHoverParent(Scene const& /*scene*/) const {
    return IsAutoParentOn() ? m_hoverParent : SSlave<Wrap>();
}

bool Focus::IsChoiceObj(Wrap const& w) const {
    Choice const* c = m_focused.GetObj();
    if (c == nullptr || !w.IsValid()) return false;
    int const k = w.Kind();
    // Relies on the enumeration order: the kinds from e_WrapGObj to e_WrapNObj are the ones whose
    // object may be the focused choice.
    if (k < e_WrapGObj || k > e_WrapNObj) return false;
    return w.WrapObjC() == c;
}

bool Focus::IsChoiceSKeyInherited(unsigned long long key) const {
    return m_key != 0 && Cell::IsSKeyInherited(m_key, key);
}

int Focus::Mouse(Scene& scene) {
    m_lastMouse = 0;
    if (m_key == 0) return 0;
    // The work plane follows the geometry under the cursor before the click.
    if (BEvent* hover = m_event.m_obj) Ucs::HoverPlace(*hover, scene);
    // A focused choice receives the event alone; buttons and the search for a parent run only
    // without one.
    if (Choice* c = m_focused.GetObj()) {
        m_lastMouse = c->Mouse();
        return m_lastMouse;
    }
    BEvent* ev = m_event.m_obj;
    Choice* kc = m_keyChoice.m_obj;
    // Only phase 3, the hover phase, looks for a parent. When nothing is hit or the prototype
    // refuses the node, the previous parent stays.
    if (ev != nullptr && kc != nullptr && IsAutoParentOn() && ev->Phase() == 3) {
        SSlave<Wrap> hit;
        if (scene.CalcObjPick(hit, *ev) && kc->IsLinkMe(hit)) m_hoverParent = hit;
    }
    m_lastMouse = MouseBut();
    return m_lastMouse;
}

int Focus::MouseBut() {
    BEvent* ev = m_event.m_obj;
    if (ev == nullptr) return 0;
    // The scene option hides the focus's buttons: nothing can be pressed or hovered then.
    bool const shown = SceneOpt::Cur().ButtonsOn();
    switch (ev->Phase()) {
    case 0:
        return shown ? m_buttons.MouseDown(*ev) : 0;
    case 3:
        return shown ? m_buttons.MouseHover(*ev) : 0;
    // Does not test the option: a button pressed while shown must still be released if the buttons
    // have been hidden since.
    case 1:
        if (m_buttons.IsPressed()) {
            m_buttons.Up();
            return 2;
        }
        return 0;
    default:
        return 0;
    }
}

void Focus::Draw(Viewport& vp, Scene& scene) {
    BEvent* ev = m_event.m_obj;
    if (ev == nullptr || ev->Phase() == -1) return;
    Choice* focused = m_focused.GetObj();
    Choice* kc = m_keyChoice.m_obj;
    if (focused != nullptr && focused->IsTool()) ev->Draw(vp);

    SceneOpt const& opt = SceneOpt::Cur();
    if (opt.IsUcs()) {
        // A focused coordinate system tool shows its live plane; with no focus, a prototype of
        // that kind shows the saved m_ucs; any other choice shows none. An axis of -1 means there
        // is no plane to draw.
        Ucs const* plane = nullptr;
        if (focused != nullptr) {
            if (focused->IsCsTool())
                plane = static_cast<UcsTool const*>(focused->ToolC())->WorkUcsC();
        } else if (kc != nullptr && kc->IsCsTool()) {
            plane = &m_ucs;
        }
        if (plane != nullptr && plane->m_pAxis != -1) {
            // Mode 2 decides the colour before the focus is looked at.
            e_Col const c =
                opt.UcsMode() == 2 ? e_ColPressed : (focused != nullptr ? e_ColTool : e_ColHelper);
            plane->Draw(vp, *ev, c);
        }
    }

    // The parent is framed only before an object is focused, while it can still change by
    // hovering.
    if (focused == nullptr) {
        SSlave<Wrap> const hp = CalcHoverParent(scene);
        if (Wrap* w = hp.GetObj()) {
            DynamicString<char> name;
            w->CalcName(name);
            DynamicString<char> text("Parent: ");
            text.AddString(name.Str());
            BBox<double> box;
            if (w->CalcBoxWorld(box) && box.valid) {
                vp.DRAW_OBJ_FRAME(box, text.Str(), e_ColHelper);
                Vec3<double> const cent = (box.min + box.max) * 0.5;
                vp.DRAW_LINE_DOT_PIX(vp.CalcPntWorldToPix(cent), ev->EventPix(), 10, e_BrushDot,
                                     e_ColLabel);
            }
        }
    }

    if (focused != nullptr) focused->Draw(vp, nullptr);

    // Buttons appear only in the viewport whose axis matches the event's. While a choice is
    // focused they are still drawn, but disabled.
    if (ev->PAxis() == vp.PAxis() && SceneOpt::Cur().ButtonsOn()) {
        bool const enable = m_key != 0 && focused == nullptr;
        for (int g = 0; g < m_buttons.GroupCount(); ++g) m_buttons.GroupM(g).m_enabled = enable;
        m_buttons.Draw(vp);
    }

    // Mouse results 1 to 4 suppress the hint; releasing a button gives 2, for example.
    if (m_lastMouse >= 1 && m_lastMouse <= 4) return;
    if (m_key == 0 || !Cell::IsSKeyInherited(m_key, Crc64("GObj"))) return;
    DynamicString<char> hint;
    if (focused == nullptr) {
        if (kc != nullptr) {
            hint.SetString("Create ");
            hint.AddString(kc->ChoiceName());
        }
    } else if (ev->Phase() == 3) {
        // The focused object's node: the node whose object it is.
        AllWraps all(scene);
        for (int i = 0; i < all.Count(); ++i) {
            Wrap* w = all.GetM(i);
            if (w != nullptr && w->WrapObjC() == focused) {
                DynamicString<char> name;
                w->CalcName(name);
                hint.SetString("Edit ");
                hint.AddString(name.Str());
                break;
            }
        }
    }
    // Empty when, for example, a focused object gets a phase other than 3 or no node holds it.
    if (hint.CharCount() == 0) return;
    Vec2<double> const at = ev->EventPix() - Vec2<double>(0.0, 30.0);
    e_Col const c = CalcHoverParent(scene).GetObj() != nullptr ? e_ColLabel : e_ColGuide;
    vp.DRAW_TEXT_PIX(at, hint.Str(), c, e_Cage9Centre);
}

// ---- Scene -------------------------------------------------------------------------------------

Scene::Scene(BEvent* event, Viewport* vpt) : m_master(this), m_focus(event, vpt) {}

Scene::~Scene() {
    m_master.ClearObj();
}

// The wraps are refreshed before BeginFocus, and BeginFocus runs before the focus stores the
// choice, so the previous one is still focused during that call. A null choice leaves the focus as
// it is, and the answer is true all the same.
bool Scene::AllocFocusChoice(SSlave<Choice> c) {
    if (sys.m_obj != nullptr) sys.m_obj->m_messageShown = false;
    RefreshWraps();
    if (Choice* ch = c.GetObj()) {
        ch->BeginFocus();
        m_focus.AllocFocusChoice(c);
    }
    return true;
}

void Scene::ReleaseFocusChoice() {
    Choice* c = m_focus.FocusedChoiceM();
    if (c == nullptr) return;
    // EndFocus comes first, so the choice is still focused while it finishes, and a tool's plane
    // is saved in its final state.
    c->EndFocus();
    m_focus.ReleaseFocusChoice();
}

void Scene::RefreshWraps() {
    m_wraps.Reset();
}

// The list takes the node; the caller gets only a reference to it.
SSlave<Wrap> Scene::AddWrap(Wrap* w) {
    if (w == nullptr) return SSlave<Wrap>();
    m_wraps.m_items =
        MoveItemToCont<Wrap>(m_wraps.m_items, m_wraps.m_count, m_wraps.m_capacity, w, 8);
    return SSlave<Wrap>(w);
}

// A coarse filter for picking: tests bounding boxes only and appends the hits to out without
// clearing it.
void Scene::CalcBB(Container<SSlave<Wrap>>& out, BEvent const& event, double tol) {
    AllWraps all(*this);
    int const axis = event.PAxis();
    for (int i = 0; i < all.Count(); ++i) {
        Wrap* w = all.GetM(i);
        if (w == nullptr || w->IsHidden()) continue;
        if (w->Kind() == e_WrapOther || w->Kind() == e_WrapNone) continue;
        // Leaves out the node being edited, provided that it has a focus buffer.
        if (w->FocusBuffM() != nullptr && m_focus.IsChoiceObj(*w)) continue;
        BBox<double> box;
        if (!w->CalcBoxWorld(box) || !box.valid) continue;
        bool hit = false;
        // Axes 6 and 7 take the perspective test, 0 to 5 the orthographic one; any other axis hits
        // nothing.
        if (axis == 6 || axis == 7) {
            BBubble<double> bubble;
            bubble.axis = static_cast<e_PAxis>(6);
            // The sphere around the box: for corners (0,0,0) and (2,4,4) the centre is (1,2,2),
            // the radius 3 and its square 9.
            bubble.centre = (box.min + box.max) * 0.5;
            bubble.radius = bubble.centre.Dist(box.min);
            bubble.radiusSq = bubble.radius * bubble.radius;
            hit = event.IsIntersectInPersp(bubble, &box, tol);
        } else if (axis >= 0 && axis <= 5) {
            hit = event.IsIntersectInOrtho(box, tol);
        }
        if (hit)
            out.m_items = MoveItemToCont<SSlave<Wrap>>(out.m_items, out.m_count, out.m_capacity,
                                                       new SSlave<Wrap>(w), 4);
    }
}

bool Scene::CalcPolPick(SObject<WrapEventPick>& out, BEvent& event) {
    out.ResetObj();
    // Clears candidates left by earlier snaps, which could otherwise win over those of this pick.
    event.ResetSnap();
    Container<SSlave<Wrap>> hits;
    CalcBB(hits, event, 1e-10);
    for (int j = 0; j < hits.Length(); ++j) {
        Wrap* w = hits[j] != nullptr ? hits[j]->GetObj() : nullptr;
        if (w == nullptr) continue;
        if (WrapSnapBuff* sb = w->SnapBuffDefer())
            sb->Snap(event, SSlave<Hnd>(), static_cast<f_SnapMask>(256));
    }
    WrapEventPick const* best = event.CalcBestEPick();
    // The best pick belongs to the event, so it is cloned before the reset below discards the
    // candidates.
    if (best != nullptr && best->IsPick()) out.m_obj = best->Clone();
    event.ResetSnap();
    return out.m_obj != nullptr;
}

// On true out refers to a live node. Without a usable pick out is cleared.
bool Scene::CalcObjPick(SSlave<Wrap>& out, BEvent& event) {
    SObject<WrapEventPick> pick;
    if (CalcPolPick(pick, event) && pick.m_obj->WPickC() != nullptr) {
        out = pick.m_obj->WPickC()->m_wrap;
        return out.GetObj() != nullptr;
    }
    out = nullptr;
    return false;
}

// ---- Conversions -------------------------------------------------------------------------------

namespace {

bool SceneListHas(Container<SSlave<Wrap>> const& list, Wrap const* w) {
    for (int j = 0; j < list.Length(); ++j)
        if (list[j] != nullptr && list[j]->GetObj() == w) return true;
    return false;
}

// Adds a new reference of its own, so the list does not depend on the one passed in.
void SceneListAdd(Container<SSlave<Wrap>>& list, SSlave<Wrap> const& ref) {
    list.m_items = MoveItemToCont<SSlave<Wrap>>(list.m_items, list.m_count, list.m_capacity,
                                                new SSlave<Wrap>(ref), 8);
}

// Whether a modifier is kept: it failed itself, or its parent's replacement failed, so the
// geometry it cuts was not baked into a replacement.
bool SceneKeepModifier(Wrap* m, Container<SSlave<Wrap>> const& failed) {
    if (SceneListHas(failed, m)) return true;
    SSlave<Wrap> parent;
    return m->ParentSL(parent) && SceneListHas(failed, parent.GetObj());
}

// Deletes the live nodes of list that are neither kept (failed, or modifiers of failed
// parents) nor replacements.
void SceneDeleteReplaced(Scene& scene, Container<SSlave<Wrap>> const& list,
                         Container<SSlave<Wrap>> const& failed,
                         Container<SSlave<Wrap>> const& result, bool modifiers) {
    for (int j = 0; j < list.Length(); ++j) {
        // Works on a copy of the reference. A node that went away with an earlier deletion reads
        // null and is skipped.
        SSlave<Wrap> ref = list[j] != nullptr ? *list[j] : SSlave<Wrap>();
        Wrap* w = ref.GetObj();
        // A node that answered itself as its clone is in result and must survive.
        if (w == nullptr || SceneListHas(result, w)) continue;
        if (modifiers ? SceneKeepModifier(w, failed) : SceneListHas(failed, w)) continue;
        scene.DeleteNode(ref, true);
    }
}

// Replaces each building node of `nodes` by what `clone` makes of it (given the number of
// building nodes; a node that answers itself stays as it is), then deletes the replaced nodes
// and their modifiers. A node whose clone fails stays, with its modifiers.
template <class Clone>
void SceneReplaceBuilt(Scene& scene, Container<SSlave<Wrap>> const& nodes,
                       Container<SSlave<Wrap>>& result, Clone clone) {
    Container<SSlave<Wrap>> build, modif, failed;
    Wrap::CalcIncidBuildModif(build, modif, nodes);
    for (int j = 0; j < build.Length(); ++j) {
        Wrap* b = build[j]->GetObj();
        if (b == nullptr) continue;
        // Every call gets the same total, not the number of nodes done so far.
        SSlave<Wrap> const r = clone(*b, build.Length());
        if (r.GetObj() == nullptr) {
            SceneListAdd(failed, *build[j]);
            continue;
        }
        SceneListAdd(result, r);
        // The replacement takes over the connections while the old node still exists; a node that
        // stands for itself needs none of this.
        if (r.GetObj() != b) Wrap::ReconnectLeg(*r.GetObj(), *b);
    }
    // Deletion waits until every node has been cloned, so each clone still finds the others and
    // their modifiers in place. Failed parents survive this first call, so the next one can still
    // recognise their modifiers.
    SceneDeleteReplaced(scene, build, failed, result, false);
    SceneDeleteReplaced(scene, modif, failed, result, true);
}

} // namespace

// Splits the nodes in two: objects go through the shared replacement with their modifiers, nodes
// of kind 1 or 2 are converted one by one below, and live nodes of other kinds are left alone.
void Scene::ConvertToVemro(Container<SSlave<Wrap>> const& nodes) {
    Container<SSlave<Wrap>> objs, platf;
    for (int j = 0; j < nodes.Length(); ++j) {
        SSlave<Wrap> const ref = nodes[j] != nullptr ? *nodes[j] : SSlave<Wrap>();
        Wrap* w = ref.GetObj();
        if (w == nullptr || w->IsObjKind())
            SceneListAdd(objs, ref);
        else if (w->Kind() == 1 || w->Kind() == 2)
            SceneListAdd(platf, ref);
    }
    Container<SSlave<Wrap>> result;
    SceneReplaceBuilt(*this, objs, result, [](Wrap& b, int) {
        // A node already of the target kind answers itself, so it is neither reconnected nor
        // deleted.
        return b.Kind() == e_WrapVemro ? SSlave<Wrap>(b) : b.CloneVemroObj();
    });
    for (int j = 0; j < platf.Length(); ++j) {
        SSlave<Wrap> ref = *platf[j];
        Wrap* p = ref.GetObj();
        if (p == nullptr) continue;
        SSlave<Wrap> const r = p->CloneVemroObj();
        // A failed conversion leaves the platform node in the scene untouched.
        if (r.GetObj() == nullptr) continue;
        SceneListAdd(result, r);
        Wrap::ReconnectLeg(*r.GetObj(), *p);
        DeleteNode(ref, true);
    }
}

void Scene::ConvertToMesh(Container<SSlave<Wrap>> const& nodes) {
    Container<SSlave<Wrap>> result;
    SceneReplaceBuilt(*this, nodes, result,
                      [](Wrap& b, int builds) { return b.ClonePlatfMesh(builds); });
    // The first live result starts a new selection and the later ones join it. With no live result
    // the current selection stays.
    bool first = true;
    for (int j = 0; j < result.Length(); ++j) {
        Wrap* r = result[j]->GetObj();
        if (r == nullptr) continue;
        if (first)
            r->SelectNodeNew();
        else
            r->SelectNodeAdd();
        first = false;
    }
}
