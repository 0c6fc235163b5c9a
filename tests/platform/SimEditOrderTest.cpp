// The stand-in host's edits in every order it accepts: edits open at once (a tool's edit stays
// open across its builds while another edit is opened and committed), each ended by a commit, a
// revert, a new build or the host's undo. Whatever the order, every corner of every live polygon
// stays a point the mesh keeps, so that a save can number it; and the orders that do not
// overlap keep the host's own behaviour.

#include "SimEdit.h"
#include "SimHistory.h"
#include "SimMesh.h"
#include "SimMeshText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A square face of four points on the current object, made before the history's edits (no
// undo step of theirs).
struct OrderSquare {
    SimMesh mesh;
    SimHistory history{mesh};
    HostPointId p[4]{};
    HostPolygonId face{};
    OrderSquare() {
        SimEdit e(mesh);
        auto* op = e.Op();
        double const c[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
        for (int i = 0; i < 4; ++i) p[i] = op->newPoint(op->editState, c[i]);
        face = op->newFace(op->editState, "Wood", 4, p);
        op->done(op->editState, VH_OK, 0);
    }
    // Twice the area of a live polygon (Newell), from the host's positions.
    double Area(HostPolygonId id) const {
        SimPolygon const* q = mesh.LivePolygon(id);
        if (q == nullptr) return 0;
        double n[3] = {0, 0, 0};
        std::size_t const k = q->points.size();
        for (std::size_t i = 0; i < k; ++i) {
            double const* a = mesh.FindPoint(q->points[i])->info.position;
            double const* b = mesh.FindPoint(q->points[(i + 1) % k])->info.position;
            n[0] += a[1] * b[2] - a[2] * b[1];
            n[1] += a[2] * b[0] - a[0] * b[2];
            n[2] += a[0] * b[1] - a[1] * b[0];
        }
        return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    // What a save would fail on; empty when the mesh is sound. The counts hold too, and once no
    // edit is open no point is left detached: only an open edit resolves the points it removed,
    // and a point left so would be a corner that no edit can read.
    std::string Fault() const {
        if (!mesh.CountsHold()) return "the counts do not hold";
        if (history.OpenCount() == 0)
            for (SimPoint const& q : mesh.Points())
                if (q.state == SimItemState::Detached) return "a point stays detached";
        return SimCornerFault(mesh);
    }
};

// How the edit still open when the other one committed ends.
enum class OrderEnd { Revert, Rebuild, Commit };
char const* OrderEndName(OrderEnd e) {
    switch (e) {
    case OrderEnd::Revert:
        return "revert";
    case OrderEnd::Rebuild:
        return "new build";
    case OrderEnd::Commit:
        return "commit";
    }
    return "";
}
void OrderFinish(SimEdit& e, OrderEnd how) {
    switch (how) {
    case OrderEnd::Revert:
        e.Revert();
        break;
    case OrderEnd::Rebuild:
        e.BeginBuild();
        e.Commit();
        break;
    case OrderEnd::Commit:
        e.Commit();
        break;
    }
}

constexpr OrderEnd c_order_ends[] = {OrderEnd::Revert, OrderEnd::Rebuild, OrderEnd::Commit};

// Takes back every committed edit, newest first, checking the mesh after each.
void OrderUndoAll(OrderSquare& s) {
    while (s.history.Undo() == SimHistory::UndoResult::Undone)
        ASSERT_EQ(s.Fault(), "") << "after an undo";
}

// A tool's edit takes the face away (the build before the user's next drag); meanwhile another
// edit removes the corners nothing uses any more, and commits: they are gone. The tool's next
// build, or its cancel, puts the face back: its corners come back with it.
TEST(SimEditOrder, APolygonPutBackBringsBackTheCornersAnotherEditRemoved) {
    for (OrderEnd const how : c_order_ends) {
        SCOPED_TRACE(OrderEndName(how));
        OrderSquare s;
        SimEdit& tool = s.history.Open();
        ASSERT_EQ(tool.Op()->removePolygon(tool.Op()->editState, s.face), VH_OK);
        SimEdit& other = s.history.Open();
        for (HostPointId q : s.p)
            ASSERT_EQ(other.Op()->removePoint(other.Op()->editState, q), VH_OK);
        other.Commit();
        for (HostPointId q : s.p) EXPECT_EQ(s.mesh.LivePoint(q), nullptr) << "unused: gone";
        EXPECT_EQ(s.Fault(), "");
        OrderFinish(tool, how);
        EXPECT_EQ(s.Fault(), "");
        if (how == OrderEnd::Commit) {
            EXPECT_EQ(s.mesh.LivePolygon(s.face), nullptr) << "the tool's removal is kept";
        } else {
            EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12) << "the face is back whole";
            for (HostPointId q : s.p) EXPECT_NE(s.mesh.LivePoint(q), nullptr);
        }
        OrderUndoAll(s);
    }
}

// The same with a corner that only the tool's edit removed while the other edit used it: the
// other edit's polygon keeps the corner whatever the tool's edit does.
TEST(SimEditOrder, ACornerRemovedByAnEditStillOpenStaysForAnotherEditsPolygon) {
    for (OrderEnd const how : c_order_ends) {
        SCOPED_TRACE(OrderEndName(how));
        OrderSquare s;
        SimEdit& tool = s.history.Open();
        auto* t = tool.Op();
        ASSERT_EQ(t->removePolygon(t->editState, s.face), VH_OK);
        for (HostPointId q : s.p) ASSERT_EQ(t->removePoint(t->editState, q), VH_OK);
        SimEdit& other = s.history.Open();
        auto* o = other.Op();
        HostPointId tri[3] = {s.p[0], s.p[1], s.p[2]};
        HostPolygonId const kept = o->newFace(o->editState, nullptr, 3, tri);
        ASSERT_NE(kept, nullptr) << "a detached point may be used again";
        other.Commit();
        EXPECT_EQ(s.Fault(), "");
        OrderFinish(tool, how);
        EXPECT_EQ(s.Fault(), "");
        EXPECT_NEAR(s.Area(kept), 2.0, 1e-12);
        OrderUndoAll(s);
    }
}

// A tool's edit makes a point; another edit makes a face over it and commits; then the tool's
// edit is taken back (a new build, a cancel) or committed and undone first: the face keeps its
// corner.
TEST(SimEditOrder, APointAnEditMadeStaysWhileAnotherEditsPolygonUsesIt) {
    for (OrderEnd const how : c_order_ends) {
        SCOPED_TRACE(OrderEndName(how));
        OrderSquare s;
        SimEdit& tool = s.history.Open();
        double const at[3] = {1, 0, 3};
        HostPointId const apex = tool.Op()->newPoint(tool.Op()->editState, at);
        ASSERT_NE(apex, nullptr);
        SimEdit& other = s.history.Open();
        auto* o = other.Op();
        HostPointId tri[3] = {s.p[3], s.p[2], apex};
        HostPolygonId const roof = o->newFace(o->editState, nullptr, 3, tri);
        ASSERT_NE(roof, nullptr);
        other.Commit();
        OrderFinish(tool, how);
        EXPECT_EQ(s.Fault(), "");
        EXPECT_NEAR(s.Area(roof), 1.0, 1e-12) << "the roof keeps its apex";
        // The tool's edit, committed after the other, is undone first.
        if (how == OrderEnd::Commit) {
            ASSERT_EQ(s.history.Undo(), SimHistory::UndoResult::Undone);
            EXPECT_EQ(s.Fault(), "");
            EXPECT_NEAR(s.Area(roof), 1.0, 1e-12);
        }
        OrderUndoAll(s);
        EXPECT_EQ(s.mesh.LivePolygon(roof), nullptr);
        EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12) << "the square as it was";
    }
}

// Three edits: one makes a point, a second a face over it (committed), a third removes that face;
// the first is taken back while the face is away, and then the third: the face, if it comes
// back, comes back over points the mesh keeps.
TEST(SimEditOrder, AFacePutBackAfterItsPointsEditWasTakenBackIsSound) {
    for (OrderEnd const first : {OrderEnd::Revert, OrderEnd::Rebuild})
        for (OrderEnd const third : c_order_ends) {
            SCOPED_TRACE(std::string(OrderEndName(first)) + ", then " + OrderEndName(third));
            OrderSquare s;
            SimEdit& maker = s.history.Open();
            double const at[3] = {1, 0, 3};
            HostPointId const apex = maker.Op()->newPoint(maker.Op()->editState, at);
            SimEdit& user = s.history.Open();
            HostPointId tri[3] = {s.p[3], s.p[2], apex};
            HostPolygonId const roof = user.Op()->newFace(user.Op()->editState, nullptr, 3, tri);
            ASSERT_NE(roof, nullptr);
            user.Commit();
            SimEdit& remover = s.history.Open();
            ASSERT_EQ(remover.Op()->removePolygon(remover.Op()->editState, roof), VH_OK);
            OrderFinish(maker, first);
            EXPECT_EQ(s.Fault(), "");
            OrderFinish(remover, third);
            EXPECT_EQ(s.Fault(), "");
            OrderUndoAll(s);
            EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12);
        }
}

// Edits that do not overlap keep the host's behaviour: a revert, a new build and the undo put
// back exactly what was there, and a point removed while a face used it stays.
TEST(SimEditOrder, EditsOneAfterAnotherKeepEveryCorner) {
    OrderSquare s;
    {
        SimEdit& e = s.history.Open();
        auto* op = e.Op();
        ASSERT_EQ(op->removePoint(op->editState, s.p[1]), VH_OK);
        e.Commit();
        EXPECT_NE(s.mesh.LivePoint(s.p[1]), nullptr) << "the face still uses it";
    }
    {
        SimEdit& e = s.history.Open();
        auto* op = e.Op();
        ASSERT_EQ(op->removePolygon(op->editState, s.face), VH_OK);
        for (HostPointId q : s.p) ASSERT_EQ(op->removePoint(op->editState, q), VH_OK);
        e.BeginBuild();
        EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12);
        ASSERT_EQ(op->removePolygon(op->editState, s.face), VH_OK);
        for (HostPointId q : s.p) ASSERT_EQ(op->removePoint(op->editState, q), VH_OK);
        e.Commit();
        for (HostPointId q : s.p) EXPECT_EQ(s.mesh.LivePoint(q), nullptr);
        EXPECT_EQ(s.Fault(), "");
    }
    ASSERT_EQ(s.history.Undo(), SimHistory::UndoResult::Undone);
    EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12);
    EXPECT_EQ(s.Fault(), "");
    OrderUndoAll(s);
    EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12);
    for (HostPointId q : s.p) EXPECT_NE(s.mesh.LivePoint(q), nullptr);
}

// An edit opened after the current object changed (a new object while a tool kept the handles
// it read before) sees and changes only its own object: the other object's items answer as gone
// ones do, and a polygon over their points is refused, since the new object's saves could not
// number them.
TEST(SimEditOrder, AnEditSeesAndChangesOnlyItsOwnObject) {
    OrderSquare s;
    {
        SimEdit e(s.mesh);
        ASSERT_EQ(e.Op()->selectPolygon(e.Op()->editState, s.face, 1), VH_OK);
        e.Commit();
    }
    s.mesh.SetCurrentObject(s.mesh.AddNewObject());
    SimEdit& e = s.history.Open();
    auto* op = e.Op();
    HostEditState const st = op->editState;
    EXPECT_EQ(op->describePoint(st, s.p[0]), nullptr);
    EXPECT_EQ(op->describePolygon(st, s.face), nullptr);
    EXPECT_EQ(op->isPolygonSelected(st, s.face), 0);
    double n[3] = {0, 0, 0};
    EXPECT_EQ(op->polygonNormal(st, s.face, n), 0);
    double const to[3] = {5, 5, 5};
    EXPECT_EQ(op->movePoint(st, s.p[0], to), VH_ERR_ARGUMENT);
    EXPECT_EQ(op->removePoint(st, s.p[1]), VH_ERR_ARGUMENT);
    EXPECT_EQ(op->removePolygon(st, s.face), VH_ERR_ARGUMENT);
    EXPECT_EQ(op->selectPolygon(st, s.face, 0), VH_ERR_ARGUMENT);
    EXPECT_EQ(op->writeTag(st, s.face, VH_TAG_COLR, "Red"), VH_ERR_ARGUMENT);
    double const at[3] = {1, 1, 1};
    HostPointId const own = op->newPoint(st, at);
    HostPointId mixed[3] = {s.p[0], s.p[1], own};
    EXPECT_EQ(op->newFace(st, nullptr, 3, mixed), nullptr) << "corners of another object";
    EXPECT_EQ(s.mesh.Users(s.p[0]), 1) << "the refused polygon counted no use";
    e.Commit();
    EXPECT_EQ(s.Fault(), "");
    EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12) << "the other object's face as it was";
    EXPECT_EQ(s.mesh.FindPoint(s.p[0])->info.position[0], 0.0);
    EXPECT_TRUE(s.mesh.IsLivePolygonSelected(s.face));
    // Back on the square's object an edit sees it again.
    s.mesh.SetCurrentObject(0);
    SimEdit& back = s.history.Open();
    EXPECT_NE(back.Op()->describePoint(back.Op()->editState, s.p[0]), nullptr);
    EXPECT_NE(back.Op()->isPolygonSelected(back.Op()->editState, s.face), 0);
    back.Revert();
}

// The host's undo across objects (edits committed on one object, then another, then the first
// again) takes back the latest first, each on its own object: every step leaves each object's
// polygons over its own kept points, and the last leaves the square as it was.
TEST(SimEditOrder, TheUndoAcrossObjectsPutsEachObjectBack) {
    OrderSquare s;
    int const square = s.mesh.CurrentObject();
    {
        SimEdit& e = s.history.Open();
        auto* op = e.Op();
        ASSERT_EQ(op->removePolygon(op->editState, s.face), VH_OK);
        for (HostPointId q : s.p) ASSERT_EQ(op->removePoint(op->editState, q), VH_OK);
        e.Commit();
    }
    int const other = s.mesh.AddNewObject();
    s.mesh.SetCurrentObject(other);
    HostPolygonId tri{};
    {
        SimEdit& e = s.history.Open();
        auto* op = e.Op();
        double const c[3][3] = {{5, 0, 0}, {6, 0, 0}, {5, 0, 1}};
        HostPointId q[3];
        for (int k = 0; k < 3; ++k) q[k] = op->newPoint(op->editState, c[k]);
        tri = op->newFace(op->editState, nullptr, 3, q);
        ASSERT_NE(tri, nullptr);
        e.Commit();
    }
    s.mesh.SetCurrentObject(square);
    {
        SimEdit& e = s.history.Open();
        double const at[3] = {9, 9, 9};
        ASSERT_NE(e.Op()->newPoint(e.Op()->editState, at), nullptr);
        e.Commit();
    }
    EXPECT_EQ(s.Fault(), "");
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(s.history.Undo(), SimHistory::UndoResult::Undone) << k;
        EXPECT_EQ(s.Fault(), "") << k;
        EXPECT_EQ(s.mesh.LivePolygon(tri) != nullptr, k == 0) << "the other object's face " << k;
    }
    EXPECT_EQ(s.history.Undo(), SimHistory::UndoResult::NothingToUndo);
    EXPECT_NEAR(s.Area(s.face), 4.0, 1e-12);
    EXPECT_EQ(s.mesh.CountPoints(square, VH_LAYERS_ALL, VH_COUNT_ALL), 4);
    EXPECT_EQ(s.mesh.CountPoints(other, VH_LAYERS_ALL, VH_COUNT_ALL), 0);
}

// Every order of a few steps over two edits open at once, each step one of: a face over three of
// the square's corners or a new point, removing the face or a corner, a new build, a commit, a
// revert, the host's undo. After every step every live polygon's corners are kept.
TEST(SimEditOrder, EveryOrderOfTwoOverlappingEditsKeepsEveryCorner) {
    enum Step {
        AddFace,
        AddOverNew,
        RemoveFace,
        RemoveCorners,
        RemoveNewest,
        Rebuild,
        Commit,
        Revert,
        Undo,
        c_steps
    };
    constexpr int c_length = 4;
    int runs = 0;
    std::vector<int> order(c_length, 0);
    std::function<void(int)> walk = [&](int depth) {
        if (depth < c_length) {
            for (int k = 0; k < c_steps * 2; ++k) {
                order[std::size_t(depth)] = k;
                walk(depth + 1);
            }
            return;
        }
        ++runs;
        OrderSquare s;
        SimEdit* edits[2] = {&s.history.Open(), &s.history.Open()};
        std::vector<HostPolygonId> made;
        std::vector<HostPointId> points;
        std::string trace;
        for (int k : order) {
            SimEdit*& e = edits[k % 2];
            Step const step = Step(k / 2);
            trace += std::to_string(k % 2) + ":" + std::to_string(step) + " ";
            if (step == Undo) {
                s.history.Undo();
            } else if (e == nullptr || e->IsDone()) {
                e = &s.history.Open();
            }
            if (step != Undo) {
                auto* op = e->Op();
                HostEditState st = op->editState;
                switch (step) {
                case AddFace: {
                    HostPointId tri[3] = {s.p[0], s.p[1], s.p[2]};
                    if (HostPolygonId f = op->newFace(st, nullptr, 3, tri)) made.push_back(f);
                    break;
                }
                case AddOverNew: {
                    double const at[3] = {1, 0, 3};
                    HostPointId const q = op->newPoint(st, at);
                    points.push_back(q);
                    HostPointId tri[3] = {s.p[3], s.p[2], q};
                    if (HostPolygonId f = op->newFace(st, nullptr, 3, tri)) made.push_back(f);
                    break;
                }
                case RemoveFace:
                    op->removePolygon(st, s.face);
                    for (HostPolygonId f : made) op->removePolygon(st, f);
                    break;
                case RemoveCorners:
                    for (HostPointId q : s.p) op->removePoint(st, q);
                    break;
                case RemoveNewest:
                    for (HostPointId q : points) op->removePoint(st, q);
                    break;
                case Rebuild:
                    e->BeginBuild();
                    break;
                case Commit:
                    e->Commit();
                    break;
                case Revert:
                    e->Revert();
                    break;
                default:
                    break;
                }
            }
            std::string const fault = s.Fault();
            ASSERT_EQ(fault, "") << "after " << trace;
        }
        for (SimEdit* e : edits)
            if (e != nullptr) e->Revert();
        ASSERT_EQ(s.Fault(), "") << "after " << trace << "and the reverts";
        OrderUndoAll(s);
    };
    walk(0);
    EXPECT_EQ(runs, 18 * 18 * 18 * 18);
}

} // namespace
