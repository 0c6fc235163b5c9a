#pragma once

// RoofEdge: one outline edge of the roof faces while the edge pieces are laid.
//
// After the faces of a roof volume hold their shingles, the builder walks the outline edges of
// the faces. Each edge is classified as ridge, hip, valley, left or right barge edge or plain
// edge and oriented (hips and barge edges fall from start to end), and it lays what covers it:
// top pieces along ridges, slope pieces along hips, barge pieces along border edges at the
// faces' sides, end pieces at ridge ends and at the lower ends of hips, and, at a point where
// ridges and hips meet, one connector. Edge pieces are not clipped.
//
// The builder calls, per roof volume: every connector, then every end treatment (which moves
// the edge ends the pieces are measured from), then the pieces.
//
// An edge used by three or more roof faces is a plain edge: it lays nothing and takes no part
// in connectors. A piece whose length does not exceed the overlap in use cannot be counted out
// along an edge; such an edge lays nothing.
//
// Host user-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/surface/SurFoot.h"

class Polys;
class RoofPolygon;
class RoofShapes;
class RoofStatistic;
class ShinglesPreset;

// The kind of a roof edge.
enum e_RoofEdgKind : int {
    e_EdgPlain = 0,
    e_EdgRidge = 1,
    e_EdgHip = 2,
    e_EdgBargeLeft = 3,
    e_EdgBargeRight = 4,
    e_EdgValleyKind = 5,
};

class RoofEdge {
public:
    Polys* m_polys;           // not owned
    Vec3<double> m_refNormal; // up for a shared edge, the face normal for a border edge
    Vec3<double> m_up;        // the roof frame's k
    int m_kind = e_EdgPlain;
    DynamicArray<SIEP> m_faces; // the roof faces on the edge (polygon, edge position)
    int m_startId = -1;
    int m_endId = -1;
    Vec3<double> m_start; // moved by the end treatments
    Vec3<double> m_end;
    Vec3<double> m_dir; // unit(end - start) at construction

    RoofEdge(Polys* polys, DynamicArray<bool>& isRoofFace, Container<RoofPolygon>& faces,
             DynamicArray<int>& polToFace, int a, int b, CSys<double> const& frame);

    void Flip();

    // End treatment of this edge at point pnt.
    void CreateRidgeStartEndShingle(Polys& out, ShinglesPreset const& preset,
                                    RoofShapes const& shapes,
                                    Container<DynamicArray<int>>& pointEdges, int pnt,
                                    RoofStatistic* stat);
    // The pieces along this edge.
    void CreateRidgeShingle(Polys& out, ShinglesPreset const& preset, RoofShapes const& shapes,
                            RoofStatistic* stat);
    // The connector at point pnt, called on the first edge listed there.
    void CreateConnectShingle(Polys& out, ShinglesPreset const& preset, RoofShapes const& shapes,
                              Container<DynamicArray<int>>& pointEdges, Container<RoofEdge>& edges,
                              int pnt, RoofStatistic* stat);

    // The first edge listed at point a that is listed at point b too; -1 for none.
    static int FindEdg_Points(Container<DynamicArray<int>>& pointEdges, int a, int b);

    // The edge's pieces: ridge, hip or barge.
    bool IsCovered() const { return m_kind >= e_EdgRidge && m_kind <= e_EdgBargeRight; }

private:
    Vec3<double> PntPos(int pnt) const;
};
