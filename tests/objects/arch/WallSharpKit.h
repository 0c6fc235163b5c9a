#pragma once

// Shared pieces of the wall tests at corners that turn back nearly all the way: how far the
// wall's points lie from its path, and how far they should (sides 0 left, 1 right, 2 centre).

#include "base/Vec3.h"
#include "mesh/polys/Polys.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The largest distance in x and y from a point of ps to the poly-line path.
inline double WallFarthestFromPath(Polys const& ps, std::vector<Vec3<double>> const& path) {
    double far = 0.0;
    for (int k = 0; k < ps.m_pnts.Length(); ++k) {
        Vec3<double> const& q = ps.m_pnts.m_pnts[k].m_pos;
        double best = 1e300;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            Vec3<double> const a(path[i].x, path[i].y, 0);
            Vec3<double> const d = Vec3<double>(path[i + 1].x, path[i + 1].y, 0) - a;
            Vec3<double> const v = Vec3<double>(q.x, q.y, 0) - a;
            double const t = std::clamp(v.Dot(d) / d.Dot(d), 0.0, 1.0);
            best = std::min(best, (v - d * t).Length());
        }
        far = std::max(far, best);
    }
    return far;
}

// What WallFarthestFromPath should give for a wall w wide on side of a path that turns back
// once, shortOfBack (radians) short of a full reversal, to the left when leftTurn: split into
// square runs, no point lies farther than a face's offset; mitred, the face outside the turn
// has its mitre point offset / sin(shortOfBack / 2) out, and the one inside meets its
// neighbour back along the path, at its offset.
inline double WallSharpFarthest(int side, double w, bool leftTurn, double shortOfBack, bool split) {
    double const left = side == 0 ? w : side == 2 ? w / 2 : 0.0;
    double const right = side == 1 ? w : side == 2 ? w / 2 : 0.0;
    if (split) return std::max(left, right);
    double const outside = leftTurn ? right : left;
    double const inside = leftTurn ? left : right;
    return std::max(outside / std::sin(shortOfBack / 2), inside);
}
