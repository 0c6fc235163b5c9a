#include "scene/BTool.h"

#include "cell/ValueCells.h"
#include "scene/Ucs.h"

BTool::~BTool() = default;

CsTool::CsTool() {
    AddTag("Fix", new BoolCell());
    AddTag("Phase", new IntCell());
    AddTag("Def", new BoolCell());
    AddTag("WorkUcs", new Ucs());
}

CsTool::~CsTool() = default;

Ucs const* CsTool::WorkUcsC() const {
    if (TagCount() <= c_tag_work_ucs) return nullptr;
    Cell const* v = TagC(c_tag_work_ucs).Get();
    return v != nullptr && v->CellSKey() == Ucs::c_skey ? static_cast<Ucs const*>(v) : nullptr;
}

Ucs* CsTool::WorkUcsM() {
    return const_cast<Ucs*>(static_cast<CsTool const*>(this)->WorkUcsC());
}
