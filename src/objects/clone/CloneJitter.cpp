/*
 * Draws the random shift, turn and size change of one copy; the frame and the size are drawn by
 * separate calls, so their order fixes which random number goes where.
 */
#include "objects/clone/CloneJitter.h"

#include "objects/clone/BRand.h"

#include <cmath>

bool CloneJitterOn(CloneRandOpt const* rand) {
    return rand != nullptr && rand->Enabled() != 0;
}

void CloneJitterFrame(CloneRandOpt const& rand, CSys<double>& f) {
    Vec3<double> const pos = rand.Pos();
    // All three draws are made, whatever the ranges, so that the sequence per copy is fixed.
    double const ux = BRand<double>::Unit();
    double const uy = BRand<double>::Unit();
    double const uz = BRand<double>::Unit();
    double const tx = (2.0 * ux - 1.0) * pos.x;
    if (tx != 0.0) f.origin += f.i * tx;
    double const ty = (2.0 * uy - 1.0) * pos.y;
    if (ty != 0.0) f.origin += f.j * ty;
    double const tz = (2.0 * uz - 1.0) * pos.z;
    if (tz != 0.0) f.origin += f.k * tz;

    double const rot = rand.Rot();
    if (rot == 0.0) return;
    double const a = (2.0 * BRand<double>::Unit() - 1.0) * rot;
    double const c = std::cos(a);
    double const s = std::sin(a);
    // Both old axes are kept because the new j still needs the old i.
    Vec3<double> const i = f.i;
    Vec3<double> const j = f.j;
    f.i = i * c + j * s;
    f.j = j * c - i * s;
}

double CloneJitterScale(CloneRandOpt const& rand) {
    double const s = rand.Scale();
    // With Scale 0.2 a draw of 0.25 gives 0.1 + 1 - 0.2 = 0.9.
    return 2.0 * s * BRand<double>::Unit() + 1.0 - s;
}
