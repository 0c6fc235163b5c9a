/*
 * Lays out, draws and hit-tests small buttons in a work plane, and applies a press to the bound
 * tag's value. Drawing and pressing share one path: CalcLwButCSys picks the frame, GenerateFrame
 * turns it into five world points at the viewport's current pixel size, and Draw or MouseDown uses
 * those points. Nothing of the layout is stored, so a moved handle, box or work plane takes effect
 * at the next call. BButGroup offers a press to its buttons in list order and records which one
 * took it.
 */
#include "scene/UcsBut.h"

#include "base/PlanarPolygon.h"
#include "base/Vec4.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/BEvent.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"

#include <cstring>

namespace {

// The real value of a tag holding a DblCell; null otherwise.
DblCell* UcsButDbl(Cell* v) {
    return v != nullptr && v->IsInherited(DblCell::c_skey) ? static_cast<DblCell*>(v) : nullptr;
}

} // namespace

// Keeps the address of box, not a copy, so the button follows later changes of the box. m_shown
// starts false: until the owner sets it, the button is neither drawn nor pressable.
UcsBut::UcsBut(int row, int col, e_ButSize size, e_ButType type, int value, char const* label,
               BTag& tag, SSlave<Tag> const& ucsTag, BBox2D<double> const& box)
    : m_type(type), m_value(value), m_tag(tag), m_size(size), m_row(row), m_col(col),
      m_label(label != nullptr ? label : ""), m_ucsTag(ucsTag), m_box(&box) {}

UcsBut::~UcsBut() {
    // Runs while the members still exist, so references held elsewhere read null before the
    // button's data goes.
    m_master.ClearObj();
}

void UcsBut::SetHnd(SSlave<Hnd> const& hnd) {
    m_hnd = hnd;
}

Vec2<int> UcsBut::SizePix(e_ButSize size) {
    switch (size) {
    case e_ButSize25:
        return Vec2<int>(25, 25);
    case e_ButSize55:
        return Vec2<int>(55, 55);
    case e_ButSize85:
        return Vec2<int>(85, 85);
    case e_ButSize55x25:
        return Vec2<int>(55, 25);
    default:
        return Vec2<int>(0, 0);
    }
}

Ucs const* UcsBut::WorkUcs() const {
    Tag const* t = m_ucsTag.GetObj();
    if (t == nullptr) return nullptr;
    Cell const* v = t->Get();
    return v != nullptr && v->IsInherited(Ucs::c_skey) ? static_cast<Ucs const*>(v) : nullptr;
}

// The downcast is unchecked and holds because the constructor fills m_tag from a BTag; whatever is
// assigned to m_tag later must be a BTag too.
BTag* UcsBut::TagP() const {
    return static_cast<BTag*>(m_tag.GetObj());
}

void UcsBut::CalcLwButCSys(CSys<double>& out) const {
    if (m_ownCs != nullptr)
        out = *m_ownCs;
    else if (Ucs const* u = WorkUcs())
        out = u->m_cs;
    // Comes last so that a live handle overrides the origin of either frame; the axes stay those
    // of the frame chosen above.
    if (Hnd const* h = m_hnd.GetObj()) out.origin = h->m_pos;
}

// The outline runs p0 lower left, p1 lower right, p2 upper right, p3 upper left, seen along i and
// j. MouseDown and DrawIcon index the points by this order. On false, out is left untouched.
bool UcsBut::GenerateFrame(VectorArray<Vec3<double>, double>& out,
                           BaseViewport<double> const& vp) const {
    CSys<double> cs;
    CalcLwButCSys(cs);
    double const px = vp.PixSize();
    Vec3<double> const iu = cs.i.Unit(), ju = cs.j.Unit(), ku = cs.k.Unit();
    Vec3<double> p0;
    // Offsets here use unit axes, so they are true pixels. In column 0 a 25-pixel button spans -13
    // to 12 along i, in column 1 it spans 17 to 42, which leaves a 5-pixel gap.
    if (m_hnd.GetObj() != nullptr || m_ownCs != nullptr) {
        // Column 0, row 0 puts a 25-pixel button about centred on the handle; the 1-pixel
        // lift keeps it in front of the plane.
        p0 = cs.origin + iu * ((m_col * c_step_pix - 13) * px) +
             ju * ((m_row * c_step_pix - 13) * px) + ku * px;
    } else {
        BBox2D<double> const* b = m_box;
        if (b == nullptr || !b->valid || b->max.x < b->min.x || b->max.y < b->min.y) return false;
        // Rows hang below the box, columns run to its right.
        double const u = b->max.x + 25.0 * px + m_col * c_step_pix * px;
        // p0 is the lower edge: in row 0 it lies 30 pixels below the box, so the top of a 25-pixel
        // button ends 5 pixels below it. u and v are coordinates along cs.i and cs.j as they
        // stand, like the box itself.
        double const v = b->min.y - 30.0 * px - m_row * c_step_pix * px;
        p0 = cs.origin + cs.i * u + cs.j * v + cs.k * px;
    }
    Vec2<int> const wh = SizePix(m_size);
    double const w = wh.x * px, h = wh.y * px;
    Vec3<double> const p1 = p0 + iu * w;
    Vec3<double> const p2 = p1 + ju * h;
    Vec3<double> const p3 = p2 - iu * w;
    // The text anchor is centred along i and sits 4 pixels below mid-height: 8.5 pixels above the
    // lower edge for a height of 25.
    Vec3<double> const p4 = (p0 + p1) * 0.5 + ju * ((wh.y / 2.0 - 4.0) * px);
    out.Reset();
    for (Vec3<double> const& p : {p0, p1, p2, p3, p4}) out.Add(p, 5);
    return true;
}

bool UcsBut::IsOn() const {
    BTag* t = TagP();
    if (t == nullptr) return false;
    switch (m_type) {
    case e_ButToggle:
        return t->Int() == 1;
    case e_ButInc:
    case e_ButDec:
        return true;
    case e_ButValue:
        return t->Int() == m_value;
    case e_ButZero: {
        DblCell const* d = UcsButDbl(t->GetM());
        return d != nullptr && d->Val() != 0.0;
    }
    default:
        return false;
    }
}

// The result tells whether the click is consumed, not whether a value changed. A tag that is gone
// or has no integer still gives true, so BButGroup stops at this button.
bool UcsBut::Press() {
    if (m_type < e_ButToggle || m_type > e_ButZero) return false;
    BTag* t = TagP();
    if (t == nullptr) return true;
    if (m_type == e_ButZero) {
        DblCell* d = UcsButDbl(t->GetM());
        // GetDirt is called only when the value really changes; a press at 0 is consumed without
        // it. The cast relies on the class just checked through GetM.
        if (d != nullptr && d->Val() != 0.0) static_cast<DblCell*>(t->GetDirt())->Ini(0.0);
        return true;
    }
    int* v = t->IntDirt();
    if (v == nullptr) return true;
    switch (m_type) {
    case e_ButToggle:
        *v = *v != 0 ? 0 : 1;
        break;
    case e_ButInc:
        // Held at the top of the range rather than wrapping to the most negative value.
        if (*v < 0x7fffffff) ++*v;
        break;
    case e_ButDec:
        // The guard avoids signed overflow at the lowest int, then the clamp lifts anything below
        // 1: 3 gives 2, 1 gives 0 and then 1, -5 gives 1.
        if (*v > -0x7fffffff - 1) --*v;
        if (*v < 1) *v = 1;
        break;
    // Only e_ButValue gets here, since the range check and the e_ButZero branch have dealt with
    // the other values.
    default:
        *v = m_value;
        break;
    }
    return true;
}

bool UcsBut::MouseDown(BEvent const& event) {
    if (!m_shown) return false;
    BaseViewport<double> const* vp = event.VptC();
    if (vp == nullptr) return false;
    VectorArray<Vec3<double>, double> pts;
    if (!GenerateFrame(pts, *vp)) return false;
    CSys<double> cs;
    CalcLwButCSys(cs);
    // Corners and hit point go through the same projection, so axes that are not of unit length
    // scale both alike and the inside test still holds. The part along k drops out when k is
    // perpendicular to i and j, and with it the 1-pixel lift.
    auto const to2 = [&cs](Vec3<double> const& p) {
        Vec3<double> const d = p - cs.origin;
        return Vec2<double>(d.Dot(cs.i), d.Dot(cs.j));
    };
    Vec4<Vec2<double>> const quad(to2(pts[0]), to2(pts[1]), to2(pts[2]), to2(pts[3]));
    // The ray meets the button's plane the same way in perspective and orthographic views.
    BRay<double> const& ray = event.EventRay();
    double const den = ray.direction.Dot(cs.k);
    // den is 0 when the ray runs parallel to the plane, where the division below would have no
    // meaning.
    if (den == 0.0 || !std::isfinite(den)) return false;
    double const t = (cs.origin - ray.origin).Dot(cs.k) / den;
    Vec2<double> const hit = to2(ray.origin + ray.direction * t);
    if (IsPntInPolygonFnc(hit, quad, 0.0) == e_InOutEdgeOut) return false;
    return Press();
}

void UcsBut::Draw(BaseViewport<double>& vp) const {
    if (!m_shown) return;
    if (Ucs const* u = WorkUcs())
        if (CalcHndAlignment(&vp, u->m_cs) == e_AlignSide) return;
    VectorArray<Vec3<double>, double> p;
    if (!GenerateFrame(p, vp)) return;
    e_Col const c = IsOn() ? e_ColLabel : e_ColGuide;
    vp.DRAW_LINE_BOLD(p[0], p[1], c);
    vp.DRAW_LINE_BOLD(p[1], p[2], c);
    vp.DRAW_LINE_BOLD(p[2], p[3], c);
    vp.DRAW_LINE_BOLD(p[3], p[0], c);
    char const* label = m_label.Str();
    if (label == nullptr) label = "";
    // A leading '%' selects an icon; other labels, the empty one included, are passed on as text.
    if (label[0] != '%') {
        vp.DRAW_TEXT(p[4], label, c);
        return;
    }
    CSys<double> cs;
    CalcLwButCSys(cs);
    DrawIcon(vp, p, cs.i.Unit(), cs.j.Unit(), vp.PixSize(), c);
}

// Relies on Draw having checked for the leading '%', which makes the step past it valid even for a
// bare "%". A code that matches no branch adds nothing to the outline.
void UcsBut::DrawIcon(BaseViewport<double>& vp, VectorArray<Vec3<double>, double> const& p,
                      Vec3<double> const& iu, Vec3<double> const& ju, double px, e_Col c) const {
    char const* code = m_label.Str() + 1;
    Vec3<double> const I = iu * px, J = ju * px;
    auto const line = [&vp, c](Vec3<double> const& a, Vec3<double> const& b) {
        vp.DRAW_LINE_BOLD(a, b, c);
    };
    Vec3<double> const midR = (p[1] + p[2]) * 0.5, midL = (p[0] + p[3]) * 0.5;
    Vec3<double> const midB = (p[0] + p[1]) * 0.5, midT = (p[2] + p[3]) * 0.5;
    if (std::strcmp(code, "-") == 0) {
        Vec3<double> const R = midR - I * 3.0, L = midL + I * 3.0;
        line(R, L);
        line(R, R - I * 4.0 - J * 4.0);
        line(R, R - I * 4.0 + J * 4.0);
        line(L, L + I * 4.0 - J * 4.0);
        line(L, L + I * 4.0 + J * 4.0);
    } else if (std::strcmp(code, "|") == 0) {
        Vec3<double> const D = midB + J * 3.0, U = midT - J * 3.0;
        line(D, U);
        line(D, D - I * 4.0 + J * 4.0);
        line(D, D + I * 4.0 + J * 4.0);
        line(U, U - I * 4.0 - J * 4.0);
        line(U, U + I * 4.0 - J * 4.0);
    } else if (std::strcmp(code, "s") == 0) {
        Vec3<double> const R = midR - I * 2.0, L = midL + I * 2.0;
        line(R, L);
        line(R, R - I * 4.0 - J * 4.0);
        line(R, R - I * 4.0 + J * 4.0);
    } else if (std::strcmp(code, "u") == 0) {
        Vec3<double> const T = p[2] - I * 3.0 - J * 3.0;
        line(T, p[0] + I * 3.0 + J * 3.0);
        line(T, T - I * 4.0);
        line(T, T - J * 4.0);
    } else if (std::strcmp(code, "d") == 0) {
        Vec3<double> const T = p[1] - I * 3.0 + J * 3.0;
        line(T, p[3] + I * 3.0 - J * 3.0);
        line(T, T + J * 4.0);
        line(T, T - I * 4.0);
    } else if (code[0] == 'q' && (code[1] == 's' || code[1] == 'd') && code[2] >= '0' &&
               code[2] <= '3' && code[3] == '\0') {
        // The chevron at corner 0 turned by N quarter turns.
        int const n = code[2] - '0';
        // For corner n the two axes run along the button's edges into its interior. With n = 2,
        // at(7, 16) is 7 pixels left of p2 and 16 below it. Coordinates reach 19 at most, so the
        // icon fits in 25 pixels.
        Vec3<double> const axA[4] = {I, J, -I, -J};
        Vec3<double> const axB[4] = {J, -I, -J, I};
        Vec3<double> const& o = p[n];
        auto const at = [&](double a, double b) { return o + axA[n] * a + axB[n] * b; };
        auto const chevron = [&](double lift) {
            line(at(7, 16 + lift), at(13, 10 + lift));
            line(at(13, 10 + lift), at(19, 16 + lift));
        };
        if (code[1] == 's') {
            chevron(0.0);
        } else {
            // Two chevrons 4 pixels apart, centred on where the single one would be.
            chevron(2.0);
            chevron(-2.0);
        }
    }
}

bool BButGroup::MouseDownButton(BEvent& event) {
    for (int k = 0; k < m_buts.Length(); ++k) {
        UcsBut* b = m_buts[k];
        // MouseDown applies the press itself, so where buttons overlap only the first hit in the
        // list changes its tag. The value has already changed when m_index is set.
        if (b != nullptr && b->MouseDown(event)) {
            m_index.m_val = k;
            return true;
        }
    }
    m_index.m_val = -1;
    return false;
}

// The caller hands over ownership and should keep just the returned reference, which reads null
// after the button is destroyed.
SSlave<UcsBut> BButGroup::Add(UcsBut* but) {
    m_buts.m_items =
        MoveItemToCont<UcsBut>(m_buts.m_items, m_buts.m_count, m_buts.m_capacity, but, 16);
    return SSlave<UcsBut>(but);
}
