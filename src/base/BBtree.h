#pragma once

// BBtree<P>: a bounding-volume tree over the polygons of a mesh (P is the polygon type, Pol,
// whose cached box m_box the tree reads). The snapping engine asks it which polygons may lie
// under the mouse, the closed-volume tests which polygons a segment may cross, the cutters
// which polygons overlap a box; the candidates are then tested exactly.
//
// The root, the inner nodes and the leaves are one class. A leaf names one polygon by its
// index in the container the tree was built from and keeps a copy of its box; an inner node
// keeps the union of the boxes below it. Every node carries the perspective bubble of its box.
// The tree stores indexes only: it neither owns nor points to the polygons, and it is valid
// while that container does not change (its owners rebuild it when the polygons change).
//
// Building splits each node at the middle of its longest extent: polygons wholly below 40 %
// of it go to a lower subtree, those wholly above 60 % to an upper one, and those reaching into
// the band between stay with the node. Groups of one or two polygons become leaves at once. A
// band of a few polygons becomes leaves of the node; a larger one gets a subtree of its own,
// split along the node's other axes, since on a large mesh the band holds thousands of
// polygons that every query passing the node would otherwise test one by one. The tree
// needs no sorting, one scan per level.
//
// Queries visit the nodes depth first, children in order, append the index of every leaf that
// passes the query's test to an output array without emptying it, and do not descend into an
// inner node that fails. A comparison with a NaN does not reject a node, except in the
// perspective pick, whose test must pass outright. The band subtrees change neither the set
// nor the order of the indexes: a band subtree's inner nodes only reject what none of their
// leaves would pass (the bubble queries test them with a sphere holding every leaf bubble
// below, since the bubble of a box need not hold the bubbles of the boxes inside it), and the
// band's indexes are appended in ascending order, as the band's leaves used to be listed.
// Callers such as the cutters visit the candidates in that order, and the pieces they build
// depend on it.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

template <class P>
class BBtree {
public:
    int polIndex = -1;          // a leaf: index of its polygon; the root and inner nodes: -1
    BBox<double> box;           // a leaf: its polygon's box; an inner node: the union below it
    BBubble<double> bubble;     // the perspective bubble of box
    Container<BBtree> children; // owned; empty for a leaf

    // A node with no polygon, an invalid box, an unset bubble and no children.
    BBtree() = default;
    // The root of the tree over all polygons of polys.
    explicit BBtree(Container<P> const& polys) { InitializeBBtree(polys); }
    BBtree(BBtree const&) = delete;
    BBtree& operator=(BBtree const&) = delete;
    // Deletes the subtree.
    virtual ~BBtree() = default;

    // ---- Building ------------------------------------------------------------------------------

    // Builds the tree below this node over every polygon of polys. Nothing happens when the
    // node already has children or polys holds no polygon; null slots are passed over.
    void InitializeBBtree(Container<P> const& polys) {
        if (children.Length() > 0) return;
        int const n = polys.Length();
        auto idx = std::make_unique<DynamicArray<int>>(n, ReserveMem{});
        for (int k = 0; k < n; ++k)
            if (polys[k] != nullptr) idx->AddFast(k);
        if (idx->Length() == 0) return;
        BBox<double> all;
        all.SetEmpty();
        for (int k = 0; k < idx->Length(); ++k) all.AddBox(polys[(*idx)[k]]->m_box);
        box = all;
        bubble.SetBoxPersp(all);
        AllocBBtreeBranch(polys, all, idx.release());
    }

    // Makes this node the inner node over the polygons that idx lists, whose boxes' union is
    // b, and builds the subtrees. Takes over idx and deletes it.
    void AllocBBtreeBranch(Container<P> const& polys, BBox<double> const& b,
                           DynamicArray<int>* idx) {
        Branch(polys, b, std::unique_ptr<DynamicArray<int>>(idx), false, 0);
    }

    // ---- Queries -------------------------------------------------------------------------------

    // Appends the leaves whose boxes overlap q widened by tol. A node is rejected when, on
    // some axis, node.min - tol > q.max or q.min - tol > node.max; its valid flag is not read.
    void CalculateOverlapedBBox(DynamicArray<int>& out, BBox<double> const& q, double tol) const {
        Collect(out, 16, [&q, tol](BBtree const& node) {
            return !IsApart(node.box, q, 0, tol) && !IsApart(node.box, q, 1, tol) &&
                   !IsApart(node.box, q, 2, tol);
        });
    }

    // The same on the axes i and j only (0 x, 1 y, 2 z).
    void CalculateOverlapedBBox2D(DynamicArray<int>& out, BBox<double> const& q, int i, int j,
                                  double tol) const {
        Collect(out, 16, [&q, i, j, tol](BBtree const& node) {
            return !IsApart(node.box, q, i, tol) && !IsApart(node.box, q, j, tol);
        });
    }

    // Orthographic pick along view axis 0 to 5: the leaves whose boxes, in the two coordinates
    // the view shows, come within tol of the ray's origin. Another axis finds nothing.
    void CalculateOrthoEvent(DynamicArray<int>& out, BRay<double> const& ray, int axis,
                             double tol) const {
        if (!IsOrthoPAxis(axis)) return;
        BBox<double> q;
        q.Set2Pnt(ray.origin, ray.origin);
        CalculateOverlapedBBox2D(out, q, s_xpaxis[axis], s_ypaxis[axis], tol);
    }

    // Perspective pick: the leaves whose bubbles the cone from the eye through the ray's
    // origin, of radius pick there, touches: the angle between the ray's direction and the
    // bubble's centre seen from the eye is below the cone's half angle plus the angle under
    // which the bubble's radius is seen. A bubble that holds the eye always passes. When the
    // cone is undefined (the eye at the ray's origin with a pick radius of 0) nothing passes.
    void CalculatePerspectiveEvent(DynamicArray<int>& out, BRay<double> const& ray,
                                   Vec3<double> const& eye, double pick) const {
        double const cone = std::atan(pick / (eye - ray.origin).Length());
        if (std::isnan(cone)) return;
        Collect(out, 16, [&ray, &eye, cone](BBtree const& node) {
            Vec3<double> const toCentre = node.bubble.centre - eye;
            double const d = toCentre.Length();
            double const r = node.PruneRadius();
            // The sphere is seen under asin(r / d); the smaller atan(r / d) would drop
            // polygons near the outline of a bubble close to the eye, and every polygon
            // behind the eye's line of sight when the eye is inside the bubble (a view from
            // within the model).
            if (d <= r) return true;
            return toCentre.Angle(ray.direction) < cone + std::asin(r / d);
        });
    }

    // The leaves whose bubbles come within tol of the segment p0-p1.
    void CalculateOverlapedAbscissa(DynamicArray<int>& out, Vec3<double> const& p0,
                                    Vec3<double> const& p1, double const& tol) const {
        Collect(out, 1024, [&p0, &p1, &tol](BBtree const& node) {
            return !(DistPntEdg(node.bubble.centre, p0, p1) > node.PruneRadius() + tol);
        });
    }

private:
    // A band of up to this many polygons stays as leaves of its node: a subtree would cost more
    // node tests than it saves.
    static constexpr int kBandLeaves = 8;
    // Relative slack on a band node's sphere, so that rounding in the queries' distances and
    // angles never lets a leaf pass that its band node rejects.
    static constexpr double kReachSlack = 1e-9;

    // Inner nodes of a band subtree: the radius about bubble.centre of a sphere that holds the
    // bubble of every leaf below; -1 for every other node.
    double reach = -1.0;
    // Nodes outside band subtrees: the position among the children of the band subtree, after
    // which come the band's remaining leaves; -1 when the node has none.
    int bandChild = -1;

    bool InBand() const { return reach >= 0.0; }
    // The radius the bubble queries test this node with.
    double PruneRadius() const { return InBand() ? reach : bubble.radius; }

    // The longest extent among the axes not in skipAxes (bit a for axis a): ties to x before
    // y and to x or y before z. -1 when every axis is skipped.
    static int SplitAxis(BBox<double> const& b, int skipAxes) {
        int best = -1;
        double longest = 0.0;
        for (int a = 0; a < 3; ++a) {
            if (skipAxes & (1 << a)) continue;
            double const e = b.max[a] - b.min[a];
            if (best < 0 || e > longest) {
                best = a;
                longest = e;
            }
        }
        return best;
    }

    // A band polygon may go into a band subtree only when its box and bubble are finite: the
    // band node's sphere must be computable from them.
    static bool IsFiniteLeaf(BBox<double> const& pb) {
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(pb.min[a]) || !std::isfinite(pb.max[a])) return false;
        BBubble<double> bb;
        bb.SetBoxPersp(pb);
        return std::isfinite(bb.radius) && std::isfinite(bb.centre.x) &&
               std::isfinite(bb.centre.y) && std::isfinite(bb.centre.z);
    }

    // Makes this node the inner node over the polygons of list, whose boxes' union is b. A band
    // node (inside a band subtree) does not split along the axes of skipAxes, which its band
    // polygons all straddle.
    void Branch(Container<P> const& polys, BBox<double> const& b,
                std::unique_ptr<DynamicArray<int>> list, bool band, int skipAxes) {
        box = b;
        bubble.SetBoxPersp(b);
        int const a = SplitAxis(b, skipAxes);
        double const mid = (b.min[a] + b.max[a]) * 0.5;
        double const margin = (mid - b.min[a]) * 0.2;

        // Groups: 0 lower, 1 upper, 2 middle band.
        int const n = list->Length();
        std::unique_ptr<DynamicArray<int>> group[3];
        BBox<double> groupBox[3];
        for (int g = 0; g < 3; ++g) {
            group[g] = std::make_unique<DynamicArray<int>>(n, ReserveMem{});
            groupBox[g].SetEmpty();
        }
        int finiteBand = 0;
        // Whether each band polygon, in band order, can go into a band subtree.
        std::vector<bool> bandFinite;
        for (int k = 0; k < n; ++k) {
            int const i = (*list)[k];
            BBox<double> const& pb = polys[i]->m_box;
            int const g = pb.max[a] < mid - margin ? 0 : (pb.min[a] > mid + margin ? 1 : 2);
            group[g]->AddFast(i);
            groupBox[g].AddBox(pb);
            if (g != 2) continue;
            bool const finite = IsFiniteLeaf(pb);
            bandFinite.push_back(finite);
            if (finite) ++finiteBand;
        }
        list.reset();

        // A group that received every polygon of this node would never shrink (boxes with
        // min above max, such as polygons whose box was never set): its polygons become
        // leaves here. A band that holds every polygon still shrinks: its subtree splits
        // along another axis, until none is left.
        auto const isSubtree = [&group, n](int g) {
            int const c = group[g]->Length();
            return c > 2 && c < n;
        };
        int const bandSkip = skipAxes | (1 << a);
        bool const bandTree = finiteBand > kBandLeaves && bandSkip != 7;
        int childCount = bandTree ? 1 + group[2]->Length() - finiteBand : group[2]->Length();
        for (int g = 0; g < 2; ++g) childCount += isSubtree(g) ? 1 : group[g]->Length();
        children.ReAllocMem(childCount);
        for (int g = 0; g < 2; ++g) {
            if (isSubtree(g)) {
                children.AddEmptyM(1).Branch(polys, groupBox[g], std::move(group[g]), band, 0);
                continue;
            }
            AddLeaves(polys, *group[g]);
        }
        if (!bandTree) {
            AddLeaves(polys, *group[2]);
        } else {
            // The finite band polygons form the subtree; the others stay leaves after it.
            auto inTree = std::make_unique<DynamicArray<int>>(finiteBand, ReserveMem{});
            auto rest =
                std::make_unique<DynamicArray<int>>(group[2]->Length() - finiteBand, ReserveMem{});
            BBox<double> treeBox;
            treeBox.SetEmpty();
            for (int k = 0; k < group[2]->Length(); ++k) {
                int const i = (*group[2])[k];
                if (bandFinite[std::size_t(k)]) {
                    inTree->AddFast(i);
                    treeBox.AddBox(polys[i]->m_box);
                } else {
                    rest->AddFast(i);
                }
            }
            if (!band) bandChild = children.Length();
            children.AddEmptyM(1).Branch(polys, treeBox, std::move(inTree), true, bandSkip);
            AddLeaves(polys, *rest);
        }
        if (band) SetReach();
    }

    // The sphere about this band node's centre that holds every leaf bubble below it.
    void SetReach() {
        double r = 0.0;
        for (int k = 0; k < children.Length(); ++k) {
            BBtree const& c = *children[k];
            double const own = c.polIndex >= 0 ? c.bubble.radius : c.reach;
            r = std::max(r, (c.bubble.centre - bubble.centre).Length() + own);
        }
        double const scale = std::max(
            {r, std::abs(bubble.centre.x), std::abs(bubble.centre.y), std::abs(bubble.centre.z)});
        reach = r + scale * kReachSlack;
        // An overflowing sphere lets everything through rather than nothing.
        if (!std::isfinite(reach)) reach = std::numeric_limits<double>::infinity();
    }

    void AddLeaves(Container<P> const& polys, DynamicArray<int> const& list) {
        for (int k = 0; k < list.Length(); ++k)
            children.AddEmptyM(1).SetLeaf(list[k], polys[list[k]]->m_box);
    }

    void SetLeaf(int pol, BBox<double> const& b) {
        polIndex = pol;
        box = b;
        bubble.SetBoxPersp(b);
    }

    // Whether the boxes lie apart on axis a by more than tol.
    static bool IsApart(BBox<double> const& node, BBox<double> const& q, int a, double tol) {
        return node.min[a] - tol > q.max[a] || q.min[a] - tol > node.max[a];
    }

    template <class Pass>
    void Collect(DynamicArray<int>& out, int step, Pass const& pass) const {
        if (!pass(*this)) return;
        if (polIndex >= 0) out.Add(polIndex, step);
        int const nBefore = bandChild >= 0 ? bandChild : children.Length();
        for (int k = 0; k < nBefore; ++k) children[k]->Collect(out, step, pass);
        if (bandChild < 0) return;
        int const from = out.Length();
        for (int k = bandChild; k < children.Length(); ++k) children[k]->Collect(out, step, pass);
        std::sort(out.m_buffer + from, out.m_buffer + out.Length());
    }
};
