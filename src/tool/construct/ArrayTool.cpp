/*
 * Turns clicks and drags into an array's frame and its two sizes, and lets the sizes place the
 * handles in return. The first click creates the handles, MouseMove writes a dragged handle's
 * position into a size tag or turns the frame, and Refresh puts the handles back on the frame's
 * axes. The size tags are the shared state between these steps, and their dirty marks tell Refresh
 * which handle to place. The count buttons are set up separately and follow the size handles once
 * both exist.
 */
#include "tool/construct/ArrayTool.h"

#include "cell/ParamCells.h"
#include "mesh/polys/BEvent.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"

namespace {

// The parameter of p along the axis a from o; 0 for a zero axis.
double ArrayToolAlong(Vec3<double> const& p, Vec3<double> const& o, Vec3<double> const& a) {
    // Dividing by the squared length gives a multiple of a, the inverse of the
    // origin-plus-axis-times-size sum in Refresh. With a = (2,0,0) and p - o = (6,1,0) the result
    // is 12 / 4 = 3; the sideways part drops out, and a point behind o gives a negative value.
    double const aa = a.Dot(a);
    return aa > 0.0 ? (p - o).Dot(a) / aa : 0.0;
}

} // namespace

ArrayTool::ArrayTool() {
    ArrayTool::AllocTags();
}

ArrayTool::~ArrayTool() {
    m_hndOrigin.ResetObj();
    m_hndSizeX.ResetObj();
    m_hndSizeY.ResetObj();
    m_hndDir.ResetObj();
}

// Each tag is added only when the count equals its enum index, so the tags land in enum order and
// a repeated call adds nothing.
void ArrayTool::AllocTags() {
    if (TagCount() < CsTool::e_TagCount) CsTool::AllocTags();
    if (TagCount() == e_SizeX) AddTag("SizeX", new DistCell(0.0));
    if (TagCount() == e_SizeY) AddTag("SizeY", new DistCell(0.0));
    if (TagCount() == e_SizeHnd) AddTag("SizeHnd", new BoolCell(true));
}

void ArrayTool::DefaultTags() {
    static_cast<BoolCell*>(TagM(e_SizeHnd).GetDirt())->ValM() = true;
    static_cast<DistCell*>(TagM(e_SizeY).GetDirt())->ValM() = 0.0;
    static_cast<DistCell*>(TagM(e_SizeX).GetDirt())->ValM() = 0.0;
    CsTool::DefaultTags();
}

double ArrayTool::SizeX() const {
    return static_cast<DistCell const*>(TagC(e_SizeX).Get())->Val();
}

double ArrayTool::SizeY() const {
    return static_cast<DistCell const*>(TagC(e_SizeY).Get())->Val();
}

bool ArrayTool::IsSizeHnd() const {
    return static_cast<BoolCell const*>(TagC(e_SizeHnd).Get())->Val();
}

void ArrayTool::Reset() {
    m_hndOrigin.ResetObj();
    m_hndSizeX.ResetObj();
    m_hndSizeY.ResetObj();
    m_hndDir.ResetObj();
    CsTool::Reset();
}

void ArrayTool::IniHandlesButtons(Tag& countX, Tag& countY, Tag& /*countZ*/) {
    struct Spec {
        SSlave<UcsBut>* ref;
        int row, col;
        e_ButType type;
        int value;
        char const* label;
        Tag* tag;
    };
    Spec const specs[] = {
        {&m_butXMinus, -1, 0, e_ButDec, 1, " - ", &countX},
        {&m_butXPlus, -1, 1, e_ButInc, 0, " + ", &countX},
        {&m_butYMinus, -1, -1, e_ButDec, 1, " - ", &countY},
        {&m_butYPlus, 0, -1, e_ButInc, 0, " + ", &countY},
    };
    for (Spec const& s : specs) {
        // Only an empty reference gets a new button, so repeated calls make no duplicates; a
        // button that already exists stays bound to the tag it was built with.
        if (s.ref->GetObj() == nullptr)
            *s.ref = m_toolButs.Add(new UcsBut(s.row, s.col, e_ButSize25, s.type, s.value, s.label,
                                               *s.tag, WorkUcsTagSL(), ButAnchorBox()));
        if (UcsBut* b = s.ref->GetObj()) b->m_shown = true;
    }
}

void ArrayTool::FirstMouseClick(BEvent& event, Scene& scene) {
    CsTool::FirstMouseClick(event, scene);
    *TagM(e_Phase).IntM() = 1;
    Vec3<double> const p = event.CalcSnapOut();
    auto make = [&](SObject<Hnd>& slot, int id, int flags) {
        slot.ResetObj();
        slot.m_obj = new CsHnd(p, this, flags, id);
        AddHnd(*slot.m_obj);
    };
    make(m_hndOrigin, c_id_origin, CsHnd::f_Pivot | CsHnd::f_Cross);
    if (IsSizeHnd()) {
        // The size and direction handles share one id, which is why MouseMove tells them apart by
        // pointer.
        make(m_hndSizeX, c_id_size, CsHnd::f_Cross);
        make(m_hndSizeY, c_id_size, CsHnd::f_Cross);
        make(m_hndDir, c_id_size, CsHnd::f_DoubleBarI);
        // The constraint refers to the origin handle, so that handle must be made first.
        m_hndDir.m_obj->SetConstr(new PivConstr(SSlave<Hnd>(*m_hndOrigin.m_obj)));
    }
    // With the origin as the current handle, MouseMove matches none of its size or direction
    // branches and leaves the sizes alone.
    m_hnd = SSlave<Hnd>(*m_hndOrigin.m_obj);
}

int ArrayTool::MouseMove(BEvent& event, Scene& scene) {
    if (CsTool::MouseMove(event, scene) != MouseNone) return MouseDrag;
    Hnd const* h = m_hnd.GetObj();
    CSys<double> cs;
    if (h == nullptr || !CalcToolRCSys(cs)) return MouseDrag;
    if (h == m_hndSizeX.m_obj) {
        static_cast<DistCell*>(TagM(e_SizeX).GetDirt())->ValM() =
            ArrayToolAlong(h->m_pos, cs.origin, cs.i);
    } else if (h == m_hndSizeY.m_obj) {
        static_cast<DistCell*>(TagM(e_SizeY).GetDirt())->ValM() =
            ArrayToolAlong(h->m_pos, cs.origin, cs.j);
    } else if (h == m_hndDir.m_obj) {
        // Turning the frame changes neither size, so both tags are marked dirty by hand; otherwise
        // Refresh would leave the size handles on the old axes.
        ToolCSysOriginIPntModif(cs.origin, h->m_pos);
        TagM(e_SizeX).Dirty();
        TagM(e_SizeY).Dirty();
    }
    return MouseDrag;
}

void ArrayTool::Refresh() {
    CSys<double> cs;
    if (IsDirty() && IsPhased() && CalcToolRCSys(cs)) {
        BTag& sx = TagM(e_SizeX);
        if (sx.IsDirty()) {
            sx.Refresh();
            if (Hnd* h = m_hndSizeX.m_obj) h->m_pos = cs.origin + cs.i * SizeX();
        }
        BTag& sy = TagM(e_SizeY);
        if (sy.IsDirty()) {
            sy.Refresh();
            if (Hnd* h = m_hndSizeY.m_obj) h->m_pos = cs.origin + cs.j * SizeY();
        }
        // Runs even when both sizes are clean: a SizeX of 8 puts the direction handle 4 along X,
        // and a SizeX of 0 puts it on the origin.
        if (m_hndDir.m_obj != nullptr && m_hndSizeX.m_obj != nullptr)
            m_hndDir.m_obj->m_pos = cs.origin + cs.i * (SizeX() * 0.5);
        // Anchoring is repeated on each pass because a new first click replaces the handles.
        // Without size handles, or with either button of the pair missing, nothing is attached.
        auto attach = [](SSlave<UcsBut>& a, SSlave<UcsBut>& b, SObject<Hnd> const& h) {
            if (a.GetObj() == nullptr || b.GetObj() == nullptr || h.m_obj == nullptr) return;
            a.GetObj()->SetHnd(SSlave<Hnd>(*h.m_obj));
            b.GetObj()->SetHnd(SSlave<Hnd>(*h.m_obj));
        };
        attach(m_butXMinus, m_butXPlus, m_hndSizeX);
        attach(m_butYMinus, m_butYPlus, m_hndSizeY);
    }
    CsTool::Refresh();
}

void ArrayTool::DrawHelpers(BaseViewport<double>& vp, bool showDistances) {
    if (!IsPhased()) return;
    Hnd const* o = m_hndOrigin.m_obj;
    Hnd const* sx = m_hndSizeX.m_obj;
    Hnd const* sy = m_hndSizeY.m_obj;
    if (IsSizeHnd()) {
        if (o != nullptr && sx != nullptr && sx->IsEnabled()) {
            vp.DRAW_LINE(o->m_pos, sx->m_pos, e_ColHelper);
            vp.DRAW_TEXT_RIGHT(sx->m_pos, c_label_pix, "x", e_ColTool);
        }
        if (o != nullptr && sy != nullptr && sy->IsEnabled()) {
            vp.DRAW_LINE(o->m_pos, sy->m_pos, e_ColHelper);
            vp.DRAW_TEXT_UP(sy->m_pos, c_label_pix, "y", e_ColTool);
        }
    } else {
        CSys<double> cs;
        if (CalcToolRCSys(cs)) vp.DRAW_CSYS_XY(cs, e_ColTool, c_axes_pix);
    }
    // Dimensions need a full Viewport; any other kind of viewport gets just the lines, labels or
    // axes drawn above.
    auto* v = dynamic_cast<Viewport*>(&vp);
    if (!showDistances || v == nullptr || o == nullptr) return;
    if (sx != nullptr) v->DRAW_DISTANCE(o->m_pos, sx->m_pos, nullptr);
    if (sy != nullptr) v->DRAW_DISTANCE(o->m_pos, sy->m_pos, nullptr);
}

void RegisterArrayToolCells() {
    RegisterCellClass<ArrayTool>();
}
