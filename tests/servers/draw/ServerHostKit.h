#pragma once

// The stand-in host with the module linked in, for driving the tool servers end to end: a
// temporary home folder for the options files and one for what a script saves, the module
// attached (started) through the host, scripts run step by step, and the host mesh read back as
// plain positions.

#include "base/VectorArray.h"
#include "host/LwElements.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "module/ServerTable.h"

#include "SimEdit.h"

#include "SimHost.h"
#include "SimMesh.h"
#include "SimScript.h"
#include "SimView.h"
#include "SysTestKit.h"

#include "../../platform/SimNewell.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

using SrvVec = std::array<double, 3>;

inline double SrvDist(SrvVec const& a, SrvVec const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A world position as a script step names it: "at X Y Z".
inline std::string SrvAt(SrvVec const& p) {
    return "at " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// The box of side 1 that stands on the ground about the y axis: x and z from -0.5 to 0.5, y from
// 0 to 1, its faces wound outwards (ServerHost::AddBox).
inline std::vector<SrvVec> const c_srv_box_points = {
    {-0.5, 0, -0.5}, {0.5, 0, -0.5}, {0.5, 1, -0.5}, {-0.5, 1, -0.5},
    {-0.5, 0, 0.5},  {0.5, 0, 0.5},  {0.5, 1, 0.5},  {-0.5, 1, 0.5}};
inline std::vector<std::vector<int>> const c_srv_box_faces = {
    {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}};

// The perspective view knows its camera once two presses far apart have been made, as a user's
// first clicks do; the tool is reset after them.
inline std::string const c_srv_calibrate =
    "click perspective 20 20\nclick perspective 780 580\nkey escape\n";

// One live polygon of the current object: its type, surface and corner positions.
struct SrvPolygon {
    HostId type = 0;
    std::string surface;
    std::vector<SrvVec> corners;
    std::vector<std::pair<HostId, std::string>> tags;
};

// One curve of the layer as the module reads it back: closed flag, length, ends and points
// sampled along it (samples per segment, the ends included).
struct SrvCurve {
    bool closed = false;
    int segments = 0;
    double length = 0; // along the samples
    SrvVec start{}, end{};
    std::vector<SrvVec> samples;
};

// Newell's vector of a closed corner chain: twice the area enclosed (outline less bridged
// holes) along the facing.
inline constexpr auto& SrvNewell = SimNewell;

// Whether every corner of a flat polygon turns the same way about the facing n (none reflex).
inline bool SrvConvex(std::vector<SrvVec> const& c, SrvVec const& n) {
    std::size_t const m = c.size();
    for (std::size_t i = 0; i < m; ++i) {
        SrvVec const& a = c[i];
        SrvVec const& b = c[(i + 1) % m];
        SrvVec const& d = c[(i + 2) % m];
        SrvVec const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        SrvVec const v{d[0] - b[0], d[1] - b[1], d[2] - b[2]};
        SrvVec const x{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
        if (x[0] * n[0] + x[1] * n[1] + x[2] * n[2] < -1e-12) return false;
    }
    return true;
}

// The signed area of a closed sampled outline projected onto the ground plane (x, z), positive
// when the outline turns from +x towards +z.
inline double SrvGroundArea(std::vector<SrvVec> const& c) {
    double a = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        SrvVec const& p = c[i];
        SrvVec const& q = c[(i + 1) % c.size()];
        a += p[0] * q[2] - q[0] * p[2];
    }
    return a / 2;
}

struct ServerHost {
    SysTempFolder home;
    SysEnvGuard env{"HOME", home.Path().c_str()};
    // Where a script's `save` writes: a folder of the test's own.
    SysTempFolder out;
    SimHost host;

    // The module's own descriptor, or one of a test's (a server no table of this build lists);
    // strict: as simhost runs a user's script, an error the module reports fails the run.
    explicit ServerHost(st_HostModuleDescriptor const* descriptor = &_mod_descrip,
                        bool strict = false)
        : host(Settings(strict)) {
        EXPECT_TRUE(host.Attach(descriptor)) << host.Error();
    }
    SimHostSettings Settings(bool strict) const {
        SimHostSettings s;
        s.strict = strict;
        s.outDir = out.Path();
        return s;
    }

    // Runs the script's steps; false (with the failure reported) when a step fails.
    bool Run(std::string const& text) {
        SimScript const script = SimReadScript(text);
        EXPECT_TRUE(script.ok) << script.message;
        if (!script.ok) return false;
        bool const ok = host.Run(script);
        EXPECT_TRUE(ok) << host.Error();
        return ok;
    }

    SimMesh& Mesh() { return host.Mesh(); }
    int Object() { return Mesh().CurrentObject(); }

    // The live points of the current object.
    std::vector<SrvVec> Points() {
        std::vector<SrvVec> out;
        int const obj = Object();
        Mesh().ForEachPoint([&](SimPoint const& p) {
            if (p.object == obj)
                out.push_back({p.info.position[0], p.info.position[1], p.info.position[2]});
        });
        return out;
    }
    // The live polygons of the current object (of one type when type is not 0).
    std::vector<SrvPolygon> Polygons(HostId type = 0) {
        std::vector<SrvPolygon> out;
        int const obj = Object();
        SimMesh& m = Mesh();
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != obj || (type != 0 && p.info.typeId != type)) return;
            SrvPolygon q;
            q.type = p.info.typeId;
            q.surface = p.info.surfaceName != nullptr ? p.info.surfaceName : "";
            q.tags = p.tags;
            for (HostPointId id : p.points) {
                SimPoint const* s = m.FindPoint(id);
                q.corners.push_back(
                    {s->info.position[0], s->info.position[1], s->info.position[2]});
            }
            out.push_back(q);
        });
        return out;
    }
    // Points that no live polygon uses.
    std::vector<SrvVec> FreePoints() {
        std::vector<SrvVec> out;
        int const obj = Object();
        Mesh().ForEachPoint([&](SimPoint const& p) {
            if (p.object == obj && Mesh().Users(p.info.id) == 0)
                out.push_back({p.info.position[0], p.info.position[1], p.info.position[2]});
        });
        return out;
    }

    // The curves of the current object's first layer, read back through the module's reader.
    std::vector<SrvCurve> Curves(int perSeg = 16) {
        SimEdit edit(Mesh());
        LwElements r;
        r.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        Curs curs;
        curs.AllocCurs(r);
        std::vector<SrvCurve> out;
        for (int i = 0; i < curs.CurCount(); ++i) {
            Cur const* c = curs.m_curs[i];
            if (c == nullptr) continue;
            SrvCurve k;
            k.closed = c->m_closed;
            k.segments = c->SegCount();
            for (int s = 0; s < c->SegCount(); ++s) {
                BaseSegment<double> const* seg = c->Seg()[s];
                for (int j = 0; j <= perSeg; ++j) {
                    if (j == 0 && s > 0) continue;
                    double const t =
                        seg->StartT() + (seg->EndT() - seg->StartT()) * double(j) / perSeg;
                    Vec3<double> p;
                    seg->CalcPnt(p, t);
                    k.samples.push_back({p.x, p.y, p.z});
                }
            }
            for (std::size_t j = 1; j < k.samples.size(); ++j)
                k.length += SrvDist(k.samples[j - 1], k.samples[j]);
            if (!k.samples.empty()) {
                k.start = k.samples.front();
                k.end = k.samples.back();
            }
            out.push_back(k);
        }
        return out;
    }

    // Marks every polygon of the current object selected.
    void SelectAll() {
        int const obj = Object();
        Mesh().ForEachPolygon([&](SimPolygon& p) {
            if (p.object == obj) Mesh().Select(p, true);
        });
    }

    // Adds a polygon of the given type over new points in the current object's first layer.
    void AddPolygon(HostId type, std::vector<SrvVec> const& corners) {
        std::vector<HostPointId> ids;
        for (SrvVec const& c : corners) ids.push_back(Mesh().NewPoint(Object(), 0, c.data()));
        Mesh().NewPolygon(Object(), 0, type, ids, "Default");
    }

    // Adds faces over shared points (indexes into points) in the current object's first layer.
    void AddMesh(std::vector<SrvVec> const& points, std::vector<std::vector<int>> const& faces) {
        std::vector<HostPointId> ids;
        for (SrvVec const& p : points) ids.push_back(Mesh().NewPoint(Object(), 0, p.data()));
        for (std::vector<int> const& f : faces) {
            std::vector<HostPointId> corners;
            for (int i : f) corners.push_back(ids[std::size_t(i)]);
            Mesh().NewPolygon(Object(), 0, VH_TYPE_FACE, corners, "Default");
        }
    }

    // Adds the box c_srv_box_points in the current object's first layer.
    void AddBox() { AddMesh(c_srv_box_points, c_srv_box_faces); }

    // Writes a polyline curve through the module's own host mesh writer, as a tool would.
    void AddPolyLine(std::vector<SrvVec> const& corners, bool closed = false) {
        SimEdit edit(Mesh());
        LwElements w;
        w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        w.BuildBegin();
        VectorArray<Vec3<double>, double> pts;
        for (SrvVec const& c : corners) pts.Add(Vec3<double>(c[0], c[1], c[2]), 8);
        Curs curs;
        curs.AddPolyLine(pts, closed, -1, 1);
        w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
        w.BuildEnd();
        edit.Commit();
    }
};

// The words of the note that the host's single-precision display is too coarse for the
// surfaces written so far from the origin (an info, said once an activation).
inline constexpr char const* c_srv_display_note = "the host draws surfaces in steps of";

// What the host was told but that note: c_srv_calibrate's presses in the perspective view land
// some 370 m out, where the tools that write small surfaces rightly say it.
inline std::vector<std::string> SrvReportsButDisplayNote(ServerHost const& h) {
    std::vector<std::string> out;
    for (std::string const& r : h.host.Reports())
        if (r.find(c_srv_display_note) == std::string::npos) out.push_back(r);
    return out;
}

// The views a server is driven in: one orthographic, one perspective.
struct SrvView {
    char const* name; // as the script names it
    SimViewKind kind;
};
inline SrvView const c_srv_views[] = {{"top", SimViewKind::Top},
                                      {"perspective", SimViewKind::Perspective}};

// The distance of p from the line through o along d (d need not be a unit vector).
inline double SrvDistToLine(SrvVec const& p, SrvVec const& o, SrvVec const& d) {
    SrvVec const v{p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    SrvVec const c{v[1] * d[2] - v[2] * d[1], v[2] * d[0] - v[0] * d[2], v[0] * d[1] - v[1] * d[0]};
    return std::hypot(c[0], c[1], c[2]) / std::hypot(d[0], d[1], d[2]);
}
