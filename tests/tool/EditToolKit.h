#pragma once

// Test doubles of the edit tools: a scene event looking down -Z whose cursor, gesture
// (rectangle or lasso), modifier keys, phase and view axis the test sets; a NURBS model of a
// grid of unit quads; a recording scene viewport; the registry set up for the tool cells.

#include "../scene/SceneKit.h"
#include "cell/RegisterAllCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "mesh/polys/BEvent.h"
#include "scene/SceneCells.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"
#include "tool/EditTool.h"
#include "tool/SegTool.h"

#include <cmath>
#include <memory>
#include <vector>

using EV3 = Vec3<double>;

// The scene kit's event looking down -Z (view axis 5), at the press phase, whose gestures
// meet every element whose box overlaps the gesture's box.
class EditEvent : public SceneEvent {
public:
    EditEvent() {
        SetAxis(5);
        m_phase = 0;
    }
    // A click at (x, y): no gesture.
    void Click(double x, double y) {
        m_geom.m_mode = 0;
        SetCursor(x, y);
        m_eventPnt = EV3(x, y, 0);
    }
    // A rectangle gesture from a to b (mode 1), the cursor at b.
    void Rect(Vec2<double> a, Vec2<double> b) {
        Click(b.x, b.y);
        m_geom.m_mode = 1;
        m_geom.m_box = BBox2D<double>();
        m_geom.m_box.AddPnt(a);
        m_geom.m_box.AddPnt(b);
        m_geom.m_box.valid = true;
        m_geom.m_lasso.Reset();
    }
    // A lasso gesture through the points (mode 2), the cursor at the last point.
    void Lasso(std::vector<Vec2<double>> const& pts) {
        Click(pts.back().x, pts.back().y);
        m_geom.m_mode = 2;
        m_geom.m_box = BBox2D<double>();
        m_geom.m_lasso.Reset();
        for (Vec2<double> const& p : pts) {
            m_geom.m_box.AddPnt(p);
            m_geom.m_lasso.Add(p, 8);
        }
        m_geom.m_box.valid = true;
    }
    void SetKeys(bool shift, bool ctrl) { m_flags = (shift ? 1 : 0) | (ctrl ? 2 : 0); }

    bool IsIntersectInOrtho(BBox<double> const& box, double r) const override {
        if (m_geom.m_mode == 0) return BEvent::IsIntersectInOrtho(box, r);
        BBox2D<double> const& g = m_geom.m_box;
        if (!g.valid || !box.valid) return false;
        return g.min.x <= box.max.x && box.min.x <= g.max.x && g.min.y <= box.max.y &&
               box.min.y <= g.max.y;
    }
};

using EditVp = RecordingViewport<double, Viewport>;

template <class E>
inline void EditAddElem(Nurbs<double>& m, E* e) {
    e->m_elem_i = m.m_elems.Length();
    e->RefreshBox();
    m.m_elems.m_items = MoveItemToCont<Element<double>>(m.m_elems.m_items, m.m_elems.m_count,
                                                        m.m_elems.m_capacity, e, 16);
}

// nx by ny unit quads in z = 0 over shared points; quad x * ny + y spans [x, x+1] x [y, y+1],
// its edge 0 along y = y (the bottom). Cells listed in holes become a triangle instead
// (still an element, but no quad).
inline std::unique_ptr<Nurbs<double>> EditQuadGrid(int nx, int ny,
                                                   std::vector<int> const& holes = {}) {
    auto m = std::make_unique<Nurbs<double>>();
    auto id = [ny](int x, int y) { return x * (ny + 1) + y; };
    for (int x = 0; x <= nx; ++x)
        for (int y = 0; y <= ny; ++y) m->m_points.AddPoint(EV3(x, y, 0), 8);
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y) {
            bool hole = false;
            for (int h : holes) hole = hole || h == x * ny + y;
            if (hole)
                EditAddElem(
                    *m, new Triangle<double>(m->m_points, nullptr,
                                             Vec3<int>(id(x, y), id(x + 1, y), id(x + 1, y + 1))));
            else
                EditAddElem(*m, new Quad<double>(m->m_points, nullptr,
                                                 Vec4<int>(id(x, y), id(x + 1, y), id(x + 1, y + 1),
                                                           id(x, y + 1))));
        }
    m->AllocPntTopo();
    return m;
}

// n one-segment curves, curve k from (k, 0.5) to (k + 0.8, 0.5).
inline std::unique_ptr<Nurbs<double>> EditCurveRow(int n) {
    auto m = std::make_unique<Nurbs<double>>();
    for (int k = 0; k < n; ++k) {
        DynamicArray<int> idx;
        idx.Add(m->m_points.AddPoint(EV3(k, 0.5, 0), 8), 2);
        idx.Add(m->m_points.AddPoint(EV3(k + 0.8, 0.5, 0), 8), 2);
        EditAddElem(*m, new NurbsCurve<double>(m->m_points, idx, false));
    }
    m->AllocPntTopo();
    return m;
}

// Hands picks to a tool as one gesture of object 0 that starts now.
inline void EditFeed(EditTool& tool, std::vector<GeomPick<double>*> const& picks) {
    Container<GeomPick<double>> c;
    for (GeomPick<double>* p : picks) ZoneContAdd(c, p);
    ObjectArray<Interval> ranges;
    ranges.Alloc(1);
    ranges.m_buffer[0] = Interval{0, c.Length()};
    tool.SetPickMode(EditTool::e_PickUndecided);
    tool.ProcessingPicksToZones(c, ranges, 0, true);
}

inline void EditKitRegister() {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterSceneCells();
    RegisterEditToolCells();
}

// The item indexes of the picks of every zone of list 0, zone by zone.
inline std::vector<std::vector<int>> EditZoneItems(EditTool const& tool) {
    std::vector<std::vector<int>> out;
    if (tool.ZoneListCount() == 0) return out;
    Container<Zone> const& zs = tool.ZonesC(0);
    for (int j = 0; j < zs.Length(); ++j) {
        Container<GeomPick<double>> picks;
        zs[j]->ExportPicks(picks);
        std::vector<int> items;
        for (int k = 0; k < picks.Length(); ++k) items.push_back(picks[k]->ItemI());
        out.push_back(items);
    }
    return out;
}

// The sorted item indexes of all picks of all zones.
inline std::vector<int> EditSelected(EditTool const& tool) {
    std::vector<int> out;
    for (auto const& z : EditZoneItems(tool))
        for (int i : z) out.push_back(i);
    std::sort(out.begin(), out.end());
    return out;
}

// An object set without objects: the selection edits that need external wraps run, on the
// tool's own model.
class EditNoWraps : public Wraps {
public:
    int Count() const override { return 0; }
    Wrap const* GetC(int) const override { return nullptr; }
    Wrap* GetM(int) override { return nullptr; }
    bool GetSL(SSlave<Wrap>&, int) const override { return false; }
    Wraps const* SelWrapsC() const override { return nullptr; }
};
