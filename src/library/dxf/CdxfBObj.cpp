/*
 * Turns the callbacks dxflib makes while reading a DXF drawing into lists of layers, blocks and
 * entities. An entity with parts, such as a polyline or a spline, is opened by one callback and
 * filled by the following ones through shared members, until the next entity, a block boundary or
 * the final call closes it. Alongside, the raw code and value pairs supply spline tangents,
 * polyline heights and polyface faces. New entities go to the open block, or to the drawing itself
 * when none is open. Finish must run after the last callback to complete what is still open.
 */
#include "library/dxf/CdxfBObj.h"

#include "geom/elem/Points.h"
#include "geom/segment/NurbsSegment.h"
#include "library/dxf/DxfColor.h"
#include "library/dxf/DxfFitSpline.h"
#include "library/dxf/DxfUnicode.h"

#include <dxflib/dl_codes.h>
#include <dxflib/dl_extrusion.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// The arbitrary-axis rule switches world axes when the extrusion lies this close to Z.
constexpr double c_dxfArbitraryAxis = 1.0 / 64.0;
// Radii and semi-axes the arc builders accept: positive and not absurdly large.
constexpr double c_dxfMaxRadius = 2e8;
// Ellipse parameters spanning a whole turn within this make a full ellipse.
constexpr double c_dxfFullTurnTol = 1e-9;
// Vertex lists, control points, knots and fit points beyond this count are not read: no sane
// drawing comes near it, and a damaged count must not exhaust memory.
constexpr int c_dxfMaxItems = 10000000;

struct DxfFixedColor {
    int dxf;
    int sketch;
};
constexpr DxfFixedColor c_dxfFixedColors[] = {
    {0, 13}, {1, 3}, {2, 11},  {3, 2},  {4, 4},  {131, 4}, {5, 1},   {6, 10},  {221, 10},
    {7, 12}, {8, 6}, {252, 6}, {15, 5}, {23, 9}, {121, 8}, {163, 7}, {250, 0},
};

// Copies of one INSERT array beyond this are not made (the array is read as its first copy).
constexpr long long c_dxfMaxInsertCopies = 1000000;

bool DxfFinite(Vec3<double> const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A group value as a number, whatever the locale; fallback when it is none (or, for an
// integer, does not fit).
std::string_view DxfNumberText(std::string const& v) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are cut off: "  +12"
    // becomes "12". The view points into v, which must outlive it.
    std::size_t b = v.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    if (v[b] == '+') ++b;
    return std::string_view(v).substr(b);
}
int DxfInt(std::string const& v, int fallback) {
    std::string_view const t = DxfNumberText(v);
    int out = fallback;
    auto const r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() ? out : fallback;
}
double DxfDouble(std::string const& v, double fallback) {
    std::string_view const t = DxfNumberText(v);
    double out = fallback;
    auto const r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && std::isfinite(out) ? out : fallback;
}

} // namespace

CdxfBObj::CdxfBObj(Elements&) {}

CdxfBObj::~CdxfBObj() = default;

// ---- Helpers ------------------------------------------------------------------------------------

int CdxfBObj::CalcSketchColor(int color, int outside) {
    // A negative number is looked up by its magnitude: -5 is treated as 5, which the fixed table
    // maps to 1. Widening first keeps the lowest int from overflowing when negated.
    long long const n = std::llabs(static_cast<long long>(color));
    if (n > 255) return outside;
    for (DxfFixedColor const& f : c_dxfFixedColors)
        if (f.dxf == n) return f.sketch;
    double const* rgb = dxfColors[n];
    int best = 0;
    double bestDist = 0;
    for (int s = 0; s < c_dxfSketchCount; ++s) {
        double const d = std::fabs(rgb[0] - sketchCOLOR_RGB[s][0]) +
                         std::fabs(rgb[1] - sketchCOLOR_RGB[s][1]) +
                         std::fabs(rgb[2] - sketchCOLOR_RGB[s][2]);
        if (s == 0 || d < bestDist) {
            best = s;
            bestDist = d;
        }
    }
    return best;
}

// Builds right-handed unit axes from the extrusion direction alone and leaves the origin to the
// caller. A zero or non-finite n is replaced by Z, and n is normalised in place. For (0, 0, 1) the
// result is the world axes; (0, 0, -1) gives X = (-1, 0, 0) and Y = (0, 1, 0).
void CdxfBObj::CalcOCS(CSys<double>& cs, Vec3<double>& n) {
    if (!DxfFinite(n) || n.Length() <= 0) n = Vec3<double>(0, 0, 1);
    n.Normalize();
    Vec3<double> x;
    // Close to Z the product of Z and N would be nearly zero and give no dependable direction, so
    // Y is used instead.
    if (std::fabs(n.x) < c_dxfArbitraryAxis && std::fabs(n.y) < c_dxfArbitraryAxis)
        x = Vec3<double>(n.z, 0, -n.x); // (0, 1, 0) x N
    else
        x = Vec3<double>(-n.y, n.x, 0); // (0, 0, 1) x N
    x.Normalize();
    Vec3<double> y = n.Cross(x);
    y.Normalize();
    Vec3<double> z = x.Cross(y);
    z.Normalize();
    cs.i = x;
    cs.j = y;
    cs.k = z;
}

// The axes have to be in place, and the origin zero, before the centre is converted, because the
// conversion goes through cs itself.
void CdxfBObj::CalcEntityCS(CSys<double>& cs, Vec3<double>& centre) {
    Vec3<double> n = Extrusion();
    CalcOCS(cs, n);
    // The stored centre is in object coordinates: its world position is the OCS point.
    cs.origin = Vec3<double>(0, 0, 0);
    cs.CalcPntCsToWorld(cs.origin, centre);
}

Vec3<double> CdxfBObj::Extrusion() {
    DL_Extrusion* e = getExtrusion();
    double const* d = e ? e->getDirection() : nullptr;
    return d ? Vec3<double>(d[0], d[1], d[2]) : Vec3<double>(0, 0, 1);
}

// An unknown name falls back to index 0, the first layer of the drawing.
int CdxfBObj::CalcLyrIndex(std::string const& name) const {
    auto it = m_lyrIndex.find(name);
    return it == m_lyrIndex.end() ? 0 : it->second;
}

// The name is decoded as in addLayer, since m_lyrIndex is keyed by decoded names.
int CdxfBObj::LyrIndex() {
    return CalcLyrIndex(DxfDecodeUnicode(getAttributes().getLayer()));
}

// Starts a new entity: whatever was being filled is closed first. Anything that belongs to the
// entity in progress must go through Append, which closes nothing.
DxfEntity* CdxfBObj::Place(DxfEntity* ent) {
    CloseLast();
    return Append(ent);
}

DxfEntity* CdxfBObj::Append(DxfEntity* ent) {
    if (m_openBlock >= 0 && m_openBlock < m_blocks.Length() && m_blocks[m_openBlock])
        DxfAppend(m_blocks[m_openBlock]->m_ents, ent);
    else
        DxfAppend(m_ents, ent);
    return ent;
}

// Ends the entity in progress and clears the vertex state, so that stray vertices cannot land in
// it. Callers that set m_vertexTarget or m_elevation must do so after this call.
void CdxfBObj::CloseLast() {
    FinishSpline();
    EndPolyface();
    m_vertexTarget = nullptr;
    m_discardVertices = false;
    m_elevation = 0;
}

// ---- The raw group stream -----------------------------------------------------------------------

void CdxfBObj::processCodeValuePair(unsigned int code, std::string const& value) {
    if (!value.empty()) ++m_pairs;
    switch (code) {
    case 0:
        // The entity read so far is complete; dxflib hands it over after this call.
        FinishRaw();
        m_raw = RawEntity();
        m_raw.name = value;
        if (value == "EOF") m_ended = true;
        break;
    case 12:
    case 22:
    case 32:
    case 13:
    case 23:
    case 33: {
        // Codes 12, 22, 32 fill slots 0 to 2 (start tangent) and 13, 23, 33 slots 3 to 5 (end
        // tangent): code 23 gives (3 - 2) * 3 + (2 - 1) = 4. The matching bit records that the
        // group was present, since a value of 0 is valid.
        int const k = int(code % 10 - 2) * 3 + int(code / 10 - 1);
        m_raw.tangents[k] = DxfDouble(value, 0.0);
        m_raw.tangentGroups |= 1 << k;
        break;
    }
    case 30:
        m_raw.z = DxfDouble(value, 0.0);
        break;
    case 70:
        m_raw.flags = DxfInt(value, 0);
        break;
    case 71:
    case 72:
    case 73:
    case 74:
        m_raw.corners[code - 71] = DxfInt(value, 0);
        break;
    default:
        break;
    }
}

// Hands a completed raw record on before m_raw is reset. Spline and polyline data are kept for
// addSpline and addPolyline, which come after this call. A VERTEX with flag 128 but not 64 names
// the corners of a face: 128 is a face, 192 a position, which is left to addVertex.
void CdxfBObj::FinishRaw() {
    if (m_raw.name == "SPLINE") {
        m_rawSpline = m_raw;
    } else if (m_raw.name == "POLYLINE" || m_raw.name == "LWPOLYLINE") {
        m_polylineZ = m_raw.z;
    } else if (m_raw.name == "VERTEX" && m_pface.active && (m_raw.flags & 128) != 0 &&
               (m_raw.flags & 64) == 0) {
        AddPolyfaceFace(m_raw);
    }
}

// Adds one face as an entity of its own. Zero and directly repeated numbers are left out, so 1, 2,
// 3, 3 makes a triangle; a number beyond the vertices read so far drops the whole face.
void CdxfBObj::AddPolyfaceFace(RawEntity const& face) {
    Vec3<double> corners[4];
    int n = 0;
    int last = 0;
    for (int const c : face.corners) {
        // A negative index marks an invisible edge; 0 an unused corner.
        long long const i = c < 0 ? -static_cast<long long>(c) : c;
        if (i == 0 || i == last) continue;
        if (i > m_pface.pnts.Length()) {
            m_report.Add("polyface face naming a missing vertex skipped");
            return;
        }
        corners[n++] = m_pface.pnts[int(i - 1)];
        last = int(i);
    }
    // With 1, 2, 3, 1 four corners are collected, last is 1 and equals the first, so n drops to 3.
    if (n >= 3 && face.corners[0] != 0 && std::abs(static_cast<long long>(face.corners[0])) == last)
        --n; // the last corner repeats the first
    if (n < 3) {
        m_report.Add("polyface face of fewer than three vertices skipped");
        return;
    }
    // Place would run EndPolyface and discard the vertices that the remaining faces still refer
    // to.
    DxfEntity* e = Append(new DxfEntity(m_pface.lyr));
    for (int k = 0; k < n; ++k) e->AddVertex(corners[k], 0.0);
    ++m_pface.faces;
}

void CdxfBObj::EndPolyface() {
    if (m_pface.active && m_pface.faces == 0) m_report.Add("polyface mesh without faces skipped");
    m_pface = Polyface();
}

// FinishRaw comes before CloseLast so that a last polyface face is added while its vertices still
// exist.
void CdxfBObj::Finish() {
    FinishRaw();
    m_raw = RawEntity();
    CloseLast();
    // Without a layer table LyrIndex has returned 0 for the entities, so one layer at index 0
    // gives them a valid target.
    if (m_lyrs.Length() == 0 && (m_ents.Length() > 0 || m_blocks.Length() > 0)) {
        auto* l = new DxfLyr;
        l->m_name.assign(1, '0');
        l->m_sketch = c_dxfSketchNone;
        DxfAppend(m_lyrs, l);
        m_lyrIndex.emplace("0", 0);
        m_report.Add("the drawing defines no layers: everything goes to layer \"0\"");
    }
}

std::string CdxfBObj::ReadFailure() const {
    if (m_ended) return std::string();
    if (m_pairs == 0) return "The file is empty or holds no DXF data.";
    return "The file ends before its end-of-file marker: it is cut short, or it is not a DXF text "
           "file.";
}

// ---- Tables and blocks --------------------------------------------------------------------------

void CdxfBObj::addLayer(DL_LayerData const& data) {
    CloseLast();
    auto* l = new DxfLyr;
    // R2000 files write the characters outside ASCII of a name as \U+XXXX.
    l->m_name = DxfDecodeUnicode(data.name);
    int const color = getAttributes().getColor();
    // -1 serves as the sign of a number outside the colour range, as matched colours are zero or
    // higher.
    l->m_sketch = CalcSketchColor(color, -1);
    if (l->m_sketch == -1)
        m_report.Add("layer \"" + data.name + "\": colour " + std::to_string(color) +
                     " is not a colour number; no sketch colour");
    // The index must be taken before the append. When a name occurs twice, emplace keeps the first
    // index, so entities go to the first of the two layers.
    m_lyrIndex.emplace(l->m_name, m_lyrs.Length());
    DxfAppend(m_lyrs, l);
}

void CdxfBObj::addBlock(DL_BlockData const& data) {
    CloseLast();
    auto* b = new DxfBlock;
    // Kept as it stands in the file, just as addInsert passes on the block name, so the two can be
    // matched.
    b->m_name = data.name;
    DxfAppend(m_blocks, b);
    m_openBlock = m_blocks.Length() - 1;
}

void CdxfBObj::endBlock() {
    CloseLast();
    m_openBlock = -1;
}

// ---- Entities -----------------------------------------------------------------------------------

void CdxfBObj::addLine(DL_LineData const& d) {
    auto* e = Place(new DxfEntity(LyrIndex(), false, nullptr));
    e->AddSeg(
        new NurbsSegment<double>(Vec3<double>(d.x1, d.y1, d.z1), Vec3<double>(d.x2, d.y2, d.z2)));
}

void CdxfBObj::add3dFace(DL_3dFaceData const& d) {
    auto* e = Place(new DxfEntity(LyrIndex()));
    // A triangle comes with its third corner repeated as the fourth; the repeat is left out so
    // that it does not become a zero-length edge.
    bool const tri = d.x[2] == d.x[3] && d.y[2] == d.y[3] && d.z[2] == d.z[3];
    int const n = tri ? 3 : 4;
    for (int k = 0; k < n; ++k) e->AddVertex(Vec3<double>(d.x[k], d.y[k], d.z[k]), 0);
}

void CdxfBObj::addArc(DL_ArcData const& d) {
    CSys<double> cs;
    Vec3<double> c(d.cx, d.cy, d.cz);
    CalcEntityCS(cs, c);
    auto* e = Place(new DxfEntity(LyrIndex(), false, &cs));
    double const r = d.radius;
    // Written as a negation so that NaN, for which both comparisons are false, is rejected as
    // well.
    if (!(r > 0 && r <= c_dxfMaxRadius)) {
        m_report.Add("ARC without a usable radius skipped");
        return;
    }
    // ARC angles are in degrees. The end points are local to cs: radius 2 from 0 to 90 degrees
    // runs from (2, 0, 0) to (0, 2, 0).
    double const a1 = d.angle1 * std::numbers::pi / 180.0;
    double const a2 = d.angle2 * std::numbers::pi / 180.0;
    Container<BaseSegment<double>> arc;
    NurbsSegment<double>::ArcCS(arc, Vec3<double>(r * std::cos(a1), r * std::sin(a1), 0),
                                Vec3<double>(r * std::cos(a2), r * std::sin(a2), 0));
    for (int s = 0; s < arc.Length(); ++s) e->AddSeg(NurbsSegment<double>::CloneNSeg(*arc[s]));
}

void CdxfBObj::addCircle(DL_CircleData const& d) {
    CSys<double> cs;
    Vec3<double> c(d.cx, d.cy, d.cz);
    CalcEntityCS(cs, c);
    auto* e = Place(new DxfEntity(LyrIndex(), false, &cs));
    if (!(d.radius > 0 && d.radius <= c_dxfMaxRadius)) {
        m_report.Add("CIRCLE without a usable radius skipped");
        return;
    }
    Container<BaseSegment<double>> circle;
    NurbsSegment<double>::CircleCS(circle, d.radius);
    for (int s = 0; s < circle.Length(); ++s)
        e->AddSeg(NurbsSegment<double>::CloneNSeg(*circle[s]));
}

// Unlike an arc, the ellipse has its centre in world coordinates, so it is not converted. Only the
// Z axis from CalcOCS is kept: X follows the major axis and Y is Z cross X. A major axis of (0, 4,
// 0) with ratio 0.5 and extrusion Z gives a = 4, b = 2, X = (0, 1, 0) and Y = (-1, 0, 0).
void CdxfBObj::addEllipse(DL_EllipseData const& d) {
    Vec3<double> const major(d.mx, d.my, d.mz);
    double const a = major.Length();
    double const b = d.ratio * a;
    CSys<double> cs;
    Vec3<double> n = Extrusion();
    CalcOCS(cs, n);
    cs.origin = Vec3<double>(d.cx, d.cy, d.cz);
    cs.i = a > 0 ? major * (1.0 / a) : Vec3<double>(0, 0, 0);
    Vec3<double> y = cs.k.Cross(cs.i);
    double const yl = y.Length();
    cs.j = yl > 0 ? y * (1.0 / yl) : Vec3<double>(0, 0, 0);
    auto* e = Place(new DxfEntity(LyrIndex(), false, &cs));
    if (!(a > 0 && b > 0 && a <= c_dxfMaxRadius && b <= c_dxfMaxRadius)) {
        m_report.Add("ELLIPSE without usable axes skipped");
        return;
    }
    double const sweep = d.angle2 - d.angle1;
    // A sweep of zero, of a whole turn either way, or one that is not finite counts as full: 0 to
    // 6.283185307 misses the turn by about 1.8e-10 and still qualifies.
    bool const full = !std::isfinite(sweep) ||
                      std::fabs(std::fabs(sweep) - 2 * std::numbers::pi) < c_dxfFullTurnTol ||
                      std::fabs(sweep) < c_dxfFullTurnTol;
    Container<BaseSegment<double>> pieces;
    if (full) {
        NurbsSegment<double>::EllipseCS(pieces, a, b);
    } else {
        // An elliptical arc: the circular arc over the same parameters, squeezed along Y.
        NurbsSegment<double>::ArcCS(
            pieces, Vec3<double>(a * std::cos(d.angle1), a * std::sin(d.angle1), 0),
            Vec3<double>(a * std::cos(d.angle2), a * std::sin(d.angle2), 0));
        // The arc was made with radius a, so Y shrinks by b / a: with a = 4 and b = 2 the point at
        // parameter pi/2 moves from (0, 4) to (0, 2).
        for (int s = 0; s < pieces.Length(); ++s) pieces[s]->Scale2D(Vec2<double>(1, b / a));
    }
    for (int s = 0; s < pieces.Length(); ++s)
        e->AddSeg(NurbsSegment<double>::CloneNSeg(*pieces[s]));
}

void CdxfBObj::addPolyline(DL_PolylineData const& d) {
    CloseLast();
    int const f = d.flags;
    if (f & 64) {
        // Its vertices follow, then one record per face naming them.
        m_pface.active = true;
        // Stored now because the faces are created later, when the current attributes belong to
        // other records.
        m_pface.lyr = LyrIndex();
        return;
    }
    // Closed (1), 3D (8) and linetype-continuous (128) polylines are plain vertex chains;
    // curve-fit, spline-fit and mesh polylines are not.
    if ((f & ~(1 | 8 | 128)) != 0) {
        m_report.Add("POLYLINE of kind " + std::to_string(f) + " skipped");
        // Makes addVertex drop the vertices that follow without a report for each.
        m_discardVertices = true;
        return;
    }
    // A 3D polyline has world vertices, so it gets no coordinate system and m_elevation stays 0,
    // which keeps their own z; flags 9 mean 3D and closed.
    if (f & 8) {
        m_vertexTarget = Place(new DxfEntity(LyrIndex(), (f & 1) != 0, nullptr));
        return;
    }
    // A 2D polyline lies in the plane of its extrusion at its elevation, its vertices in object
    // coordinates: the LWPOLYLINE's elevation comes with the data, the POLYLINE's is its own Z.
    CSys<double> cs;
    Vec3<double> origin(0, 0, 0);
    CalcEntityCS(cs, origin);
    bool const planXY = cs.k.z == 1.0 && cs.i.x == 1.0 && cs.j.y == 1.0;
    m_vertexTarget = Place(new DxfEntity(LyrIndex(), (f & 1) != 0, planXY ? nullptr : &cs));
    // Set after Place, whose CloseLast call resets m_elevation to 0. An elevation of 0 from the
    // callback makes way for the height FinishRaw has kept.
    double const e = d.elevation != 0 ? d.elevation : m_polylineZ;
    m_elevation = std::isfinite(e) ? e : 0.0;
}

void CdxfBObj::addVertex(DL_VertexData const& d) {
    Vec3<double> p(d.x, d.y, d.z);
    if (m_pface.active) {
        if (DxfFinite(p) && m_pface.pnts.Length() < c_dxfMaxItems)
            m_pface.pnts.Add(p, m_pface.pnts.Length() + 16);
        else
            m_report.Add("polyface vertex skipped");
        return;
    }
    if (!m_vertexTarget) {
        if (!m_discardVertices) m_report.Add("VERTEX outside a polyline skipped");
        return;
    }
    if (m_elevation != 0) p.z = m_elevation;
    if (!DxfFinite(p) || m_vertexTarget->m_vertexCount >= c_dxfMaxItems) return;
    m_vertexTarget->AddVertex(p, std::isfinite(d.bulge) ? d.bulge : 0.0);
}

void CdxfBObj::endSequence() {
    EndPolyface();
    m_vertexTarget = nullptr;
    m_discardVertices = false;
    m_elevation = 0;
}

// Opens the spline only; its knots, control points and fit points arrive in later callbacks and
// FinishSpline makes the curve.
void CdxfBObj::addSpline(DL_SplineData const& d) {
    DxfEntity* e = Place(new DxfEntity(LyrIndex(), false, nullptr));
    m_spline = Spline();
    m_spline.ent = e;
    m_spline.degree = int(d.degree);
    m_spline.flags = d.flags;
    // A tangent counts as given when all three of its groups are there.
    RawEntity const& raw = m_rawSpline;
    m_spline.hasStart = (raw.tangentGroups & 7) == 7;
    m_spline.hasEnd = (raw.tangentGroups & 56) == 56;
    m_spline.start = Vec3<double>(raw.tangents[0], raw.tangents[1], raw.tangents[2]);
    m_spline.end = Vec3<double>(raw.tangents[3], raw.tangents[4], raw.tangents[5]);
    // Cleared so that these tangents cannot reach a later spline.
    m_rawSpline = RawEntity();
}

void CdxfBObj::addControlPoint(DL_ControlPointData const& d) {
    if (!m_spline.ent || m_spline.cps.Length() >= c_dxfMaxItems) return;
    m_spline.cps.Add(Vec3<double>(d.x, d.y, d.z), m_spline.cps.Length() + 16);
    m_spline.weights.Add(d.w, m_spline.weights.Length() + 16);
}

void CdxfBObj::addFitPoint(DL_FitPointData const& d) {
    if (!m_spline.ent || m_spline.fits.Length() >= c_dxfMaxItems) return;
    m_spline.fits.Add(Vec3<double>(d.x, d.y, d.z), m_spline.fits.Length() + 16);
}

void CdxfBObj::addKnot(DL_KnotData const& d) {
    if (!m_spline.ent || m_spline.knots.Length() >= c_dxfMaxItems) return;
    m_spline.knots.Add(d.k, m_spline.knots.Length() + 16);
}

void CdxfBObj::FinishSpline() {
    // Taken out of the member first, so that every return below leaves no spline open.
    Spline s = std::move(m_spline);
    m_spline = Spline();
    if (!s.ent) return;
    DxfEntity& e = *s.ent;
    int const n = s.cps.Length();
    for (int k = 0; k < n; ++k)
        if (!DxfFinite(s.cps[k]) || !std::isfinite(s.weights[k]) || s.weights[k] <= 0) {
            m_report.Add("SPLINE with a damaged control point skipped");
            return;
        }
    if (n < 2) {
        // Without control points a spline is given by the points it passes through.
        int const m = s.fits.Length();
        for (int k = 0; k < m; ++k)
            if (!DxfFinite(s.fits[k])) {
                m_report.Add("SPLINE with a damaged fit point skipped");
                return;
            }
        if (m < 2) {
            m_report.Add("SPLINE without control or fit points skipped");
            return;
        }
        NurbsSegment<double>* seg =
            DxfFitSpline(s.fits, s.hasStart ? &s.start : nullptr, s.hasEnd ? &s.end : nullptr);
        if (seg == nullptr) {
            m_report.Add("SPLINE whose fit points give no curve skipped");
            return;
        }
        e.AddSeg(seg);
        return;
    }
    // The degree matters for control points only: a spline through fit points is a cubic.
    if (s.degree < 1 || s.degree > 3) {
        m_report.Add("SPLINE of degree " + std::to_string(s.degree) +
                     " skipped (1 to 3 supported)");
        return;
    }
    auto* seg = new NurbsSegment<double>(s.cps, &s.weights, NormDegree(s.degree), false);
    int const p = seg->Degree();
    if (p != s.degree)
        m_report.Add("SPLINE with too few control points for its degree: degree lowered");
    // The file's knots are used when they fit the degree and count and run non-decreasing
    // over a range of positive length; otherwise the curve gets the default vector.
    bool fits = p == s.degree && s.knots.Length() == n + p + 1;
    for (int k = 1; fits && k < s.knots.Length(); ++k)
        fits = std::isfinite(s.knots[k]) && std::isfinite(s.knots[k - 1]) &&
               s.knots[k] >= s.knots[k - 1];
    // The curve runs from knot p to knot n. A cubic with 4 points needs 8 knots: 0, 0, 0, 0, 1, 1,
    // 1, 1 passes, as knot 3 is 0 and knot 4 is 1. The test depends on fits, since the count has
    // to be right before knot n is read.
    if (fits) fits = s.knots[p] < s.knots[n];
    if (fits) {
        BKnot<double> knot;
        knot.m_p = static_cast<e_p>(p);
        for (int k = 0; k < s.knots.Length(); ++k) knot.Add(s.knots[k], s.knots.Length());
        fits = seg->SetKnot(knot);
    }
    if (!fits) {
        // A lowered degree has been reported already, so missing knots are not reported on top of
        // it.
        if (s.knots.Length() > 0 || p == s.degree)
            m_report.Add("SPLINE knots unusable: default knots given");
        seg->m_knot.AllocDefKnot(static_cast<e_p>(p), false, n);
    }
    seg->RefreshBox();
    e.AddSeg(seg);
}

// Turns an INSERT into one block reference per copy of its array. The axes are rotated and then
// scaled: angle 90 and sx = 2 give an X axis of (0, 2, 0).
void CdxfBObj::addInsert(DL_InsertData const& d) {
    double const a = d.angle * std::numbers::pi / 180.0;
    Vec3<double> const ax(std::cos(a), std::sin(a), 0), ay(-std::sin(a), std::cos(a), 0);
    CSys<double> cs(ax * d.sx, ay * d.sy, Vec3<double>(0, 0, d.sz),
                    Vec3<double>(d.ipx, d.ipy, d.ipz));
    // An array: columns along the insert's rotated X, rows along its rotated Y, spaced by the
    // spacings unscaled.
    long long cols = std::max(d.cols, 1), rows = std::max(d.rows, 1);
    double colSp = std::isfinite(d.colSp) ? d.colSp : 0.0;
    double rowSp = std::isfinite(d.rowSp) ? d.rowSp : 0.0;
    if (cols * rows > c_dxfMaxInsertCopies) {
        m_report.Add("INSERT array of more than " + std::to_string(c_dxfMaxInsertCopies) +
                     " copies read as its first copy");
        cols = rows = 1;
    }
    Vec3<double> const origin = cs.origin;
    for (long long r = 0; r < rows; ++r)
        for (long long c = 0; c < cols; ++c) {
            // ax and ay carry no scale: at 90 degrees with a column spacing of 5, column 2 is
            // moved by (0, 10, 0).
            cs.origin = origin + ax * (double(c) * colSp) + ay * (double(r) * rowSp);
            if (r == 0 && c == 0)
                Place(new DxfEntity(LyrIndex(), d.name, &cs));
            else
                Append(new DxfEntity(LyrIndex(), d.name, &cs));
        }
}

// Nothing is closed here: an entity in progress is finished by the next one, by a block boundary
// or by Finish.
void CdxfBObj::endEntity() {}

// ---- What is not imported -----------------------------------------------------------------------

void CdxfBObj::addPoint(DL_PointData const&) {
    // Skipped entities close the open one too, so that data following them cannot be added to it.
    CloseLast();
    Skip("POINT");
}
void CdxfBObj::addMText(DL_MTextData const&) {
    CloseLast();
    Skip("MTEXT");
}
void CdxfBObj::addMTextChunk(std::string const&) {}
void CdxfBObj::addText(DL_TextData const&) {
    CloseLast();
    Skip("TEXT");
}
void CdxfBObj::addDimAlign(DL_DimensionData const&, DL_DimAlignedData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimLinear(DL_DimensionData const&, DL_DimLinearData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimRadial(DL_DimensionData const&, DL_DimRadialData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimDiametric(DL_DimensionData const&, DL_DimDiametricData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimAngular(DL_DimensionData const&, DL_DimAngular2LData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimAngular3P(DL_DimensionData const&, DL_DimAngular3PData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addDimOrdinate(DL_DimensionData const&, DL_DimOrdinateData const&) {
    CloseLast();
    Skip("DIMENSION");
}
void CdxfBObj::addLeader(DL_LeaderData const&) {
    CloseLast();
    Skip("LEADER");
}
void CdxfBObj::addLeaderVertex(DL_LeaderVertexData const&) {}
void CdxfBObj::addHatch(DL_HatchData const&) {
    CloseLast();
    Skip("HATCH");
}
void CdxfBObj::addImage(DL_ImageData const&) {
    CloseLast();
    Skip("IMAGE");
}
void CdxfBObj::linkImage(DL_ImageDefData const&) {}
void CdxfBObj::addHatchLoop(DL_HatchLoopData const&) {}
void CdxfBObj::addHatchEdge(DL_HatchEdgeData const&) {}
void CdxfBObj::addXLine(DL_XLineData const&) {
    CloseLast();
    Skip("XLINE");
}
void CdxfBObj::addRay(DL_RayData const&) {
    CloseLast();
    Skip("RAY");
}
void CdxfBObj::addTrace(DL_TraceData const&) {
    CloseLast();
    Skip("TRACE");
}
void CdxfBObj::addSolid(DL_SolidData const&) {
    CloseLast();
    Skip("SOLID");
}
void CdxfBObj::addArcAlignedText(DL_ArcAlignedTextData const&) {
    CloseLast();
    Skip("ARCALIGNEDTEXT");
}
void CdxfBObj::addAttribute(DL_AttributeData const&) {
    CloseLast();
    Skip("ATTRIB");
}
// Header variables have no effect here, so coordinates are taken as the plain numbers in the file,
// without unit conversion.
void CdxfBObj::setVariableVector(std::string const&, double, double, double, int) {}
void CdxfBObj::setVariableString(std::string const&, std::string const&, int) {}
void CdxfBObj::setVariableInt(std::string const&, int, int) {}
void CdxfBObj::setVariableDouble(std::string const&, double, int) {}
