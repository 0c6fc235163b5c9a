#pragma once
// A scene placed as a user may place it: scaled about the origin, turned about an axis through
// it, then moved; the views and the work plane placed with it, and the clicks of an
// orthographic view made in the perspective view at the placed point where the scene is turned
// (no orthographic view looks onto a turned plane).

#include "ServerHostKit.h"

#include "scene/Ucs.h"
#include "servers/draw/UcsServerKit.h"
#include "servers/frame/ToolServer.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

struct PlacedAt {
    char const* name;
    double scale = 1;
    SrvVec axis{0, 1, 0};
    double degrees = 0;
    SrvVec offset{0, 0, 0};
};

inline std::vector<PlacedAt> const c_placed_ways = {
    {"at the origin"},
    {"moved by (1e4, 0, 1e4)", 1, {0, 1, 0}, 0, {1e4, 0, 1e4}},
    {"moved by (1e5, 0, -1e5)", 1, {0, 1, 0}, 0, {1e5, 0, -1e5}},
    {"rotated 30 degrees about (1, 2, 3)", 1, {1, 2, 3}, 30, {0, 0, 0}},
    {"scaled by 0.005", 0.005},
    {"scaled by 500", 500},
};

class Placer {
public:
    explicit Placer(PlacedAt const& p) : m_scale(p.scale), m_offset(p.offset) {
        double const n = std::hypot(p.axis[0], p.axis[1], p.axis[2]);
        double const x = p.axis[0] / n, y = p.axis[1] / n, z = p.axis[2] / n;
        double const a = p.degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a),
                     t = 1 - c;
        m_turn = {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                   {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                   {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
        m_turned = p.degrees != 0;
    }
    double Scale() const { return m_scale; }
    bool Turned() const { return m_turned; }
    SrvVec Turn(SrvVec const& d) const {
        SrvVec out{};
        for (int r = 0; r < 3; ++r)
            out[r] = m_turn[r][0] * d[0] + m_turn[r][1] * d[1] + m_turn[r][2] * d[2];
        return out;
    }
    SrvVec Place(SrvVec const& p) const {
        SrvVec const q = Turn({p[0] * m_scale, p[1] * m_scale, p[2] * m_scale});
        return {q[0] + m_offset[0], q[1] + m_offset[1], q[2] + m_offset[2]};
    }
    SrvVec Back(SrvVec const& q) const {
        SrvVec const d{q[0] - m_offset[0], q[1] - m_offset[1], q[2] - m_offset[2]};
        SrvVec out{};
        for (int r = 0; r < 3; ++r)
            out[r] = (m_turn[0][r] * d[0] + m_turn[1][r] * d[1] + m_turn[2][r] * d[2]) / m_scale;
        return out;
    }

private:
    double m_scale;
    SrvVec m_offset;
    std::array<std::array<double, 3>, 3> m_turn{};
    bool m_turned = false;
};

// A position as a script types it, to the last digit.
inline std::string PlacedAtText(SrvVec const& p) {
    char buf[100];
    std::snprintf(buf, sizeof buf, "at %.17g %.17g %.17g", p[0], p[1], p[2]);
    return buf;
}

// Every point of the host's current object placed.
inline void PlacedMoveScene(ServerHost& h, Placer const& at) {
    int const object = h.Object();
    h.Mesh().ForEachPoint([&](SimPoint& p) {
        if (p.object != object) return;
        SrvVec const q = at.Place({p.info.position[0], p.info.position[1], p.info.position[2]});
        std::copy(q.begin(), q.end(), p.info.position);
    });
}

// The views placed with the scene; where the scene is turned, the perspective camera looks at
// the placed origin down the placed axis of the top view (or the front view), from as far as
// makes its pixel there the orthographic view's.
inline void PlacedViews(ServerHost& h, Placer const& at, bool front) {
    for (SimView& v : h.host.Views().All()) {
        if (v.IsPerspective()) {
            SimVec3 eye = v.Eye(), target = v.Target();
            if (at.Turned()) {
                SimView const& o =
                    h.host.Views().Get(front ? SimViewKind::Front : SimViewKind::Top);
                double const far = o.PixelSize() * v.Height() /
                                   (2 * std::tan(v.FieldOfView() * std::numbers::pi / 360));
                SimVec3 const back = o.ViewVector();
                target = {0, 0, 0};
                eye = {back[0] * far, back[1] * far, back[2] * far};
            }
            SrvVec const e = at.Place({eye[0], eye[1], eye[2]});
            SrvVec const t = at.Place({target[0], target[1], target[2]});
            v.SetCamera({e[0], e[1], e[2]}, {t[0], t[1], t[2]}, v.FieldOfView());
            continue;
        }
        SimVec3 const c = v.Center();
        SrvVec const pc = at.Place({c[0], c[1], c[2]});
        v.SetCenter({pc[0], pc[1], pc[2]});
        v.SetPixelSize(v.PixelSize() * at.Scale());
        v.SetGridStep(at.Turned() ? 0.0 : v.GridStep() * at.Scale());
    }
}

// The work plane fixed at the placed ground (or the placed plane z = 0 for the front view).
inline void PlacedWorkPlane(Placer const& at, bool front) {
    SrvVec const o = at.Place({0, 0, 0});
    SrvVec const i = at.Turn({1, 0, 0});
    SrvVec const j = at.Turn(front ? SrvVec{0, 1, 0} : SrvVec{0, 0, 1});
    SrvVec const k = at.Turn(front ? SrvVec{0, 0, -1} : SrvVec{0, 1, 0});
    auto v = [](SrvVec const& a) { return Vec3<double>(a[0], a[1], a[2]); };
    UcsFocusPlaneSet(CSys<double>(v(i), v(j), v(k), v(o)));
    UcsModeSet(Ucs::e_ModeFix);
    ServerSaveOptions();
}

// The clicks of a chain in the top view (front: the front view) at the placed points: in the
// perspective view where the scene is turned, its camera first made known (unless calibrated,
// made known already).
inline std::string PlacedClicks(Placer const& at, std::vector<SrvVec> const& pts,
                                bool front = false, bool calibrated = false) {
    std::string s = at.Turned() && !calibrated ? c_srv_calibrate : "";
    char const* view = at.Turned() ? "perspective" : front ? "front" : "top";
    for (SrvVec const& p : pts)
        s += "click " + std::string(view) + " " + PlacedAtText(at.Place(p)) + "\n";
    return s;
}

// The faces moved back to the origin and to their size there.
inline std::vector<SrvPolygon> PlacedBack(std::vector<SrvPolygon> faces, Placer const& at) {
    for (SrvPolygon& f : faces)
        for (SrvVec& c : f.corners) c = at.Back(c);
    return faces;
}

inline double PlacedArea(std::vector<SrvPolygon> const& faces) {
    double a = 0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        a += std::hypot(n[0], n[1], n[2]) / 2;
    }
    return a;
}
