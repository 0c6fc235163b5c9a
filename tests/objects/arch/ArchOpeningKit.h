#pragma once

// The fixture of the objects that open a wall (windows, windows and doors): a wall slab that is
// the object's parent, the object over a sink of the test with its own node, its rectangle tool
// driven by the construction tools' scene events, and the wall read back after the object has
// cut its opening.

#include "../prim/PrimCheck.h"

#include "../../tool/construct/ArcCircKit.h"

#include "cell/ValueCells.h"
#include "library/LibStoreCells.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/ArchObjCells.h"
#include "objects/arch/WindowOpt.h"
#include "options/RectToolSize.h"
#include "tests/objbase/CurveMemElements.h"
#include "tool/construct/RectTool.h"

#include "ArchNode.h"

#include <memory>
#include <utility>

// The wall slab: x from -2 to 2, y from -1.5 to 1.5, its front face z = 0, its back z = -0.3.
inline constexpr double c_archWallDepth = 0.3;
inline constexpr double c_archWallVolume = 4.0 * 3.0 * c_archWallDepth;

template <class O>
class ArchOpeningFixture : public ArcCircFixture {
protected:
    CurveMemElements m_wallSink;
    CurveMemElements m_sink;
    std::unique_ptr<GObj> m_wall;
    std::unique_ptr<ArchNode> m_wallNode;
    std::unique_ptr<O> m_obj;
    std::unique_ptr<ArchNode> m_node;

    void SetUp() override {
        ArcCircFixture::SetUp();
        RegisterRectToolCells();
        RegisterObjectCells();
        RegisterLibraryStoreCells();
        RegisterWindowOptCells();
        RegisterArchObjCells();
        PrimHostBox(m_wallSink, Vec3<double>(-2, -1.5, -c_archWallDepth), Vec3<double>(2, 1.5, 0));
        m_wallSink.Load();
        m_wall = std::make_unique<GObj>(m_wallSink);
        m_wall->Alloc(e_AllocPolys);
        m_wallNode = std::make_unique<ArchNode>(m_wall.get());
        BeforeObject();
        m_obj = std::make_unique<O>(m_sink);
        m_node = std::make_unique<ArchNode>(m_obj.get());
        m_node->parent = m_wallNode.get();
        m_obj->SetNode(m_node.get());
    }
    void TearDown() override {
        if (m_obj != nullptr) {
            m_obj->SetNode(nullptr);
            if (m_obj->RectM() != nullptr) m_obj->RectM()->Reset();
        }
        m_obj.reset();
        m_node.reset();
        m_wall.reset();
        m_wallNode.reset();
        ArcCircFixture::TearDown();
    }

    // What a test sets up once the cells are registered and before the object is made.
    virtual void BeforeObject() {}

    RectTool& Tool() { return *m_obj->RectM(); }
    // The rectangle drawn by a click at the origin, its sides typed.
    void DrawRect(double x, double y) {
        Click(Tool(), At(0, 0));
        SetSize(x, y);
    }
    void SetSize(double x, double y) {
        for (auto [e, v] : {std::pair{RectToolSize::e_X, x}, std::pair{RectToolSize::e_Y, y}}) {
            RectToolSize* s = Tool().SizeDirtSynap();
            ASSERT_NE(s, nullptr);
            static_cast<DblCell*>(s->TagM(e).GetDirt())->ValM() = v;
            Tool().Refresh();
        }
    }
    void Rebuild() {
        m_obj->Dirty();
        m_obj->Refresh();
    }
    // The rectangle's centre in world (the tool's frame origin).
    Vec3<double> Centre() {
        CSys<double> f;
        EXPECT_TRUE(Tool().CalcToolRCSys(f));
        return f.origin;
    }
    // The wall after the object's opening is cut from it, read back from its sink.
    void CutWall(Polys& back) { CutWall(m_wallSink, *m_wallNode, back); }
    void CutWall(CurveMemElements& host, Wrap& node, Polys& back) {
        host.BuildBegin(node);
        m_obj->WriteModifier(node, 1e-6);
        host.BuildEnd();
        PrimReadBack(host, back);
    }
};
