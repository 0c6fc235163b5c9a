// The curve-set offset (Curs::OffsetCurs, behind walls, floors and primitives) on the hard
// polygons of tests/data/offset_corpus.txt, each run as stored, turned, moved and started at
// another vertex: the expected number of closed curves, none left open, the exact area of the
// mitered offset, and no curve crossing itself or another.

#include "CursOffsetCorpus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace offset_corpus;

std::vector<Case> const& CursCorpus() {
    static std::vector<Case> const cases =
        Read(std::string(VEMRO_TEST_DATA_DIR) + "/offset_corpus.txt");
    return cases;
}

// Above this many points a case runs as stored only (the 94 000-point zig-zag and the
// 100 000-point star take seconds each in the sanitised build; the engine's corpus test runs
// them turned, moved and started elsewhere).
constexpr size_t c_bigCase = 20000;

} // namespace

TEST(CursOffsetCorpus, OffsetCursGivesTheMiteredOffsetOfEveryCase) {
    ASSERT_GE(CursCorpus().size(), 8u);
    for (Case const& c : CursCorpus()) {
        double const source = std::abs(Area(c.pts));
        for (Expected const& e : c.offsets) {
            std::vector<Placement> const all = Placements();
            for (size_t k = 0; k < all.size(); ++k) {
                if (c.pts.size() > c_bigCase && k != 0) continue;
                Placement const& pl = all[k];
                SCOPED_TRACE(c.name + " by " + std::to_string(e.dist) + ", " + pl.name);
                CursResult const r = RunCursOffset(Place(c.pts, pl), e.dist);
                EXPECT_EQ(r.open, 0);
                EXPECT_EQ(r.closed, e.loops);
                EXPECT_NEAR(r.area, e.area, 1e-6 * e.area + 1e-10 * source);
                EXPECT_EQ(CountCrossings(r.rings), 0);
            }
        }
    }
}
