// The stored records of the three segment kinds: exact bytes, round trips through the owner's
// reading sequence, and damaged records (every truncation, corrupted counts, flipped bytes).

#include "SegRef.h"
#include "base/MemBlock.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

template <class T>
class SegRecordT : public ::testing::Test {};
TYPED_TEST_SUITE(SegRecordT, RealTypes);

namespace {

using Bytes = std::vector<unsigned char>;

// Small blocks, so that values cross block boundaries.
constexpr unsigned long long c_block = 5;

template <class V>
Bytes Raw(V const& v) {
    Bytes b(sizeof(V));
    std::memcpy(b.data(), &v, sizeof(V));
    return b;
}

void Put(Bytes& to, Bytes const& b) {
    to.insert(to.end(), b.begin(), b.end());
}

template <class S>
Bytes ExportBytes(S const& seg) {
    MemBlock stream(c_block);
    MemBlockW w(stream);
    EXPECT_TRUE(seg.Export(w));
    Bytes b(stream.DataSize());
    MemBlockR r(stream);
    if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
    return b;
}

// Imports bytes into seg; the result, and how many bytes the import consumed.
template <class S>
bool ImportBytes(S& seg, Bytes const& bytes, unsigned long long* used = nullptr) {
    MemBlock stream(c_block);
    MemBlockW w(stream);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    bool const ok = seg.Import(r, 1.0);
    if (used != nullptr) *used = r.GetPos();
    return ok;
}

template <class T>
struct Store {
    Points<T> pts;
    Store() {
        for (int i = 0; i < 12; ++i) pts.AddPoint(Vec3<T>(T(i), T(i * i % 7), T(i % 3) - T(1)), 16);
    }
};

// What the reader of a curve does with one segment: a new empty segment of the code, its
// record, then positions, box and closed flag from the store.
template <class T>
std::unique_ptr<BaseSegment<T>> ReadSeg(e_SegType code, Bytes const& bytes,
                                        Points<T> const& store) {
    std::unique_ptr<BaseSegment<T>> s(BaseSegment<T>::CreateEmptySeg(code));
    if (s == nullptr || !ImportBytes(*s, bytes)) return nullptr;
    s->RefreshP(store);
    s->RefreshBox();
    s->RefreshClosed();
    return s;
}

// Segments bound to stored points, as a model holds them.
template <class T>
std::unique_ptr<BaseSegment<T>> Bound(BaseSegment<T>* s, Points<T> const& store) {
    std::unique_ptr<BaseSegment<T>> seg(s);
    for (int i = 0; i < seg->Count(); ++i) {
        int const idx = (i * 5 + 1) % store.Length();
        seg->PM(i).m_pnt = idx;
        seg->PM(i).m_uv = Interval{i, i % 2};
    }
    // A closed segment's overlap points repeat the stored points of the first ones.
    seg->RefreshOverlapP();
    seg->RefreshP(store);
    seg->RefreshBox();
    seg->m_id = 41;
    seg->m_flags = f_SegTanExt;
    return seg;
}

template <class T>
std::vector<std::unique_ptr<BaseSegment<T>>> Samples(Points<T> const& store) {
    std::vector<std::unique_ptr<BaseSegment<T>>> v;
    v.push_back(Bound<T>(new LineSegment<T>(Vec3<T>(0, 0, 0), Vec3<T>(1, 1, 1)), store));
    for (CurveCase const& c : CurveCases()) {
        auto pw = MakePw<T>(c.Pw());
        auto knot = MakeKnot<T>(c.u, c.p);
        v.push_back(Bound<T>(new BSplineSegment<T>(pw, knot, -1, e_SegIdTag), store));
        v.push_back(Bound<T>(new NurbsSegment<T>(pw, knot, -1, e_SegIdTag), store));
    }
    // An empty curved segment of each kind.
    v.push_back(std::unique_ptr<BaseSegment<T>>(new BSplineSegment<T>()));
    v.push_back(std::unique_ptr<BaseSegment<T>>(new NurbsSegment<T>()));
    return v;
}

template <class T>
void ExpectSameRecordContent(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    ASSERT_EQ(a.SegType(), b.SegType());
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(b.Pnt(i), a.Pnt(i));
        EXPECT_EQ(b.DUvC(i), a.DUvC(i));
        EXPECT_EQ(b.PC(i).m_refresh, -1);
        EXPECT_EQ(b.Weight(i), a.Weight(i));
        EXPECT_EQ(b.PC(i).CalcCp(), a.PC(i).CalcCp()) << i;
    }
    if (a.Knot() != nullptr && a.Knot()->Count() > 0) {
        ASSERT_NE(b.Knot(), nullptr);
        EXPECT_TRUE(b.Knot()->IsEqualKnot(*a.Knot()));
    }
    EXPECT_EQ(b.m_closed, a.m_closed);
    // Not stored.
    EXPECT_EQ(b.m_id, -1);
    EXPECT_EQ(b.m_flags, f_SegNone);
}

} // namespace

// ---- Exact layouts ------------------------------------------------------------------------------

TYPED_TEST(SegRecordT, LineRecordBytes) {
    using T = TypeParam;
    LineSegment<T> line(Vec3<T>(1, 2, 3), Vec3<T>(4, 5, 6));
    line.m_a.m_pnt = 7;
    line.m_a.m_uv = Interval{-1, 0};
    line.m_b.m_pnt = 9;
    line.m_b.m_uv = Interval{3, 2};
    Bytes const want = {0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                        0x09, 0, 0, 0, 0x03, 0,    0,    0,    2, 0, 0, 0};
    Bytes const got = ExportBytes(line);
    EXPECT_EQ(got, want);

    LineSegment<T> back;
    back.m_a.m_refresh = 2;
    unsigned long long used = 0;
    ASSERT_TRUE(ImportBytes(back, want, &used));
    EXPECT_EQ(used, 24u);
    EXPECT_EQ(back.m_a.m_refresh, -1);
    EXPECT_EQ(back.m_a.m_pnt, 7);
    EXPECT_EQ(back.m_a.m_uv, (Interval{-1, 0}));
    EXPECT_EQ(back.m_b.m_refresh, -1);
    EXPECT_EQ(back.m_b.m_pnt, 9);
    EXPECT_EQ(back.m_b.m_uv, (Interval{3, 2}));
}

TYPED_TEST(SegRecordT, CurvedRecordLayouts) {
    using T = TypeParam;
    CurveCase const& c = CurveCases()[4]; // rational closed cubic, 4 distinct points
    ASSERT_TRUE(c.closed);
    auto pw = MakePw<T>(c.Pw());
    auto knot = MakeKnot<T>(c.u, c.p);
    NurbsSegment<T> n(pw, knot, -1, e_SegIdTag);
    BSplineSegment<T> b(pw, knot, -1, e_SegIdTag);
    for (int i = 0; i < 7; ++i) {
        n.m_cp[i].m_pnt = b.m_cp[i].m_pnt = 100 + i % 4;
        n.m_cp[i].m_uv = b.m_cp[i].m_uv = Interval{i, 1};
    }

    // B-spline: n = 7 (the overlap points written like the others), 12 bytes each, then the
    // knot record: degree, count, the values.
    Bytes want;
    Put(want, Raw(7));
    for (int i = 0; i < 7; ++i) {
        Put(want, Raw(100 + i % 4));
        Put(want, Raw(i));
        Put(want, Raw(1));
    }
    Put(want, Raw(3));
    Put(want, Raw(11));
    for (double u : c.u) Put(want, Raw(static_cast<T>(u)));
    EXPECT_EQ(ExportBytes(b), want);
    EXPECT_EQ(want.size(), 4 + 7 * 12 + 8 + 11 * sizeof(T));

    // NURBS: index, the weight as a real of the instance (8 or 4 bytes), UV range.
    Bytes wantN;
    Put(wantN, Raw(7));
    for (int i = 0; i < 7; ++i) {
        Put(wantN, Raw(100 + i % 4));
        Put(wantN, Raw(static_cast<T>(c.w[i])));
        Put(wantN, Raw(i));
        Put(wantN, Raw(1));
    }
    Put(wantN, Raw(3));
    Put(wantN, Raw(11));
    for (double u : c.u) Put(wantN, Raw(static_cast<T>(u)));
    EXPECT_EQ(ExportBytes(n), wantN);
    EXPECT_EQ(wantN.size(), 4 + 7 * (12 + sizeof(T)) + 8 + 11 * sizeof(T));

    // The closed flag is derived again from the knots.
    BSplineSegment<T> back;
    ASSERT_TRUE(ImportBytes(back, want));
    EXPECT_FALSE(back.m_closed);
    back.RefreshClosed();
    EXPECT_TRUE(back.m_closed);
    EXPECT_EQ(back.TpCount(), 4);
}

TYPED_TEST(SegRecordT, EmptyCurvedRecord) {
    using T = TypeParam;
    // n = 0, then a knot record of degree 2 with no values.
    Bytes rec;
    Put(rec, Raw(0));
    Put(rec, Raw(2));
    Put(rec, Raw(0));
    BSplineSegment<T> b;
    unsigned long long used = 0;
    ASSERT_TRUE(ImportBytes(b, rec, &used));
    EXPECT_EQ(used, rec.size());
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.m_knot.Count(), 0);
    EXPECT_EQ(b.Degree(), 2);
    NurbsSegment<T> n;
    ASSERT_TRUE(ImportBytes(n, rec));
    EXPECT_EQ(n.Count(), 0);
}

// ---- Round trips
// ---------------------------------------------------------------------------------

TYPED_TEST(SegRecordT, EveryKindRoundTripsThroughTheReader) {
    using T = TypeParam;
    Store<T> store;
    for (auto const& seg : Samples<T>(store.pts)) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << seg->SegType() << ", " << seg->Count() << " points");
        Bytes const bytes = ExportBytes(*seg);
        unsigned long long used = 0;
        std::unique_ptr<BaseSegment<T>> raw(BaseSegment<T>::CreateEmptySeg(seg->SegType()));
        ASSERT_TRUE(ImportBytes(*raw, bytes, &used));
        EXPECT_EQ(used, bytes.size());
        auto back = ReadSeg<T>(seg->SegType(), bytes, store.pts);
        ASSERT_NE(back, nullptr);
        ExpectSameRecordContent(*seg, *back);
        // A second export writes the same bytes (an empty vector's unset degree comes back
        // brought into 0 .. 3, as every stored degree does).
        // And the curve is the same.
        if (seg->Count() > 0) {
            EXPECT_EQ(ExportBytes(*back), bytes);
            for (int k = 0; k <= 4; ++k) {
                T const t = seg->StartT() + (seg->EndT() - seg->StartT()) * T(k) / T(4);
                Vec3<T> P;
                Vec3<T> Q;
                seg->CalcPnt(P, t);
                back->CalcPnt(Q, t);
                EXPECT_EQ(P, Q);
            }
            EXPECT_EQ(back->m_box.min, seg->m_box.min);
            EXPECT_EQ(back->m_box.max, seg->m_box.max);
        }
    }
}

TYPED_TEST(SegRecordT, InterpolatedSegmentRoundTrips) {
    using T = TypeParam;
    DynamicArray<Vec3<T>> Q;
    for (int i = 0; i < 6; ++i) Q.Add(Vec3<T>(T(i), T(i % 2), T(i * 0.5)), 8);
    BSplineSegment<T> seg(Q, true, 3);
    ASSERT_TRUE(seg.m_closed);
    Points<T> store;
    seg.RefreshNoPnt(store);
    Bytes const bytes = ExportBytes(seg);
    auto back = ReadSeg<T>(e_SegBSpline, bytes, store);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_closed);
    EXPECT_EQ(back->m_attach.m_obj, nullptr); // the parameters are not stored
    for (int i = 0; i < seg.Count(); ++i) {
        EXPECT_EQ(back->Pnt(i), seg.Pnt(i));
        EXPECT_EQ(back->PC(i).CalcCp(), seg.PC(i).CalcCp());
    }
}

// ---- Damaged records ---------------------------------------------------------------------------

TYPED_TEST(SegRecordT, LineCutShortLeavesTheSegmentAsItWas) {
    using T = TypeParam;
    LineSegment<T> line(Vec3<T>(1, 2, 3), Vec3<T>(4, 5, 6));
    line.m_a.m_pnt = 7;
    line.m_b.m_pnt = 9;
    line.m_b.m_uv = Interval{3, 2};
    Bytes const full = ExportBytes(line);
    ASSERT_EQ(full.size(), 24u);
    for (size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        LineSegment<T> s(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
        s.m_a.m_pnt = 1;
        s.m_a.m_refresh = 2;
        s.m_b.m_pnt = 2;
        s.m_b.m_uv = Interval{5, 5};
        EXPECT_FALSE(ImportBytes(s, Bytes(full.begin(), full.begin() + cut)));
        EXPECT_EQ(s.m_a.m_pnt, 1);
        EXPECT_EQ(s.m_a.m_refresh, 2);
        EXPECT_EQ(s.m_a.m_uv, Interval{});
        EXPECT_EQ(s.m_b.m_pnt, 2);
        EXPECT_EQ(s.m_b.m_uv, (Interval{5, 5}));
        EXPECT_EQ(s.m_a.m_cp, Vec3<T>(0, 0, 0));
    }
}

TYPED_TEST(SegRecordT, EveryTruncationOfEveryKindFails) {
    using T = TypeParam;
    Store<T> store;
    for (auto const& seg : Samples<T>(store.pts)) {
        Bytes const full = ExportBytes(*seg);
        SCOPED_TRACE(testing::Message()
                     << "kind " << seg->SegType() << ", " << full.size() << " bytes");
        for (size_t cut = 0; cut < full.size(); ++cut) {
            std::unique_ptr<BaseSegment<T>> s(BaseSegment<T>::CreateEmptySeg(seg->SegType()));
            EXPECT_FALSE(ImportBytes(*s, Bytes(full.begin(), full.begin() + cut))) << cut;
        }
    }
}

TYPED_TEST(SegRecordT, CorruptedCountsFailCleanly) {
    using T = TypeParam;
    Store<T> store;
    auto pw = MakePw<T>(CurveCases()[0].Pw());
    auto knot = MakeKnot<T>(CurveCases()[0].u, CurveCases()[0].p);
    auto b = Bound<T>(new BSplineSegment<T>(pw, knot, -1, e_SegIdTag), store.pts);
    auto n = Bound<T>(new NurbsSegment<T>(pw, knot, -1, e_SegIdTag), store.pts);
    for (BaseSegment<T>* seg : {b.get(), n.get()}) {
        SCOPED_TRACE(testing::Message() << "kind " << seg->SegType());
        Bytes const full = ExportBytes(*seg);
        size_t const entry = seg->IsNSEG() ? 12 + sizeof(T) : 12;
        size_t const knotAt = 4 + seg->Count() * entry;
        auto bad = [&](size_t at, int value) {
            Bytes d = full;
            std::memcpy(d.data() + at, &value, 4);
            std::unique_ptr<BaseSegment<T>> s(BaseSegment<T>::CreateEmptySeg(seg->SegType()));
            return ImportBytes(*s, d);
        };
        // The point count: negative, too large for the bytes left, one more or one fewer
        // than the knot vector describes.
        for (int v : {-1, -7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      1 << 28, seg->Count() + 1, seg->Count() - 1})
            EXPECT_FALSE(bad(0, v)) << "count " << v;
        // The knot count: negative, huge, one off (then the values run short or are too many
        // for the points).
        for (int v : {-1, std::numeric_limits<int>::max(), 1 << 29, 10, 12, 0})
            EXPECT_FALSE(bad(knotAt + 4, v)) << "knot count " << v;
        // The degree is brought into 0 .. 3; a degree that does not fit the point count fails.
        for (int v : {2, 1, -2, 0x7FFFFFFE}) EXPECT_FALSE(bad(knotAt, v)) << "degree " << v;
        EXPECT_TRUE(bad(knotAt, 3 + 4)); // 7 mod 4 = 3: the same record
    }
}

TYPED_TEST(SegRecordT, FlippedBytesNeverCrash) {
    using T = TypeParam;
    Store<T> store;
    // Every byte of every record set to a few telling values: the import either fails, or
    // gives a segment whose knots fit its points, which the reader can refresh and evaluate.
    for (auto const& seg : Samples<T>(store.pts)) {
        Bytes const full = ExportBytes(*seg);
        for (size_t at = 0; at < full.size(); ++at) {
            for (unsigned char v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                Bytes d = full;
                d[at] = v;
                std::unique_ptr<BaseSegment<T>> s(BaseSegment<T>::CreateEmptySeg(seg->SegType()));
                if (!ImportBytes(*s, d)) continue;
                BKnot<T> const* k = s->Knot();
                if (k != nullptr && k->Count() > 0) {
                    int const K = k->Count();
                    int const p = k->Degree();
                    EXPECT_TRUE(s->Count() == K - p - 1 || s->Count() == K - 2 * p - 1)
                        << "byte " << at << " value " << int(v);
                }
                s->RefreshP(store.pts);
                s->RefreshBox();
                s->RefreshClosed();
                Vec3<T> P;
                s->CalcPnt(P, s->StartT());
                s->CalcPnt(P, s->MidT());
                s->CalcPnt(P, s->EndT());
            }
        }
    }
}

TYPED_TEST(SegRecordT, UnknownKindAndStoreIndexesOutsideTheStore) {
    using T = TypeParam;
    EXPECT_EQ(BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(3)), nullptr);
    EXPECT_EQ(BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(-1)), nullptr);
    // A record naming points the store lacks imports (the reader does not know the store),
    // and the refresh leaves those references where they are instead of reading past it.
    Store<T> store;
    auto pw = MakePw<T>(CurveCases()[5].Pw());
    auto knot = MakeKnot<T>(CurveCases()[5].u, CurveCases()[5].p);
    BSplineSegment<T> b(pw, knot, -1, e_SegIdTag);
    for (int i = 0; i < b.Count(); ++i) b.m_cp[i].m_pnt = 1000 + i;
    auto back = ReadSeg<T>(e_SegBSpline, ExportBytes(b), store.pts);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pnt(0), 1000);
    NurbsSegment<T> n(pw, knot, -1, e_SegIdTag);
    for (int i = 0; i < n.Count(); ++i) n.m_cp[i].m_pnt = -5 - i;
    auto backN = ReadSeg<T>(e_SegNurbs, ExportBytes(n), store.pts);
    ASSERT_NE(backN, nullptr);
    EXPECT_EQ(backN->Pnt(1), -6);
}

TYPED_TEST(SegRecordT, LogChangesNothing) {
    using T = TypeParam;
    Store<T> store;
    for (auto const& seg : Samples<T>(store.pts)) {
        Bytes const before = ExportBytes(*seg);
        seg->Log("segment", 0);
        seg->Log(nullptr, 1);
        EXPECT_EQ(ExportBytes(*seg), before);
    }
}
