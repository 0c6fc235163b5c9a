// The legacy joiner of offset pieces (chunks, inserted lines, trimming of crossing chunks,
// folding of shallow lines) and the chain entry points built on it.

#include "base/CSys.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Seg = BaseSegment<double>;
using NSeg = NurbsSegment<double>;
using OffsetSegLegacyJoinOSeg = OffsetSegLegacy<double>;
using OffsetSegLegacyJoinV3 = Vec3<double>;

// The tests' convention for side follows from the expected points: with a base running along +x,
// side 1 puts the offset at y = +dist (left of travel) and side 0 puts it at y = -dist (right of
// travel). The default tol is loose; tests that measure offset arcs pass 1e-6 instead.
NOffsetParam<double> Param(double dist, int side, double tol = 0.01) {
    NOffsetParam<double> p;
    p.dist = dist;
    p.tol = tol;
    p.side = e_CwAcw(side);
    return p;
}

// Evaluates the curve at its first parameter instead of reading stored points, so one helper
// serves plain lines, NURBS arcs and finished offset pieces through the base class.
OffsetSegLegacyJoinV3 Start(Seg const& s) {
    OffsetSegLegacyJoinV3 p;
    s.CalcPnt(p, s.StartT());
    return p;
}
// Counterpart of Start. Comparing End of one piece with Start of the next is how the tests below
// check that a chunk is gapless.
OffsetSegLegacyJoinV3 End(Seg const& s) {
    OffsetSegLegacyJoinV3 p;
    s.CalcPnt(p, s.EndT());
    return p;
}

// Compares axis by axis, so tol bounds each coordinate and not the distance. A tol of 0 demands
// equal coordinates, which the tests on copied segments use. The checks are non-fatal, so one bad
// point does not hide the others.
void ExpectNear(OffsetSegLegacyJoinV3 const& a, OffsetSegLegacyJoinV3 const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The polyline through the points as a chain of lines, ids 10, 11, ...
void Polyline(Container<Seg>& chain, std::vector<OffsetSegLegacyJoinV3> const& pts, bool closed) {
    // A closed polyline gets one line more than an open one, and the modulo below leads that line
    // back to the first point. Four points closed give 0-1, 1-2, 2-3, 3-0; three points open give
    // just 0-1 and 1-2.
    int const n = static_cast<int>(pts.size());
    int const m = closed ? n : n - 1;
    for (int j = 0; j < m; ++j) {
        auto* line = new LineSegment<double>(pts[j], pts[(j + 1) % n]);
        // The ids let a test tell which base line an output piece came from after the chain has
        // been offset and joined.
        line->m_id = 10 + j;
        // MoveItemToCont returns the item array to use from now on, so the result has to be stored
        // back in m_items. The cast gives the new line the container's element type.
        chain.m_items = MoveItemToCont(chain.m_items, chain.m_count, chain.m_capacity,
                                       static_cast<Seg*>(line), 4);
    }
}

// One line piece of the given base offset by param.
OffsetSegLegacyJoinOSeg* LinePiece(Seg const& base, NOffsetParam<double> const& param) {
    // The offsetting routine can only append to a chunk, so a temporary one receives the piece.
    // The piece refers to base by address, as the baseSegment checks show, so base has to outlive
    // it.
    OffsetSegLegacyJoinOSeg::Chunk pieces;
    OffsetSegLegacyJoinOSeg::OffsetLineSegCS(pieces, base, param, nullptr, 1);
    // EXPECT is used because the fatal ASSERT macros return without a value and so cannot stand in
    // a function that returns a pointer.
    EXPECT_EQ(pieces.Length(), 1);
    OffsetSegLegacyJoinOSeg* p = pieces[0];
    // Detaches the piece before the temporary chunk is destroyed: with the slot cleared and the
    // count at zero the chunk no longer holds it, and the caller can hand it to another chunk.
    pieces[0] = nullptr;
    pieces.m_count = 0;
    return p;
}

// Hands the piece over to the chunk by pointer. Tests that keep their own copy of the pointer can
// still compare it afterwards, because the joiner moves pieces between chunks instead of cloning
// them.
void Add(OffsetSegLegacyJoinOSeg::Chunk& c, OffsetSegLegacyJoinOSeg* p) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, p, 4);
}

} // namespace

// A segment that is closed in itself has no neighbour to be joined to. Even with both the trim and
// the closed flag set, the joiner has to pass it through without adding a closing line or cutting
// it.
TEST(OffsetSegLegacyJoin, SingleClosedPeriodicSegmentIsOneChunkUntouched) {
    DynamicArray<OffsetSegLegacyJoinV3> pts;
    for (OffsetSegLegacyJoinV3 const& q :
         {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(4, 0, 0),
          OffsetSegLegacyJoinV3(4, 4, 0), OffsetSegLegacyJoinV3(0, 4, 0)})
        pts.Add(q, 4);
    NSeg base(pts, nullptr, e_p3, true);
    // The test depends on the curve really being periodic, so this is checked before anything is
    // built on it.
    ASSERT_TRUE(base.m_closed);
    OffsetSegLegacyJoinOSeg::Chunk segs;
    auto* piece = new OffsetSegLegacyJoinOSeg(base);
    // Fills the piece with a copy of its base, which is marked as kind 1 and not as a computed
    // offset.
    piece->AllocBaseSegCS(nullptr);
    Add(segs, piece);
    // Taken before the call, so that the comparison afterwards shows whether the joiner changed
    // the piece's point count.
    int const count = piece->Count();
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, chunks, segs, true, nullptr, 1e-6);
    // The input list is drained: ownership of the pieces moves into the chunks, and the pointer
    // comparison below confirms it is the same object.
    EXPECT_EQ(segs.Length(), 0);
    ASSERT_EQ(chunks.Length(), 1);
    ASSERT_EQ(chunks[0]->Length(), 1);
    EXPECT_EQ((*chunks[0])[0], piece);
    EXPECT_EQ(piece->Count(), count);
    EXPECT_EQ(piece->legKind, 1);
}

// The second base rises by 1e-6 over a length of 5, so its direction differs by 2e-7 and its
// offset starts near (5 - 2e-7, 1). The first offset ends at (5, 1). That gap is far below the
// joining tolerance of 1e-3, so both pieces share a chunk with nothing inserted.
TEST(OffsetSegLegacyJoin, MeetingEndsJoinWithoutLines) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(5, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(5, 0, 0), OffsetSegLegacyJoinV3(10, 0.000001, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs, LinePiece(b1, Param(1, 1)));
    Add(segs, LinePiece(b2, Param(1, 1)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-3);
    ASSERT_EQ(chunks.Length(), 1);
    ASSERT_EQ(chunks[0]->Length(), 2);
    EXPECT_EQ((*chunks[0])[0]->baseSegment, &b1);
    EXPECT_EQ((*chunks[0])[1]->baseSegment, &b2);
}

TEST(OffsetSegLegacyJoin, ParallelEndsGetAConnector) {
    // Collinear bases with a gap: the offsets' tangents are parallel, their ends far apart.
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(4, 0, 0));
    // Starts 3 units after the first base ends. With parallel tangents there is no crossing point
    // to extend to, so the joiner has to bridge the gap from (4, 1) to (7, 1) directly.
    LineSegment<double> b2(OffsetSegLegacyJoinV3(7, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs, LinePiece(b1, Param(1, 1)));
    Add(segs, LinePiece(b2, Param(1, 1)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    ASSERT_EQ(c.Length(), 3);
    OffsetSegLegacyJoinOSeg const& k = *c[1];
    // Kind 4 marks the bridging line between parallel ends. It takes its base segment and offset
    // parameters from the piece before it, so later code can still trace it to a base.
    EXPECT_EQ(k.legKind, 4);
    EXPECT_EQ(k.baseSegment, &b1);
    EXPECT_EQ(k.offsetParam.dist, 1.0);
    ExpectNear(Start(k), OffsetSegLegacyJoinV3(4, 1, 0), 1e-12);
    ExpectNear(End(k), OffsetSegLegacyJoinV3(7, 1, 0), 1e-12);
    EXPECT_EQ(c[2]->baseSegment, &b2);
}

TEST(OffsetSegLegacyJoin, OutsideCornerIsExtendedToTheTangentsMeeting) {
    // An open L turning left, offset to the right (outside): the pieces are extended to meet.
    Container<Seg> chain;
    Polyline(chain,
             {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0),
              OffsetSegLegacyJoinV3(10, 10, 0)},
             false);
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    Container<NOffsetParam<double>> params;
    // One entry is needed per chain segment, in the same order. AddEmptyM appends an entry and
    // returns a reference to it, which is filled by the assignment.
    params.AddEmptyM(2) = Param(1, 0);
    params.AddEmptyM(2) = Param(1, 0);
    OffsetSegLegacyJoinOSeg::OffsetNSegToOSegCS(false, chunks, chain, params, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    // The kind 3 and kind 2 lines met their neighbours straight on and were folded in.
    ASSERT_EQ(c.Length(), 2);
    // Kind 0 is an ordinary offset piece. Seeing it on both sides shows that the folding stretched
    // the original pieces and did not leave an inserted line in their place.
    EXPECT_EQ(c[0]->legKind, 0);
    EXPECT_EQ(c[1]->legKind, 0);
    ExpectNear(Start(*c[0]), OffsetSegLegacyJoinV3(0, -1, 0), 1e-12);
    // The offsets lie on y = -1 and x = 11. The first would end at (10, -1) and the second start
    // at (11, 0); each is lengthened by 1 to reach (11, -1).
    ExpectNear(End(*c[0]), OffsetSegLegacyJoinV3(11, -1, 0), 1e-12);
    ExpectNear(Start(*c[1]), OffsetSegLegacyJoinV3(11, -1, 0), 1e-12);
    ExpectNear(End(*c[1]), OffsetSegLegacyJoinV3(11, 10, 0), 1e-12);
}

TEST(OffsetSegLegacyJoin, OutsideCornerOfLineAndArcIsFoldedIntoBoth) {
    // A line into an arc that turns away at a right angle, offset outside: the corner lines
    // run straight on from the line and straight back from the arc's start tangent, so both
    // are folded into their neighbours.
    LineSegment<double> line(OffsetSegLegacyJoinV3(-10, 0, 0), OffsetSegLegacyJoinV3(0, 0, 0));
    // The three points given to AllocArc are the start, the corner where the end tangents cross,
    // and the end. Here they describe a quarter circle of radius 5.
    NSeg arc;
    // Leaves (0, 0) straight up to the left: a quarter arc about (-5, 0).
    ASSERT_TRUE(arc.AllocArc(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(0, 5, 0),
                             OffsetSegLegacyJoinV3(-5, 5, 0), -1, -1, -1));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs, LinePiece(line, Param(1, 0)));
    // Appends to the list that already holds the line's offset, so the order of the two calls sets
    // the order in which the joiner sees the pieces.
    OffsetSegLegacyJoinOSeg::OffsetArcSegCS(segs, arc, Param(1, 0), nullptr, 4);
    ASSERT_EQ(segs.Length(), 2);
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    // Two pieces meeting at the tangents' crossing.
    ASSERT_EQ(c.Length(), 2);
    // The line's offset lies on y = -1 and ends at (0, -1); the arc's offset starts at (1, 0)
    // heading straight up. Following both tangents one unit gives (1, -1), where the two pieces
    // must touch.
    ExpectNear(End(*c[0]), OffsetSegLegacyJoinV3(1, -1, 0), 1e-9);
    ExpectNear(Start(*c[1]), OffsetSegLegacyJoinV3(1, -1, 0), 1e-9);
}

TEST(OffsetSegLegacyJoin, ClosedSquareOutwardIsOneClosedChunk) {
    Container<Seg> chain;
    Polyline(chain,
             {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0),
              OffsetSegLegacyJoinV3(10, 10, 0), OffsetSegLegacyJoinV3(0, 10, 0)},
             true);
    Container<Seg> out;
    // Anticlockwise square: the right side is the outside.
    OffsetSegLegacyJoinOSeg::OffsetLegacy(false, out, chain, Param(1, 0), true, nullptr, 1e-6);
    // Four pieces for four sides: the lines inserted at the corners, the closing one included,
    // have been absorbed by their neighbours.
    ASSERT_EQ(out.Length(), 4);
    // Entry j is where piece j starts, so piece j runs from corner j to corner j + 1, wrapping at
    // the end. The side length grows from 10 to 12, one unit at each end.
    OffsetSegLegacyJoinV3 const corners[] = {
        OffsetSegLegacyJoinV3(-1, -1, 0), OffsetSegLegacyJoinV3(11, -1, 0),
        OffsetSegLegacyJoinV3(11, 11, 0), OffsetSegLegacyJoinV3(-1, 11, 0)};
    for (int j = 0; j < 4; ++j) {
        ExpectNear(Start(*out[j]), corners[j], 1e-12);
        ExpectNear(End(*out[j]), corners[(j + 1) % 4], 1e-12);
        // The id of each base line is carried over to its offset, and the closing joint leaves the
        // first line's piece at the front.
        EXPECT_EQ(out[j]->m_id, 10 + j);
        // The output container holds base class pointers. The cast shows that the objects are
        // still offset pieces, whose baseSegment points at the caller's own chain segments and not
        // at copies.
        auto const* piece = dynamic_cast<OffsetSegLegacyJoinOSeg const*>(out[j]);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->baseSegment, chain[j]);
    }
}

TEST(OffsetSegLegacyJoin, ClosedSquareInwardIsTrimmedIntoOneChunk) {
    Container<Seg> chain;
    Polyline(chain,
             {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0),
              OffsetSegLegacyJoinV3(10, 10, 0), OffsetSegLegacyJoinV3(0, 10, 0)},
             true);
    Container<NOffsetParam<double>> params;
    // Side 1 is the inside of an anticlockwise square, so neighbouring offsets overlap at each
    // corner where the outward case leaves gaps.
    for (int j = 0; j < 4; ++j) params.AddEmptyM(4) = Param(1, 1);
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    // The trim flag is false here, yet the corners must still be cut: for a closed chain the
    // closed flag is enough to bring about the trimming.
    OffsetSegLegacyJoinOSeg::OffsetNSegToOSegCS(false, chunks, chain, params, true, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk& c = *chunks[0];
    ASSERT_EQ(c.Length(), 4);
    EXPECT_TRUE(OffsetSegLegacyJoinOSeg::IsClosedChunk(c, 1e-9));
    // Every piece runs between two corners of the inner square.
    for (int j = 0; j < 4; ++j) {
        OffsetSegLegacyJoinV3 const s = Start(*c[j]);
        OffsetSegLegacyJoinV3 const e = End(*c[j]);
        for (OffsetSegLegacyJoinV3 const& p : {s, e}) {
            // The chunk may begin at a different side than the chain did, so the test does not fix
            // which corner comes first. Each coordinate just has to be 1 or 9.
            EXPECT_NEAR(std::min(std::abs(p.x - 1), std::abs(p.x - 9)), 0.0, 1e-9);
            EXPECT_NEAR(std::min(std::abs(p.y - 1), std::abs(p.y - 9)), 0.0, 1e-9);
        }
        // A length of 8 rules out a piece collapsed onto one corner or running along a diagonal,
        // which the coordinate check alone would accept.
        EXPECT_NEAR(s.Dist(e), 8.0, 1e-9);
        ExpectNear(e, Start(*c[(j + 1) % 4]), 1e-9);
    }
}

TEST(OffsetSegLegacyJoin, InsideCornerWithEqualDistancesSplitsOrIsTrimmed) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0), OffsetSegLegacyJoinV3(10, 10, 0));
    // The same corner is joined both ways. The offsets are (0, 1) to (10, 1) and (9, 0) to (9,
    // 10), which cross at (9, 1). The pieces are rebuilt in each pass because the joiner takes
    // them over and may cut them.
    for (bool trim : {false, true}) {
        OffsetSegLegacyJoinOSeg::Chunk segs;
        Add(segs, LinePiece(b1, Param(1, 1)));
        Add(segs, LinePiece(b2, Param(1, 1)));
        Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
        OffsetSegLegacyJoinOSeg::ConnectOSeg(trim, chunks, segs, false, nullptr, 1e-6);
        // Without trimming the overlap only splits the chain: both pieces keep their full length
        // and land in separate chunks, ending at (10, 1) and starting at (9, 0).
        if (!trim) {
            ASSERT_EQ(chunks.Length(), 2);
            ExpectNear(End(*(*chunks[0])[0]), OffsetSegLegacyJoinV3(10, 1, 0), 1e-12);
            ExpectNear(Start(*(*chunks[1])[0]), OffsetSegLegacyJoinV3(9, 0, 0), 1e-12);
            continue;
        }
        ASSERT_EQ(chunks.Length(), 1);
        OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
        ASSERT_EQ(c.Length(), 2);
        ExpectNear(Start(*c[0]), OffsetSegLegacyJoinV3(0, 1, 0), 1e-9);
        // With trimming each piece loses the part beyond the crossing, and the two chunks become
        // one.
        ExpectNear(End(*c[0]), OffsetSegLegacyJoinV3(9, 1, 0), 1e-9);
        ExpectNear(Start(*c[1]), OffsetSegLegacyJoinV3(9, 1, 0), 1e-9);
        ExpectNear(End(*c[1]), OffsetSegLegacyJoinV3(9, 10, 0), 1e-9);
    }
}

TEST(OffsetSegLegacyJoin, InsideCornerWithLargerNextDistanceStartsAChunkWithALine) {
    // The next offset starts beyond the first one's offset line: a kind 2 line from where the
    // backward ray from its start meets the first offset, folded into the next piece.
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    // The second base climbs at slope 2 instead of turning by a right angle, so that the ray
    // running back from its offset's start actually meets the line y = 1.
    OffsetSegLegacyJoinV3 const dir = OffsetSegLegacyJoinV3(1, 2, 0) * (1.0 / std::sqrt(5.0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0),
                           OffsetSegLegacyJoinV3(10, 0, 0) + dir * 10);
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs, LinePiece(b1, Param(1, 1)));
    Add(segs, LinePiece(b2, Param(4, 1)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 2);
    // A single piece means that the inserted line, which runs in the same direction as the next
    // offset, was absorbed by it and shows up only as an earlier start.
    ASSERT_EQ(chunks[1]->Length(), 1);
    OffsetSegLegacyJoinOSeg const& n = *(*chunks[1])[0];
    OffsetSegLegacyJoinV3 const left(-dir.y, dir.x, 0);
    // Start of the second offset before joining, about (6.422, 1.789). Going back t = 0.789 /
    // 0.894, about 0.882, along dir leads to about (6.028, 1), which lies on the first offset.
    OffsetSegLegacyJoinV3 const b = OffsetSegLegacyJoinV3(10, 0, 0) + left * 4;
    // Back along the direction from b to the line y = 1.
    double const t = (b.y - 1) / dir.y;
    ExpectNear(Start(n), b - dir * t, 1e-9);
    ExpectNear(End(n), OffsetSegLegacyJoinV3(10, 0, 0) + dir * 10 + left * 4, 1e-9);
}

TEST(OffsetSegLegacyJoin, InsideCornerWithSmallerNextDistanceGetsALineToTheCorner) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0), OffsetSegLegacyJoinV3(10, 10, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    // The distances are 2 and then 1, so the first offset ends at (10, 2), already past the second
    // one on x = 9. Going on along +x cannot reach it.
    Add(segs, LinePiece(b1, Param(2, 1)));
    Add(segs, LinePiece(b2, Param(1, 1)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 2);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    // The ray along the first offset misses the second: the line runs to the base corner.
    ASSERT_EQ(c.Length(), 2);
    // Kind 3 is the line that leaves the end of a piece at a corner. It closes the first chunk and
    // belongs to the first base, while the second offset begins a chunk of its own.
    EXPECT_EQ(c[1]->legKind, 3);
    EXPECT_EQ(c[1]->baseSegment, &b1);
    ExpectNear(Start(*c[1]), OffsetSegLegacyJoinV3(10, 2, 0), 1e-12);
    ExpectNear(End(*c[1]), OffsetSegLegacyJoinV3(10, 0, 0), 1e-12);
}

TEST(OffsetSegLegacyJoin, ConflictingSidesStartNewChunks) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0), OffsetSegLegacyJoinV3(20, 0, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs, LinePiece(b1, Param(1, 1)));
    // The bases continue each other, but one offset lies at y = 1 and the other at y = -1. The
    // pieces neither meet nor cross, so even with trimming and closing asked for they stay in two
    // chunks of one piece each.
    Add(segs, LinePiece(b2, Param(1, 0)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, chunks, segs, true, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 2);
    EXPECT_EQ(chunks[0]->Length(), 1);
    EXPECT_EQ(chunks[1]->Length(), 1);
}

TEST(OffsetSegLegacyJoin, ZeroDistanceCopiesEverySegment) {
    Container<Seg> chain;
    Polyline(chain,
             {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(3, 0, 0),
              OffsetSegLegacyJoinV3(3, 2, 0)},
             false);
    // A parameter list with a null entry and one of distance 0.
    Container<NOffsetParam<double>> params;
    // Makes room for entry 0 but leaves it null; the call below then appends entry 1. A null entry
    // has the same effect as distance 0: the segment is copied.
    params.ReAllocNull(1);
    params.AddEmptyM(2) = Param(0, 1);
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::OffsetNSegToOSegCS(true, chunks, chain, params, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    ASSERT_EQ(c.Length(), 2);
    for (int j = 0; j < 2; ++j) {
        // Both pieces are copies, kind 1, and their end points must equal the base's with no
        // tolerance at all.
        EXPECT_EQ(c[j]->legKind, 1);
        ExpectNear(Start(*c[j]), Start(*chain[j]), 0);
        ExpectNear(End(*c[j]), End(*chain[j]), 0);
    }

    // The same case through the entry point that takes one parameter for the whole chain. The
    // copies keep the ids of their base lines.
    Container<Seg> out;
    OffsetSegLegacyJoinOSeg::OffsetLegacy(false, out, chain, Param(0, 1), false, nullptr, 1e-6);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0]->m_id, 10);
    EXPECT_EQ(out[1]->m_id, 11);
}

TEST(OffsetSegLegacyJoin, OffsetLegacyReturnsOnlyTheFirstChunkInWorld) {
    // An inside corner with equal distances and no trimming falls into two chunks.
    Container<Seg> chain;
    Polyline(chain,
             {OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0),
              OffsetSegLegacyJoinV3(10, 10, 0)},
             false);
    double const a = 0.4;
    // A frame turned by 0.4 radians with its origin at (5, 5). Because it differs from world in
    // both rotation and position, a missing conversion in either direction would shift the
    // expected points.
    CSys<double> const cs(OffsetSegLegacyJoinV3(std::cos(a), std::sin(a), 0),
                          OffsetSegLegacyJoinV3(-std::sin(a), std::cos(a), 0),
                          OffsetSegLegacyJoinV3(0, 0, 1), OffsetSegLegacyJoinV3(5, 5, 0));
    Container<Seg> out;
    OffsetSegLegacyJoinOSeg::OffsetLegacy(false, out, chain, Param(1, 1), false, &cs, 1e-6);
    // The second line's offset, id 11, sits in the second chunk and is not returned. A caller that
    // needs the whole result has to use the chunk interface.
    ASSERT_EQ(out.Length(), 1);
    EXPECT_EQ(out[0]->m_id, 10);
    // Back in world coordinates: the bottom line moved up by 1.
    ExpectNear(Start(*out[0]), OffsetSegLegacyJoinV3(0, 1, 0), 1e-9);
    ExpectNear(End(*out[0]), OffsetSegLegacyJoinV3(10, 1, 0), 1e-9);
}

TEST(OffsetSegLegacyJoin, EmptyInputWorksOnExistingChunks) {
    // Two crossing chunks already there: with the trim flag they are cut and joined.
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0), OffsetSegLegacyJoinV3(10, 10, 0));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    // The chunks are created on the heap because the container takes them over, and the joiner may
    // remove one of them when it merges the two.
    auto* c0 = new OffsetSegLegacyJoinOSeg::Chunk();
    auto* c1 = new OffsetSegLegacyJoinOSeg::Chunk();
    Add(*c0, LinePiece(b1, Param(1, 1)));
    Add(*c1, LinePiece(b2, Param(1, 1)));
    chunks.m_items = MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c0, 2);
    chunks.m_items = MoveItemToCont(chunks.m_items, chunks.m_count, chunks.m_capacity, c1, 2);
    OffsetSegLegacyJoinOSeg::Chunk none;
    // The list of new pieces is empty, so nothing is appended and only the trimming stage has work
    // to do, on chunks 0 and 1, which cross at (9, 1).
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, chunks, none, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    ASSERT_EQ(chunks[0]->Length(), 2);
    ExpectNear(End(*(*chunks[0])[0]), OffsetSegLegacyJoinV3(9, 1, 0), 1e-9);
    // Nothing at all: nothing happens.
    Container<OffsetSegLegacyJoinOSeg::Chunk> empty;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, empty, none, true, nullptr, 1e-6);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(OffsetSegLegacyJoin, IsClosedChunkUsesAStrictTolerance) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    // Ends at (0, 0.5) while the chunk starts at (0, 0), so the ends differ by 0.5 in y alone.
    // That value is exact in binary, which lets the test hit the limit itself.
    LineSegment<double> b2(OffsetSegLegacyJoinV3(10, 0, 0), OffsetSegLegacyJoinV3(0, 0.5, 0));
    OffsetSegLegacyJoinOSeg::Chunk c;
    auto* p1 = new OffsetSegLegacyJoinOSeg(b1);
    p1->AllocBaseSegCS(nullptr);
    auto* p2 = new OffsetSegLegacyJoinOSeg(b2);
    p2->AllocBaseSegCS(nullptr);
    Add(c, p1);
    Add(c, p2);
    EXPECT_FALSE(OffsetSegLegacyJoinOSeg::IsClosedChunk(c, 0.5)); // exactly tol apart on one axis
    EXPECT_TRUE(OffsetSegLegacyJoinOSeg::IsClosedChunk(c, 0.5000001));
    OffsetSegLegacyJoinOSeg::Chunk empty;
    // A chunk with no pieces has no ends to compare and counts as open.
    EXPECT_FALSE(OffsetSegLegacyJoinOSeg::IsClosedChunk(empty, 1.0));
}

TEST(OffsetSegLegacyJoin, EmptyPiecesAreDropped) {
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    // Constructed with parameters but given no geometry, as opposed to the pieces LinePiece
    // returns. It must not end up at the front of a chunk.
    Add(segs, new OffsetSegLegacyJoinOSeg(b1, Param(1, 1))); // never filled
    Add(segs, LinePiece(b1, Param(1, 1)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, chunks, segs, true, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    // Only a lower bound, because the closed flag may lead to a line being added between the far
    // ends (10, 1) and (0, 1). The first piece must be the filled offset, kind 0.
    ASSERT_GE(chunks[0]->Length(), 1);
    EXPECT_EQ((*chunks[0])[0]->legKind, 0);
}

namespace {

// A piece over base filled by hand with the straight segment p -> q.
OffsetSegLegacyJoinOSeg* HandLine(Seg const& base, NOffsetParam<double> const& param,
                                  OffsetSegLegacyJoinV3 const& p, OffsetSegLegacyJoinV3 const& q) {
    // The end points are set independently of base and param, so a test can build joints that real
    // offsetting would hardly produce. The base still matters, since the joiner reads its points
    // at corners.
    auto* s = new OffsetSegLegacyJoinOSeg(base, param);
    s->AllocOffsetSegLineCS(p, q);
    return s;
}

} // namespace

TEST(OffsetSegLegacyJoin, WrapStepMovesTheFirstChunkBehindTheLast) {
    // The first joint overlaps (new chunk), the others meet, the closing joint meets too: the
    // first chunk goes behind the last, and the closed flag trims the overlap.
    LineSegment<double> base(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(1, 0, 0));
    NOffsetParam<double> const prm = Param(1, 1);
    OffsetSegLegacyJoinOSeg::Chunk segs;
    // The pointers are kept so that the final order can be checked by identity. s0 and s1 cross at
    // (9, 1), s1 ends where s2 starts at (9, 10), and s2 ends where s0 starts at (0, 1).
    OffsetSegLegacyJoinOSeg* s0 =
        HandLine(base, prm, OffsetSegLegacyJoinV3(0, 1, 0), OffsetSegLegacyJoinV3(10, 1, 0));
    OffsetSegLegacyJoinOSeg* s1 =
        HandLine(base, prm, OffsetSegLegacyJoinV3(9, 0, 0), OffsetSegLegacyJoinV3(9, 10, 0));
    OffsetSegLegacyJoinOSeg* s2 =
        HandLine(base, prm, OffsetSegLegacyJoinV3(9, 10, 0), OffsetSegLegacyJoinV3(0, 1, 0));
    Add(segs, s0);
    Add(segs, s1);
    Add(segs, s2);
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, true, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk& c = *chunks[0];
    ASSERT_EQ(c.Length(), 3);
    // s0 was alone in the first chunk and s1, s2 formed the second. Joining s2 to s0 across the
    // wrap gives s1, s2, s0, which leaves the overlap between s0 and s1 at the chunk's two ends.
    EXPECT_EQ(c[0], s1);
    EXPECT_EQ(c[1], s2);
    EXPECT_EQ(c[2], s0);
    // The cut is made in the pieces themselves: s1 loses its part below y = 1 and s0 its part
    // right of x = 9, so the loop closes at (9, 1).
    ExpectNear(Start(*s1), OffsetSegLegacyJoinV3(9, 1, 0), 1e-9);
    ExpectNear(End(*s0), OffsetSegLegacyJoinV3(9, 1, 0), 1e-9);
    EXPECT_TRUE(OffsetSegLegacyJoinOSeg::IsClosedChunk(c, 1e-9));
}

TEST(OffsetSegLegacyJoin, GapBehindTheFirstEndUsesTheEdgeToItsBase) {
    // The tangent lines meet behind a: the second ray is cut with the edge from a to the first
    // piece's base point instead.
    LineSegment<double> baseL(OffsetSegLegacyJoinV3(20, -2, 0),
                              OffsetSegLegacyJoinV3(0, -2, 0)); // ends at (0, -2)
    // Only the next piece's base; its offset is placed by hand on x = 5 starting at (5, 3), so its
    // backward ray runs straight down and crosses y = 0 at (5, 0), behind the first piece's end at
    // (10, 0).
    LineSegment<double> baseN(OffsetSegLegacyJoinV3(5, 0, 0), OffsetSegLegacyJoinV3(5, 10, 0));
    NOffsetParam<double> const prm = Param(1, 0);
    OffsetSegLegacyJoinOSeg::Chunk segs;
    Add(segs,
        HandLine(baseL, prm, OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0)));
    Add(segs,
        HandLine(baseN, prm, OffsetSegLegacyJoinV3(5, 3, 0), OffsetSegLegacyJoinV3(5, 10, 0)));
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(false, chunks, segs, false, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
    // The kind 3 line turns back sharply and stays; the kind 2 line runs on into the next
    // piece and is folded into it.
    ASSERT_EQ(c.Length(), 3);
    EXPECT_EQ(c[1]->legKind, 3);
    EXPECT_EQ(c[1]->baseSegment, &baseL);
    ExpectNear(Start(*c[1]), OffsetSegLegacyJoinV3(10, 0, 0), 1e-12);
    // The edge from (10, 0) to the base point (0, -2) falls by 1 in y for every 5 in x, so the ray
    // on x = 5 meets it at (5, -1).
    ExpectNear(End(*c[1]), OffsetSegLegacyJoinV3(5, -1, 0), 1e-12);
    // The next piece started at (5, 3) and now begins 4 units lower, having absorbed the kind 2
    // line.
    ExpectNear(Start(*c[2]), OffsetSegLegacyJoinV3(5, -1, 0), 1e-12);
    ExpectNear(End(*c[2]), OffsetSegLegacyJoinV3(5, 10, 0), 1e-12);
}

TEST(OffsetSegLegacyJoin, CopiesJoinWithoutChange) {
    // Two copies (kind 1) join as they are even when their ends are far apart.
    LineSegment<double> b1(OffsetSegLegacyJoinV3(0, 0, 0), OffsetSegLegacyJoinV3(4, 0, 0));
    // Starts about 3.6 away from the end of the first base. An offset pair with such a gap would
    // get inserted lines; copies are placed next to each other, and even the closed flag adds
    // none.
    LineSegment<double> b2(OffsetSegLegacyJoinV3(6, 3, 0), OffsetSegLegacyJoinV3(9, 8, 0));
    OffsetSegLegacyJoinOSeg::Chunk segs;
    for (Seg const* b : {static_cast<Seg const*>(&b1), static_cast<Seg const*>(&b2)}) {
        auto* p = new OffsetSegLegacyJoinOSeg(*b);
        p->AllocBaseSegCS(nullptr);
        Add(segs, p);
    }
    Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
    OffsetSegLegacyJoinOSeg::ConnectOSeg(true, chunks, segs, true, nullptr, 1e-6);
    ASSERT_EQ(chunks.Length(), 1);
    ASSERT_EQ(chunks[0]->Length(), 2);
    ExpectNear(End(*(*chunks[0])[0]), OffsetSegLegacyJoinV3(4, 0, 0), 0);
    ExpectNear(Start(*(*chunks[0])[1]), OffsetSegLegacyJoinV3(6, 3, 0), 0);
}

namespace {

// The anticlockwise 10 x 10 square with corners rounded to radius 2: line, arc, line, arc...
// The arcs' centres are returned in centres.
void RoundedSquare(Container<Seg>& chain, std::vector<OffsetSegLegacyJoinV3>& centres) {
    // Appends by pointer, so the chain takes over each segment and the calls below fix the order.
    auto add = [&chain](Seg* s) {
        chain.m_items = MoveItemToCont(chain.m_items, chain.m_count, chain.m_capacity, s, 8);
    };
    // Takes the start, the tangent corner, the end and the known centre. For the first arc these
    // are (8, 0), (10, 0), (10, 2) and (8, 2). The centre is only recorded for later checks, not
    // used to build the arc.
    auto arc = [&](OffsetSegLegacyJoinV3 const& s, OffsetSegLegacyJoinV3 const& c,
                   OffsetSegLegacyJoinV3 const& e, OffsetSegLegacyJoinV3 const& centre) {
        auto* a = new NSeg();
        EXPECT_TRUE(a->AllocArc(s, c, e, -1, -1, -1));
        add(a);
        centres.push_back(centre);
    };
    // Starting with a line puts lines at even and arcs at odd positions; the test of the arcs'
    // radii relies on this. centres[i] belongs to chain segment 2 * i + 1.
    add(new LineSegment<double>(OffsetSegLegacyJoinV3(2, 0, 0), OffsetSegLegacyJoinV3(8, 0, 0)));
    arc(OffsetSegLegacyJoinV3(8, 0, 0), OffsetSegLegacyJoinV3(10, 0, 0),
        OffsetSegLegacyJoinV3(10, 2, 0), OffsetSegLegacyJoinV3(8, 2, 0));
    add(new LineSegment<double>(OffsetSegLegacyJoinV3(10, 2, 0), OffsetSegLegacyJoinV3(10, 8, 0)));
    arc(OffsetSegLegacyJoinV3(10, 8, 0), OffsetSegLegacyJoinV3(10, 10, 0),
        OffsetSegLegacyJoinV3(8, 10, 0), OffsetSegLegacyJoinV3(8, 8, 0));
    add(new LineSegment<double>(OffsetSegLegacyJoinV3(8, 10, 0), OffsetSegLegacyJoinV3(2, 10, 0)));
    arc(OffsetSegLegacyJoinV3(2, 10, 0), OffsetSegLegacyJoinV3(0, 10, 0),
        OffsetSegLegacyJoinV3(0, 8, 0), OffsetSegLegacyJoinV3(2, 8, 0));
    add(new LineSegment<double>(OffsetSegLegacyJoinV3(0, 8, 0), OffsetSegLegacyJoinV3(0, 2, 0)));
    arc(OffsetSegLegacyJoinV3(0, 2, 0), OffsetSegLegacyJoinV3(0, 0, 0),
        OffsetSegLegacyJoinV3(2, 0, 0), OffsetSegLegacyJoinV3(2, 2, 0));
}

} // namespace

TEST(OffsetSegLegacyJoin, RoundedSquareArcsKeepTheirCentres) {
    Container<Seg> chain;
    std::vector<OffsetSegLegacyJoinV3> centres;
    RoundedSquare(chain, centres);
    // The radius is what the offset arc should have: 2 + dist on side 0 and 2 - dist on side 1. A
    // negative distance acts like the other side, so -0.5 on side 0 gives 1.5.
    struct Case {
        double dist;
        int side;
        double radius;
    };
    // Right of anticlockwise travel is outside.
    Case const cases[] = {{1, 0, 3}, {1, 1, 1}, {-0.5, 0, 1.5}, {0.5, 0, 2.5}};
    for (Case const& k : cases) {
        Container<Seg> out;
        OffsetSegLegacyJoinOSeg::OffsetLegacy(false, out, chain, Param(k.dist, k.side, 1e-6), true,
                                              nullptr, 1e-6);
        // Lines and arcs touch tangentially, so their offsets meet end to end and nothing is
        // inserted, trimmed or lost: eight segments in, eight out.
        ASSERT_EQ(out.Length(), 8) << k.dist << " " << k.side;
        for (int j = 0; j < 8; ++j) {
            OffsetSegLegacyJoinV3 const e = End(*out[j]);
            ExpectNear(e, Start(*out[(j + 1) % 8]), 1e-9);
            // The joints are checked for every piece, the radius just for the arcs at odd
            // positions; j / 2 then turns 1, 3, 5, 7 into centre 0, 1, 2, 3.
            if (j % 2 == 0) continue;
            OffsetSegLegacyJoinV3 const& c = centres[j / 2];
            for (int s = 0; s <= 10; ++s) {
                // Eleven samples including both ends. The radius has to hold to 1e-9 although the
                // offset tolerance is 1e-6, so an arc merely approximated within that tolerance
                // could fail.
                double const t = out[j]->StartT() + (out[j]->EndT() - out[j]->StartT()) * s / 10;
                OffsetSegLegacyJoinV3 p;
                out[j]->CalcPnt(p, t);
                EXPECT_NEAR(p.Dist(c), k.radius, 1e-9);
            }
        }
    }
}

TEST(OffsetSegLegacyJoin, RoundedSquareInwardPastItsArcsBecomesASquare) {
    // Inward by more than the corner radius: the arcs give nothing, the lines overlap at every
    // corner and the closed flag trims them into one square.
    Container<Seg> chain;
    std::vector<OffsetSegLegacyJoinV3> centres;
    RoundedSquare(chain, centres);
    Container<Seg> out;
    OffsetSegLegacyJoinOSeg::OffsetLegacy(false, out, chain, Param(3, 1, 1e-6), true, nullptr,
                                          1e-6);
    // Only the four lines remain. The bottom one, for example, is offset to y = 3 from x = 2 to x
    // = 8 and is cut at 3 and 7 by its neighbours, which leaves a length of 4.
    ASSERT_EQ(out.Length(), 4);
    for (int j = 0; j < 4; ++j) {
        OffsetSegLegacyJoinV3 const s = Start(*out[j]);
        OffsetSegLegacyJoinV3 const e = End(*out[j]);
        EXPECT_NEAR(s.Dist(e), 4.0, 1e-9);
        ExpectNear(e, Start(*out[(j + 1) % 4]), 1e-9);
        for (OffsetSegLegacyJoinV3 const& p : {s, e}) {
            EXPECT_NEAR(std::min(std::abs(p.x - 3), std::abs(p.x - 7)), 0.0, 1e-9);
            EXPECT_NEAR(std::min(std::abs(p.y - 3), std::abs(p.y - 7)), 0.0, 1e-9);
        }
    }
}

TEST(OffsetSegLegacyJoin, LongZigzagIsTrimmedAtEveryCornerOnBothSides) {
    // Each inside corner of the zigzag leaves its two offsets in chunks of their own; the
    // trimming must find every crossing among thousands of pieces and join them all again.
    int const n = 1500;
    // Small against the line length of about 1.118, so that each offset keeps a usable middle part
    // after being cut at its corners.
    double const d = 0.065;
    std::vector<OffsetSegLegacyJoinV3> pts;
    // The y value alternates between 0 and 0.5, so the turns alternate as well. Whichever side is
    // offset, about half the corners are inside ones that need trimming and the others outside
    // ones that need extending.
    for (int i = 0; i <= n; ++i) pts.emplace_back(i, (i % 2) * 0.5, 0);
    Container<Seg> chain;
    Polyline(chain, pts, false);
    for (int side : {0, 1}) {
        Container<NOffsetParam<double>> params;
        for (int j = 0; j < n; ++j) params.AddEmptyM(n) = Param(d, side);
        Container<OffsetSegLegacyJoinOSeg::Chunk> chunks;
        OffsetSegLegacyJoinOSeg::OffsetNSegToOSegCS(true, chunks, chain, params, false, nullptr,
                                                    1e-6);
        // A single missed crossing would leave the chain in two or more chunks.
        ASSERT_EQ(chunks.Length(), 1) << "side " << side;
        OffsetSegLegacyJoinOSeg::Chunk const& c = *chunks[0];
        // Only a lower bound: every base line must keep a piece, while lines inserted at corners
        // are allowed to remain.
        ASSERT_GE(c.Length(), n);
        // Distance of p from the zigzag, over the base lines near its x.
        auto gap = [&](OffsetSegLegacyJoinV3 const& p) {
            double best = 1e300;
            int const i0 = std::max(0, static_cast<int>(std::floor(p.x)) - 2);
            for (int i = i0; i < std::min(n, i0 + 5); ++i) {
                OffsetSegLegacyJoinV3 const a = pts[i];
                OffsetSegLegacyJoinV3 const b = pts[i + 1];
                // Projects p onto the line and limits t to 0..1, so that beyond an end the
                // distance is taken to the end point. The divisor is the squared length, 1.25
                // here, and so not zero.
                double const t =
                    std::clamp(((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) /
                                   ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)),
                               0.0, 1.0);
                best = std::min(
                    best, std::hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y)));
            }
            return best;
        };
        // Violations are counted and reported once per side, which avoids a separate failure
        // message for each of thousands of points.
        int nearer = 0;
        for (int k = 0; k < c.Length(); ++k) {
            // Consecutive pieces have to touch along the whole chunk. The chain is open, so the
            // last piece has no successor to compare with.
            if (k + 1 < c.Length()) ExpectNear(End(*c[k]), Start(*c[k + 1]), 1e-9);
            // An untrimmed piece would be given away by its ends, which come closer than d to the
            // neighbouring base line at an inside corner. The 1e-9 allows for rounding at ends
            // that lie at exactly d.
            for (OffsetSegLegacyJoinV3 const& p : {Start(*c[k]), End(*c[k])})
                if (gap(p) < d - 1e-9) ++nearer;
        }
        // No piece reaches back over an inside corner: every end keeps the distance.
        EXPECT_EQ(nearer, 0) << "side " << side;
        // The chunk must still cover the zigzag from end to end. Offsetting moves the outer ends
        // sideways by about 0.065 * 0.447 = 0.029 in x, which the tolerance of 0.1 admits, while a
        // lost first or last piece would miss by about 1.
        EXPECT_NEAR(Start(*c[0]).x, 0.0, 0.1);
        EXPECT_NEAR(End(*c[c.Length() - 1]).x, n, 0.1);
    }
}
