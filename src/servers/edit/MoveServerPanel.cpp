#include "servers/edit/MoveServer.h"

#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/Hnd.h"
#include "servers/edit/XformServerKit.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the move tool's panel.
st_XPanelFuncs* xpanfMove = nullptr;

namespace {

// clang-format off
constexpr auto c_move_rows = ServerRowsOf(
    RowPosition(e_MoveCtlOffset, "Offset"),
    RowLength(e_MoveCtlDist, "Distance", AtTool(VectorTool::e_Dist)),
    RowPosition(e_MoveCtlStart, "Start Point"),
    RowPosition(e_MoveCtlEnd, "End Point"),
    XformCloneRows<st_MoveData>(e_MoveCtlCloned, e_MoveCtlCount, e_MoveCtlMode),
    RowFlag(e_MoveCtlShowDist, "Show Distance", AtOptSet(Opt::e_Modify, ModifyOpt::e_MoveShowDist)));
// clang-format on

void* const c_move_hints[] = {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(e_MoveCtlDist),
                              ServerHintWord(e_MoveCtlEnd), ServerHintWord(e_MoveCtlMode), nullptr};

// The handles and their vector: what the rows do not store.
void* MoveGetOwn(st_MoveData& d, unsigned long id) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_MoveCtlOffset:
        return t.CalcOffsetVecMP();
    case e_MoveCtlStart:
    case e_MoveCtlEnd: {
        Hnd* h = id == e_MoveCtlStart ? t.m_pivotHnd.m_obj : t.m_dirHnd.m_obj;
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    default:
        return nullptr;
    }
}

bool MoveSetOwn(st_MoveData& d, unsigned long id, void* value) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_MoveCtlOffset:
        if (double const* v = XformPosition(value); v != nullptr && t.m_pivotHnd.m_obj != nullptr)
            t.ChangeDirHnd(t.m_pivotHnd.m_obj->m_pos + Vec3<double>(v[0], v[1], v[2]));
        return true;
    case e_MoveCtlStart:
    case e_MoveCtlEnd:
        if (double const* v = XformPosition(value))
            if (double const* w = t.ConvHndPosUCStoLW(v)) {
                Vec3<double> const q(w[0], w[1], w[2]);
                if (id == e_MoveCtlStart)
                    t.ChangePivotHnd(q);
                else
                    t.ChangeDirHnd(q);
            }
        return true;
    default:
        return false;
    }
}

constexpr ServerForm<st_MoveData> c_move_form{c_move_rows, &MoveGetOwn, &MoveSetOwn};

} // namespace

void* PanelMove(void* inst) {
    static ServerRowTables const tables(c_move_rows, c_move_hints);
    return ServerPanel(xpanfMove, tables.Desc(&GetMove, &SetMove, 0), inst);
}

void* GetMove(void* inst, unsigned long id) {
    return c_move_form.Get(inst, id);
}

int SetMove(void* inst, unsigned long id, void* value) {
    return c_move_form.Set(inst, id, value);
}
