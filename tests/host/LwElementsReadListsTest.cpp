// The host mesh view's element point lists and point element lists over layers that stress how
// a read stores them: ids scanned in no order or spread over far apart addresses, polygons that
// reach points the scan left out, many polygons around one point, repeated reads of one view,
// emptied views, empty layers, and copies that outlive the view. Every read is compared with
// lists worked out from the host's records alone by linear search.

#include "host/LwElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

using Lists = std::vector<std::vector<int>>;

// A host made of tables: the points its scan gives (in that order), the points it only
// describes when asked, and its polygons. Counts are of every point it knows.
struct TableHost {
    struct Polygon {
        std::vector<HostPointId> pts;
        HostId type = VH_TYPE_FACE;
        HostPolygonId id{};
    };
    std::vector<st_EDPointInfo> scanned;
    std::vector<st_EDPointInfo> described; // known to describePoint only
    std::vector<Polygon> polygons;
    st_MeshEditOp op{};

    TableHost() {
        op.editState = reinterpret_cast<HostEditState>(this);
        op.countPoints = [](HostEditState s, int, int) {
            TableHost const& h = Of(s);
            return int(h.scanned.size() + h.described.size());
        };
        op.countPolygons = [](HostEditState s, int, int) { return int(Of(s).polygons.size()); };
        op.pointScan = [](HostEditState s, HostPointScanFunc* f, void* data, int) {
            for (st_EDPointInfo const& p : Of(s).scanned)
                if (HostResult r = f(data, &p)) return r;
            return HostResult(VH_OK);
        };
        op.polygonScan = [](HostEditState s, HostPolygonScanFunc* f, void* data, int) {
            for (Polygon const& p : Of(s).polygons) {
                st_EDPolygonInfo info{};
                info.id = p.id;
                info.pointCount = int(p.pts.size());
                info.pointIds = p.pts.data();
                info.typeId = p.type;
                if (HostResult r = f(data, &info)) return r;
            }
            return HostResult(VH_OK);
        };
        op.describePoint = [](HostEditState s, HostPointId id) -> st_EDPointInfo* {
            TableHost& h = Of(s);
            for (auto* table : {&h.scanned, &h.described})
                for (st_EDPointInfo& p : *table)
                    if (p.id == id) return &p;
            return nullptr;
        };
    }
    TableHost(TableHost const&) = delete;
    TableHost& operator=(TableHost const&) = delete;

    static TableHost& Of(HostEditState s) { return *reinterpret_cast<TableHost*>(s); }

    static st_EDPointInfo Point(HostPointId id, double x, double y, double z = 0) {
        st_EDPointInfo p{};
        p.id = id;
        p.position[0] = x;
        p.position[1] = y;
        p.position[2] = z;
        return p;
    }
    void Add(std::vector<HostPointId> pts, HostId type = VH_TYPE_FACE) {
        HostPolygonId const id =
            reinterpret_cast<HostPolygonId>(std::uintptr_t(polygons.size() + 1));
        polygons.push_back({std::move(pts), type, id});
    }
    void Read(LwElements& view, int typeFilter = 0) {
        view.AddLwMesh(0, typeFilter, VH_LAYERS_PRIMARY, &op);
    }
};

// What a read of the host must hold, found by linear search: the scanned points, then the
// points the polygons reach in the order they reach them; each polygon's point indexes (none
// when one of its points is unknown to the host); each point's faces and dimensions in polygon
// order, each once.
struct Expected {
    std::vector<HostPointId> pnts;
    std::vector<Vec3<double>> positions;
    Lists elemPnts, pntElems;
};

Expected Reference(TableHost const& h, int typeFilter = 0) {
    Expected e;
    auto add = [&e](st_EDPointInfo const& p) {
        e.pnts.push_back(p.id);
        e.positions.emplace_back(p.position[0], p.position[1], p.position[2]);
    };
    for (st_EDPointInfo const& p : h.scanned) add(p);
    auto known = [&](HostPointId id) -> st_EDPointInfo const* {
        for (auto const* table : {&h.scanned, &h.described})
            for (st_EDPointInfo const& p : *table)
                if (p.id == id) return &p;
        return nullptr;
    };
    for (TableHost::Polygon const& pol : h.polygons) {
        if (typeFilter != 0 && pol.type != HostId(typeFilter)) continue;
        std::vector<int> list;
        for (HostPointId id : pol.pts) {
            auto at = std::find(e.pnts.begin(), e.pnts.end(), id);
            if (at == e.pnts.end()) {
                st_EDPointInfo const* info = known(id);
                if (!info) {
                    list.clear();
                    break;
                }
                add(*info);
                at = e.pnts.end() - 1;
            }
            list.push_back(int(at - e.pnts.begin()));
        }
        e.elemPnts.push_back(list);
    }
    e.pntElems.assign(e.pnts.size(), {});
    int j = 0;
    for (TableHost::Polygon const& pol : h.polygons) {
        if (typeFilter != 0 && pol.type != HostId(typeFilter)) continue;
        if (pol.type == VH_TYPE_FACE || pol.type == VH_TYPE_WDIM)
            for (int p : e.elemPnts[std::size_t(j)]) {
                std::vector<int>& users = e.pntElems[std::size_t(p)];
                if (std::find(users.begin(), users.end(), j) == users.end()) users.push_back(j);
            }
        ++j;
    }
    return e;
}

Lists ListsOf(Container<DynamicArray<int>> const& c) {
    Lists out;
    for (int i = 0; i < c.Length(); ++i)
        out.emplace_back(c[i]->m_buffer, c[i]->m_buffer + c[i]->Length());
    return out;
}

void ExpectHolds(LwElements const& view, Expected const& e) {
    ASSERT_EQ(view.InPntCount(), int(e.pnts.size()));
    ASSERT_EQ(view.m_pntIds.Length(), int(e.pnts.size()));
    for (int i = 0; i < view.InPntCount(); ++i) {
        EXPECT_EQ(view.m_pntIds[i], e.pnts[std::size_t(i)]) << i;
        EXPECT_EQ(view.m_inPnts[i], e.positions[std::size_t(i)]) << i;
    }
    EXPECT_EQ(ListsOf(view.m_elemPnts), e.elemPnts);
    EXPECT_EQ(ListsOf(view.m_pntElems), e.pntElems);
}

// The summed area of the view's faces (shoelace sum in the plane z = 0).
double FaceArea(LwElements const& view) {
    double area = 0;
    for (int j = 0; j < view.ElemCount(); ++j) {
        if (!view.IsFace(j)) continue;
        DynamicArray<int> const& l = *view.m_elemPnts[j];
        for (int k = 0; k < l.Length(); ++k) {
            Vec3<double> const& a = view.m_inPnts[l[k]];
            Vec3<double> const& b = view.m_inPnts[l[(k + 1) % l.Length()]];
            area += 0.5 * (a.x * b.y - b.x * a.y);
        }
    }
    return area;
}

// How a host hands out its point ids.
enum class Ids { Ascending, Descending, Shuffled, FarClusters, RandomGaps, PowerStrides };

HostPointId IdOf(std::uintptr_t v) {
    return reinterpret_cast<HostPointId>(v);
}

// A side × side grid of unit quads, counter-clockwise; every leftOut-th point (none for 0) is not
// scanned but described, so the polygons fetch it.
void Grid(TableHost& h, int side, Ids ids, int leftOut) {
    int const n = (side + 1) * (side + 1);
    std::vector<std::uintptr_t> values(static_cast<std::size_t>(n));
    std::mt19937 gen(7);
    for (int i = 0; i < n; ++i) {
        std::uintptr_t const k = std::uintptr_t(i);
        switch (ids) {
        case Ids::Ascending:
            values[k] = 0x1000 + 16 * k;
            break;
        case Ids::Descending:
            values[k] = 0x100000 - 16 * k;
            break;
        case Ids::Shuffled:
            values[k] = 0x1000 + 16 * k;
            break;
        // Two far apart blocks, as two heap arenas: the directory spans crowd.
        case Ids::FarClusters:
            values[k] = (k % 2 == 0 ? 0x10000 : std::uintptr_t(1) << 46) + 16 * k;
            break;
        // A large power of two apart: the same low address bits for every id.
        case Ids::PowerStrides:
            values[k] = (k + 1) << 24;
            break;
        case Ids::RandomGaps:
            values[k] = (k == 0 ? 0x40 : values[k - 1]) + 8 + 8 * (gen() % 4096);
            break;
        }
    }
    if (ids == Ids::Shuffled || ids == Ids::FarClusters)
        std::shuffle(values.begin(), values.end(), gen);
    std::vector<HostPointId> pts;
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) {
            HostPointId const id = IdOf(values[pts.size()]);
            st_EDPointInfo const p = TableHost::Point(id, double(i), double(j));
            (leftOut > 0 && pts.size() % std::size_t(leftOut) == 0 ? h.described : h.scanned)
                .push_back(p);
            pts.push_back(id);
        }
    auto at = [&](int i, int j) { return pts[std::size_t(i * (side + 1) + j)]; };
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            h.Add({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
}

struct IdCase {
    Ids ids;
    int leftOut; // every leftOut-th point is fetched; 0: none, 1: all
};

class LwElementsReadLists : public ::testing::TestWithParam<IdCase> {};

TEST_P(LwElementsReadLists, ListsFollowTheHostHoweverItsIdsLie) {
    TableHost h;
    int const side = 24;
    Grid(h, side, GetParam().ids, GetParam().leftOut);
    LwElements view;
    h.Read(view);
    ExpectHolds(view, Reference(h));
    EXPECT_DOUBLE_EQ(FaceArea(view), double(side * side));
    // Each corner's view point is the point of the host id the polygon names.
    for (int j = 0; j < view.ElemCount(); ++j)
        for (int k = 0; k < view.PolPntCount(j); ++k)
            EXPECT_EQ(view.m_pntIds[(*view.m_elemPnts[j])[k]], view.PolPntId(j, k));
}

INSTANTIATE_TEST_SUITE_P(IdLayouts, LwElementsReadLists,
                         ::testing::Values(IdCase{Ids::Ascending, 0}, IdCase{Ids::Ascending, 3},
                                           IdCase{Ids::Descending, 0}, IdCase{Ids::Shuffled, 0},
                                           IdCase{Ids::Shuffled, 3}, IdCase{Ids::FarClusters, 0},
                                           IdCase{Ids::FarClusters, 3}, IdCase{Ids::RandomGaps, 3},
                                           IdCase{Ids::Shuffled, 1}, IdCase{Ids::FarClusters, 1},
                                           IdCase{Ids::PowerStrides, 0},
                                           IdCase{Ids::PowerStrides, 1},
                                           IdCase{Ids::PowerStrides, 3}));

TEST(LwElementsReadListsAround, PointSharedByManyPolygonsListsEachOnceInOrder) {
    TableHost h;
    int const n = 600;
    HostPointId const centre = IdOf(0x8000);
    h.scanned.push_back(TableHost::Point(centre, 0, 0));
    std::vector<HostPointId> rim;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        rim.push_back(IdOf(0x100 + 16 * std::uintptr_t(k)));
        h.scanned.push_back(TableHost::Point(rim.back(), std::cos(a), std::sin(a)));
    }
    for (int k = 0; k < n; ++k) h.Add({centre, rim[std::size_t(k)], rim[std::size_t((k + 1) % n)]});
    h.Add({centre, rim[0]}, VH_TYPE_WDIM);
    h.Add({centre, rim[1], centre, rim[2]}); // the centre twice
    h.Add({centre, rim[3]}, VH_TYPE_CUR2);   // not a face: not listed
    LwElements view;
    h.Read(view);
    ExpectHolds(view, Reference(h));
    DynamicArray<int> const& users = *view.m_pntElems[0];
    ASSERT_EQ(users.Length(), n + 2);
    for (int k = 0; k <= n + 1; ++k) EXPECT_EQ(users[k], k);
    // The triangles around the centre make the regular n-gon.
    double const polygon = 0.5 * n * std::sin(2 * std::numbers::pi / n);
    double fan = 0;
    for (int k = 0; k < n; ++k) {
        DynamicArray<int> const& l = *view.m_elemPnts[users[k]];
        Vec3<double> const& a = view.m_inPnts[l[0]];
        Vec3<double> const& b = view.m_inPnts[l[1]];
        Vec3<double> const& c = view.m_inPnts[l[2]];
        fan += 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    EXPECT_NEAR(fan, polygon, 1e-12);
}

TEST(LwElementsReadListsAround, RepeatedReadsOfOneViewHoldWhatAFreshViewHolds) {
    TableHost big, small;
    Grid(big, 20, Ids::Shuffled, 3);
    Grid(small, 3, Ids::Ascending, 0);
    small.Add({small.scanned[0].id, small.scanned[1].id}, VH_TYPE_CUR2);
    LwElements view;
    struct Read {
        TableHost* host;
        int typeFilter;
    };
    Read const reads[] = {{&big, 0}, {&small, 0}, {&big, 0}, {&small, int(VH_TYPE_CUR2)},
                          {&big, 0}, {&big, 0}};
    for (Read const& r : reads) {
        r.host->Read(view, r.typeFilter);
        LwElements fresh;
        r.host->Read(fresh, r.typeFilter);
        ExpectHolds(view, Reference(*r.host, r.typeFilter));
        EXPECT_EQ(ListsOf(view.m_elemPnts), ListsOf(fresh.m_elemPnts));
        EXPECT_EQ(ListsOf(view.m_pntElems), ListsOf(fresh.m_pntElems));
        EXPECT_DOUBLE_EQ(FaceArea(view), FaceArea(fresh));
    }
}

TEST(LwElementsReadListsAround, ResetInEmptiesTheViewAndTheNextReadIsWhole) {
    TableHost h;
    Grid(h, 6, Ids::FarClusters, 3);
    LwElements view;
    h.Read(view);
    view.ResetIn();
    EXPECT_EQ(view.InPntCount(), 0);
    EXPECT_EQ(view.ElemCount(), 0);
    EXPECT_EQ(view.m_pntElems.Length(), 0);
    EXPECT_EQ(view.m_pntIds.Length(), 0);
    EXPECT_EQ(view.m_polIds.Length(), 0);
    EXPECT_EQ(view.m_polPntIds.Length(), 0);
    EXPECT_TRUE(view.CheckDirty());
    h.Read(view);
    ExpectHolds(view, Reference(h));
    EXPECT_DOUBLE_EQ(FaceArea(view), 36.0);
}

TEST(LwElementsReadListsAround, EmptyLayersGiveEmptyLists) {
    // Nothing at all.
    TableHost none;
    LwElements view;
    none.Read(view);
    EXPECT_EQ(view.InPntCount(), 0);
    EXPECT_EQ(view.ElemCount(), 0);
    EXPECT_EQ(view.m_pntElems.Length(), 0);
    EXPECT_TRUE(view.CheckDirty());

    // Points without polygons: one empty list per point.
    TableHost points;
    for (int k = 0; k < 5; ++k)
        points.scanned.push_back(TableHost::Point(IdOf(0x100 + 8 * std::uintptr_t(k)), k, 0));
    points.Read(view);
    ExpectHolds(view, Reference(points));
    ASSERT_EQ(view.m_pntElems.Length(), 5);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(view.m_pntElems[p]->Length(), 0);

    // Polygons without points: one of none, one over points the host does not know.
    TableHost ghosts;
    ghosts.Add({});
    ghosts.Add({IdOf(0x10), IdOf(0x20), IdOf(0x30)});
    ghosts.Read(view);
    ExpectHolds(view, Reference(ghosts));
    ASSERT_EQ(view.ElemCount(), 2);
    EXPECT_EQ(view.m_elemPnts[0]->Length(), 0);
    EXPECT_EQ(view.m_elemPnts[1]->Length(), 0);
    EXPECT_EQ(view.PolPntCount(1), 3) << "the host ids are kept";
}

TEST(LwElementsReadListsAround, PolygonWithAnUnknownPointKeepsThePointsFetchedBeforeIt) {
    TableHost h;
    HostPointId const a = IdOf(0x100), b = IdOf(0x200), c = IdOf(0x300);
    h.scanned.push_back(TableHost::Point(a, 0, 0));
    h.described.push_back(TableHost::Point(b, 1, 0));
    h.Add({a, b, IdOf(0x999), c});
    h.Add({a, b, c}); // c is unknown too
    h.described.push_back(TableHost::Point(IdOf(0x400), 0, 1));
    h.Add({a, b, IdOf(0x400)});
    LwElements view;
    h.Read(view);
    ExpectHolds(view, Reference(h));
    EXPECT_EQ(view.InPntCount(), 3);
    EXPECT_DOUBLE_EQ(FaceArea(view), 0.5);
}

TEST(LwElementsReadListsAround, ReadListsChangeInPlaceAndTheirCopiesOutliveTheView) {
    TableHost h;
    Grid(h, 4, Ids::Shuffled, 3);
    Expected const e = Reference(h);
    LwElements copy;
    {
        LwElements view;
        h.Read(view);
        // A read list is overwritten and emptied in place; its copy grows freely.
        std::unique_ptr<DynamicArray<int>> grown(view.m_elemPnts[0]->Clone());
        grown->Add(99, 1);
        EXPECT_EQ(grown->Length(), 5);
        (*view.m_elemPnts[1])[0] = 7;
        view.m_elemPnts[2]->Reset();
        // An empty point list may also take its own entries.
        TableHost lone;
        lone.scanned.push_back(TableHost::Point(IdOf(0x10), 0, 0));
        LwElements single;
        lone.Read(single);
        single.m_pntElems[0]->Add(3, 2);
        single.m_pntElems[0]->Add(4, 2);
        single.m_pntElems[0]->Add(5, 2);
        EXPECT_EQ(ListsOf(single.m_pntElems), (Lists{{3, 4, 5}}));
        h.Read(view);
        ExpectHolds(view, e);
        copy.CopyIn(view, false);
    }
    // The copies are the copy's own after the view has gone.
    EXPECT_EQ(ListsOf(copy.m_elemPnts), e.elemPnts);
    EXPECT_EQ(ListsOf(copy.m_pntElems), e.pntElems);
    for (int j = 0; j < copy.ElemCount(); ++j) copy.m_elemPnts[j]->Add(j, 4);
    for (int j = 0; j < copy.ElemCount(); ++j)
        EXPECT_EQ((*copy.m_elemPnts[j])[copy.m_elemPnts[j]->Length() - 1], j);
}

} // namespace
