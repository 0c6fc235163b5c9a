#include "servers/edit/MoveServer.h"

#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/Hnd.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

#include <cmath>

// The panel function table of the move tool's panel.
st_XPanelFuncs* xpanfMove = nullptr;

namespace {

char const* const c_move_segfull_names[] = {"Segment", "Full", nullptr};

VectorTool& MoveTool(void* inst) {
    return *static_cast<st_MoveData*>(inst)->tool;
}
// The count and the spacing of the copies mean something only while the tool clones.
bool MoveCloning(void* inst) {
    CsCloned const* c = MoveTool(inst).CloneC();
    return c != nullptr && c->IsCloning();
}

// "Cloned" and "Count" live in the tool's clone module, not in the tool: their rows are the
// module's own and stored by the kind's rule over the module (MoveCloneRow).
// clang-format off
constexpr auto c_move_rows = ServerRowsOf(
    RowPosition(e_MoveCtlOffset, "Offset"),
    RowLength(e_MoveCtlDist, "Distance", AtTool(VectorTool::e_Dist)),
    RowPosition(e_MoveCtlStart, "Start Point"),
    RowPosition(e_MoveCtlEnd, "End Point"),
    RowFlag(e_MoveCtlCloned, "Cloned <ShiftKey>"),
    RowCount(e_MoveCtlCount, "Clone Count").When(&MoveCloning),
    RowChoice(e_MoveCtlMode, "Clone Mode", AtOpt(Opt::e_ModifySegFull)).Names(c_move_segfull_names).When(&MoveCloning),
    RowFlag(e_MoveCtlShowDist, "Show Distance", AtOptSet(Opt::e_Modify, ModifyOpt::e_MoveShowDist)));
// clang-format on

void* const c_move_hints[] = {ServerHintWord(VH_XPHINT_GROUP_END), ServerHintWord(e_MoveCtlDist),
                              ServerHintWord(e_MoveCtlEnd), ServerHintWord(e_MoveCtlMode), nullptr};

// The row of "Cloned" or "Count" over the tool's clone module.
ServerRow MoveCloneRow(unsigned long id) {
    ServerRow r = *ServerFindRow(c_move_rows, id);
    r.at = AtTool(id == e_MoveCtlCloned ? CsCloned::e_Cloned : CsCloned::e_Count);
    return r;
}

// A typed position that is finite in every axis; null otherwise.
double const* MovePosition(void const* value) {
    auto const* p = static_cast<double const*>(value);
    if (p == nullptr || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return nullptr;
    return p;
}

// The handles, their vector and the clone module: what the rows do not store.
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
    case e_MoveCtlCloned:
    case e_MoveCtlCount:
        return ServerRowGet(MoveCloneRow(id), t.CloneM());
    default:
        return nullptr;
    }
}

bool MoveSetOwn(st_MoveData& d, unsigned long id, void* value) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_MoveCtlOffset:
        if (double const* v = MovePosition(value); v != nullptr && t.m_pivotHnd.m_obj != nullptr)
            t.ChangeDirHnd(t.m_pivotHnd.m_obj->m_pos + Vec3<double>(v[0], v[1], v[2]));
        return true;
    case e_MoveCtlStart:
    case e_MoveCtlEnd:
        if (double const* v = MovePosition(value))
            if (double const* w = t.ConvHndPosUCStoLW(v)) {
                Vec3<double> const q(w[0], w[1], w[2]);
                if (id == e_MoveCtlStart)
                    t.ChangePivotHnd(q);
                else
                    t.ChangeDirHnd(q);
            }
        return true;
    case e_MoveCtlCloned:
    case e_MoveCtlCount:
        ServerRowSet(MoveCloneRow(id), t.CloneM(), value);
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
