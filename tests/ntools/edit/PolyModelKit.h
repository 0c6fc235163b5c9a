#pragma once

// Polygon models for the tests of the polygon operations (triangulation, quad slicing): faces
// given as 2-D loops (outline first, holes after) placed in space by a map from the loop's
// plane, with their points stored and the polygon's orientation the one its outline has in its
// own frame (or a forced one).

#include <functional>
#include <utility>
#include <vector>

#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"

using Loop2 = std::vector<std::pair<double, double>>;

template <class T>
struct PolyModel {
    // Where a loop point (u, v) lies in space.
    using Map = std::function<Vec3<double>(double, double)>;

    Nurbs<T> m;

    int Add(Element<T>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    // The loop's points, stored, from its vertex `start` on.
    std::vector<int> Pnts(Loop2 const& loop, Map const& at, int start = 0) {
        std::vector<int> ids;
        int const n = static_cast<int>(loop.size());
        for (int k = 0; k < n; ++k) {
            auto const& q = loop[(k + start) % n];
            Vec3<double> const p = at(q.first, q.second);
            ids.push_back(m.m_points.AddPoint(Vec3<T>(T(p.x), T(p.y), T(p.z)), 16));
        }
        return ids;
    }
    // A polygon over stored points, loop 0 the outline; forced -2 keeps the outline's own
    // orientation.
    PolygonIsland<T>* Island(std::vector<std::vector<int>> const& loops, int forced = -2) {
        Points<T> const& st = m.m_points;
        ObjectArray<PntPos<T>> outline;
        for (int id : loops[0]) outline.AddEmptyM(8).AllocCpPnt(st.m_pnts[id].m_pos, id);
        e_CwAcw orient = PolygonIsland<T>(st, outline).Orient();
        if (forced != -2) orient = e_CwAcw(forced);
        Container<Container<PRef<T>>> refs;
        for (auto const& loop : loops) {
            auto* c = new Container<PRef<T>>();
            for (int id : loop) {
                auto* r = new PntPos<T>();
                r->AllocCpPnt(st.m_pnts[id].m_pos, id);
                c->m_items = MoveItemToCont(c->m_items, c->m_count, c->m_capacity,
                                            static_cast<PRef<T>*>(r), 8);
            }
            refs.m_items = MoveItemToCont(refs.m_items, refs.m_count, refs.m_capacity, c, 4);
        }
        return new PolygonIsland<T>(st, nullptr, refs, orient);
    }
    // A polygon face of 2-D loops, its outline started at vertex `start`.
    int Polygon(std::vector<Loop2> const& loops, Map const& at, int start = 0) {
        std::vector<std::vector<int>> ids{Pnts(loops[0], at, start)};
        for (size_t l = 1; l < loops.size(); ++l) ids.push_back(Pnts(loops[l], at));
        return Add(Island(ids));
    }
    int QuadFace(Loop2 const& loop, Map const& at) {
        std::vector<int> i = Pnts(loop, at);
        return Add(new Quad<T>(m.m_points, nullptr, Vec4<int>(i[0], i[1], i[2], i[3])));
    }
};
