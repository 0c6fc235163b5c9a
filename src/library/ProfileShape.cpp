// Capture, previews and thumbnails of the profile shapes.

#include "library/ProfileShape.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "library/BThumbDraw.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"
#include "scene/Viewport.h"
#include "sys/SysIO.h"

namespace {

// The plane a profile is flattened into: the one across the curves' smallest extent.
constexpr int c_profileAutoAxis = 6;

void ProfileMessage(char const* text) {
    if (SysIO* s = SysIOAccess()) s->MessageError(text, "");
}

// The curve the cursor points at (the cursor wraps around the curve count).
Cur* ProfileCursorCurve(GObj& scene, int const* cursor) {
    // A null cursor counts as 0. The wrap is applied here at each read, so with three curves a
    // cursor of 7 picks curve 1. An empty scene gives null, and a slot may hold null too, so
    // callers test the result.
    int const n = scene.m_curs.CurCount();
    if (n <= 0) return nullptr;
    int const c = cursor != nullptr ? *cursor : 0;
    return scene.m_curs.m_curs[WrapIndex(c, n)];
}

// Only counts up and leaves the wrap to ProfileCursorCurve, so the number stays usable when the
// scene's curve count changes between captures.
void ProfileAdvance(int* cursor) {
    if (cursor != nullptr) ++*cursor;
}

} // namespace

// Curves and points go together because the curves are built over this point store; emptying one
// alone would leave the two out of step.
void ProfileShape::ClearCurves() {
    m_curs.m_curs.Reset();
    m_curs.m_pnts.m_pnts.Reset();
}

void ProfileShape::DrawGx(BBox<double>& box, Elements& sink) {
    // Leaves before the sink is reset, so an empty shape changes neither sink nor box.
    if (m_curs.CurCount() <= 0) return;
    sink.Reset(true);
    for (int i = 0; i < m_elems.m_materials.Length(); ++i) {
        CMaterial const* m = m_elems.m_materials[i];
        if (m == nullptr) continue;
        // The sink is handed clones; the shape's own materials stay with m_elems.
        sink.m_materials.m_items =
            MoveItemToCont(sink.m_materials.m_items, sink.m_materials.m_count,
                           sink.m_materials.m_capacity, m->Clone(), 4);
    }
    // The scaling below moves points, so it works on a copy and the stored curves stay normalised.
    Curs copy(m_curs);
    copy.RefreshNoPnt(IsClosedProfile());
    double const dx = m_dim.x;
    double const dy = m_dim.y;
    double m = dx > dy ? dx : dy;
    // Both sides 0 (a degenerate capture) draws the unit square as stored.
    if (!(m > 0.0)) m = 1.0;
    // Scales the unit square back to its proportions: a size of 4 by 2 gives m = 4 and axes of
    // length 1 and 0.5. A side of exactly 0 counts as 1 before the division, so neither axis
    // collapses to zero length; 5 by 0 gives 1 and 0.2.
    CSys<double> const cs(Vec3<double>((dx == 0.0 ? 1.0 : dx) / m, 0.0, 0.0),
                          Vec3<double>(0.0, (dy == 0.0 ? 1.0 : dy) / m, 0.0),
                          Vec3<double>(0.0, 0.0, 1.0), Vec3<double>(0.0, 0.0, 0.0));
    copy.TransfPointsCsToWorld(cs);
    sink.WriteCurs(copy.m_curs, copy.m_pnts, nullptr);
    // Taken after the transform, so the box matches what was written to the sink.
    copy.CalcBox(box);
}

void ProfileShape::DrawHelpersGx(Viewport& view) {
    double const h = double(view.HeightPix());
    view.DRAW_TEXT(Vec3<double>(0.0, h - 16.0, 0.0), m_id.file.Str(), e_ColHelper);
}

void ProfileShape::drawShapeThumb(BThumbDraw& draw, bool /*selected*/) {
    // The identity fit is set first so that the letter lands in the same corner whatever the
    // shape's proportions.
    draw.m_scaleX = 1.0;
    draw.m_scaleY = 1.0;
    draw.m_offsetX = 0.0;
    draw.m_offsetY = 0.0;
    if (char const* letter = TypeLetter()) {
        char text[2] = {letter[0], '\0'};
        Vec3<double> at(0.0, 1.0, 0.0);
        draw.DRAW_TEXT(text, at, 10);
    }
    double const dx = m_dim.x;
    double const dy = m_dim.y;
    // The longer side fills the square and the shorter one is centred: 4 by 2 gives a vertical
    // scale of 0.5 and an offset of 0.25, leaving equal margins above and below.
    if (dx > dy) {
        draw.m_scaleX = 1.0;
        draw.m_offsetX = 0.0;
        draw.m_scaleY = dy / dx;
        draw.m_offsetY = (1.0 - draw.m_scaleY) * 0.5;
    } else if (dy > 0.0) {
        draw.m_scaleX = dx / dy;
        draw.m_offsetX = (1.0 - draw.m_scaleX) * 0.5;
        draw.m_scaleY = 1.0;
        draw.m_offsetY = 0.0;
    }
    // (A shape without size keeps the identity fit rather than dividing by zero.)
    for (int i = ThumbFirstCurve() < 0 ? 0 : ThumbFirstCurve(); i < m_curs.CurCount(); ++i)
        if (Cur const* c = m_curs.m_curs[i]) draw.DRAW_CURVE(*c);
}

void ProfileShape::DrawBoxFrame(Viewport& view, BBox<double> const& box) {
    if (!box.valid) return;
    CSys<double> const& cs = view.RCSysC();
    CSys<double>::Corners corners;
    // Bits 0, 1 and 2 of c choose max over min for x, y and z; c = 5 is (max x, min y, max z).
    for (int c = 0; c < 8; ++c)
        corners[c] = Vec3<double>((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                  (c & 4) ? box.max.z : box.min.z);
    BBox<double> local;
    // Boxing the eight corners again in the view's frame makes the outline follow that frame's
    // axes, so it can be larger than the world box when the two are rotated against each other.
    cs.CalcBoxWorldToCs(local, corners);
    CSys<double>::Pts3 outline;
    cs.OutlineBOXbottom(outline, local);
    // Four edges need five outline points; a shorter outline draws fewer edges instead of reading
    // past its end.
    for (int k = 0; k + 1 < outline.Length() && k < 4; ++k)
        view.DRAW_LINE(outline[k], outline[k + 1], e_ColTool);
}

// ---- Shape1D
// -------------------------------------------------------------------------------------

Shape1D::Shape1D(Elements& elems, e_LibType type) : ProfileShape(elems, type) {}
Shape1D::~Shape1D() = default;

// Tests the last curve, the same one ThumbFirstCurve picks for the thumbnail.
bool Shape1D::IsPresetValid() const {
    int const n = m_curs.CurCount();
    return n > 0 && m_curs.m_curs[n - 1] != nullptr && m_curs.m_curs[n - 1]->SegCount() > 0;
}

char const* Shape1D::TypeLetter() const {
    return m_shapeType == 0 ? "a" : m_shapeType == 1 ? "f" : nullptr;
}

bool Shape1D::CreateShape(GObj* scene, int* cursor, int shapeType) {
    Cur* cur = scene != nullptr ? ProfileCursorCurve(*scene, cursor) : nullptr;
    if (cur == nullptr) {
        ProfileMessage("No curve in scene!");
        return false;
    }
    if (cur->m_closed) {
        ProfileMessage("1D shape must be opened curve");
        // A refused closed curve still moves the cursor on, so the next call tries the following
        // curve instead of failing on this one again.
        ProfileAdvance(cursor);
        return false;
    }
    m_curs.AddCurEx(m_curs.m_pnts, *cur, 1);
    ProfileAdvance(cursor);
    m_valid = true;
    m_shapeType = shapeType;
    return m_curs.NormalizeShape1d(m_dim, shapeType, e_PAxis(c_profileAutoAxis));
}

void Shape1D::drawShapeViewport(Viewport* view, int shapeType, GObj* scene, int* cursor) {
    if (view == nullptr || scene == nullptr) return;
    Cur* cur = ProfileCursorCurve(*scene, cursor);
    if (cur == nullptr) return;
    if (shapeType == 0) {
        int const n = cur->SegCount();
        // The chord needs both end segments, so a curve without them draws nothing.
        if (n <= 0 || cur->Seg()[0] == nullptr || cur->Seg()[n - 1] == nullptr) return;
        Vec3<double> a, b;
        // An aligned shape is previewed as the straight line between the curve's ends, the stretch
        // that is stored as the origin to (1, 0, 0).
        cur->CalcPnt(a, 0, cur->Seg()[0]->StartT());
        cur->CalcPnt(b, n - 1, cur->Seg()[n - 1]->EndT());
        view->DRAW_LINE(a, b, e_ColTool);
    } else if (shapeType == 1) {
        // Refreshes the scene curve's own box, which must happen before m_box is read.
        cur->RefreshBoxFit();
        DrawBoxFrame(*view, cur->m_box);
    }
}

// ---- Shape2D
// -------------------------------------------------------------------------------------

Shape2D::Shape2D(Elements& elems, e_LibType type) : ProfileShape(elems, type) {}
Shape2D::~Shape2D() = default;

char const* Shape2D::TypeLetter() const {
    return m_shapeType == 0 ? "s" : m_shapeType == 1 ? "m" : nullptr;
}

void Shape2D::DrawHelpersGx(Viewport& view) {
    if (char const* letter = TypeLetter()) view.DRAW_TEXT(Vec3<double>(), letter, e_ColHelper);
    ProfileShape::DrawHelpersGx(view);
}

bool Shape2D::CreateShape(GObj* scene, int* cursor, int shapeType) {
    // Checked for both shape types, since the multiple case below does not go through
    // ProfileCursorCurve.
    if (scene == nullptr || scene->m_curs.CurCount() <= 0) {
        ProfileMessage("No curve in scene!");
        return false;
    }
    if (shapeType == 0) {
        Cur* cur = ProfileCursorCurve(*scene, cursor);
        if (cur == nullptr || !cur->m_closed) {
            ProfileMessage("2D shape must be closed curve!");
            return false;
        }
        m_curs.AddCurEx(m_curs.m_pnts, *cur, 1);
        ProfileAdvance(cursor);
    } else if (shapeType == 1) {
        // Every curve is tested before one is added, so a single open curve refuses the capture
        // with the shape's set unchanged.
        for (int i = 0; i < scene->m_curs.CurCount(); ++i) {
            Cur const* c = scene->m_curs.m_curs[i];
            if (c == nullptr || !c->m_closed) {
                ProfileMessage("2D shape must have closed curves!");
                return false;
            }
        }
        // Takes the whole scene set; the cursor is neither used nor moved.
        m_curs.AddCurs(m_curs.m_pnts, scene->m_curs);
    } else {
        // An unknown shape type is refused silently, before the valid flag and type are touched.
        return false;
    }
    m_valid = true;
    m_shapeType = shapeType;
    return m_curs.NormalizeShape2d(m_dim, shapeType, e_PAxis(c_profileAutoAxis));
}

void Shape2D::drawShapeViewport(Viewport* view, int shapeType, GObj* scene, int* cursor) {
    if (view == nullptr || scene == nullptr) return;
    // Looked up for both types, so an empty scene ends here; only the single case draws this
    // curve's box.
    Cur* cur = ProfileCursorCurve(*scene, cursor);
    if (cur == nullptr) return;
    if (shapeType == 0) {
        cur->RefreshBoxFit();
        DrawBoxFrame(*view, cur->m_box);
    } else if (shapeType == 1) {
        BBox<double> box;
        // The multiple case frames all the scene's curves with one common box, matching what
        // CreateShape takes.
        scene->m_curs.CalcBox(box);
        DrawBoxFrame(*view, box);
    }
}
