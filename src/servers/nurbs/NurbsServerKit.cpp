#include "servers/nurbs/NurbsServerKit.h"

#include "geom/elem/Element.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "hostsdk/Globals.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/RoundOptCell.h"
#include "sys/SysIO.h"
#include "tool/EdgTool.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

namespace {

// The width of one line of a command's count report.
constexpr int c_nurbs_report_line = 64;

} // namespace

LwNurbs* NurbsServerRead(st_MeshEditOp* op, HostGlobalFunc* global, NurbsRead const& how) {
    auto* m = new LwNurbs(op, global, how.layer, how.selOnly);
    if (how.attr != NurbsRead::None) m->AllocPntTopo();
    if (how.attr == NurbsRead::Uv) m->AllocUV(op, global);
    if (how.attr == NurbsRead::Sketch) m->AllocSketchCol(op, global);
    if (how.quantize || how.length)
        for (int k = 0; k < m->m_elems.Length(); ++k) {
            Element<double>* e = m->m_elems[k];
            if (e == nullptr) continue;
            if (how.quantize) e->QuantizeIso();
            if (how.length) e->AllocLength();
        }
    return m;
}

bool NurbsServerTellIdle(char const* told, char const* why, bool warning) {
    if (why == nullptr || (told != nullptr && std::strcmp(told, why) == 0)) return false;
    if (!warning) {
        ServerInfoMessage(why);
    } else if (auto* m = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES);
               m != nullptr && m->showWarning) {
        m->showWarning(why, nullptr);
    }
    return true;
}

std::string NurbsServerAboveThresh(double thresh, char const* what) {
    double const degrees = thresh * 180.0 / std::numbers::pi;
    char value[64];
    if (std::isfinite(degrees))
        std::snprintf(value, sizeof value, "%g degrees", degrees);
    else
        std::snprintf(value, sizeof value, "%g radians", thresh);
    char text[320];
    std::snprintf(text, sizeof text,
                  "\"Angle Threshold\" at %s is above the angle of every picked %s: no %s is "
                  "rounded and nothing is built. Lower \"Angle Threshold\" below the %ss' angles "
                  "and pick them again.",
                  value, what, what, what);
    return text;
}

namespace {

constexpr char const* c_nurbs_empty_result =
    "The result would be empty and take the picked elements with it: nothing is written.";

bool NurbsAnyElement(Nurbs<double> const& model) {
    for (int k = 0; k < model.m_elems.Length(); ++k)
        if (model.m_elems[k] != nullptr) return true;
    return false;
}

bool NurbsAnyListed(DynamicArray<int> const& elems) {
    for (int j = 0; j < elems.Length(); ++j)
        if (elems[j] >= 0) return true;
    return false;
}

// Why an output that replaces the listed input elements may not be written: unsound, or empty
// (an edit replaces what it is given by its result; nothing in their place is the user's input
// lost, as a road of no width would leave it). An empty result is not a fault of the user's
// until a typed value asks for it (a road just picked has no width yet): it is told only then.
// Null when the output may be written; empty: the refusal is of an empty result.
char const* NurbsRefusal(Nurbs<double> const& out, DynamicArray<int> const* replaced, bool& empty) {
    empty = false;
    if (char const* why = LwNurbs::Unsound(out)) return why;
    if (replaced != nullptr && NurbsAnyListed(*replaced) && !NurbsAnyElement(out)) {
        empty = true;
        return c_nurbs_empty_result;
    }
    return nullptr;
}

// The judgement of a commit: false when it is refused.
bool NurbsJudge(Nurbs<double> const& out, DynamicArray<int> const* replaced) {
    bool empty = false;
    char const* why = NurbsRefusal(out, replaced, empty);
    if (empty && !ServerTyped()) why = nullptr;
    ServerJudgeResult(why, !empty);
    return !empty && why == nullptr;
}

} // namespace

void NurbsServerWriteRemove(st_MeshEditOp* op, EditNurbs<double> const& cell) {
    if (Nurbs<double> const* out = cell.OutNurbs()) {
        bool const replaces = cell.InNurbs() != nullptr && cell.IsRemoveEditElemI();
        if (!NurbsJudge(*out, replaces ? &cell.m_edit_elems : nullptr)) return;
    }
    // The pieces an explode writes in place of selected elements stay selected, so that the
    // next edit of the selection takes them along.
    LwNurbs::WriteRemove(op, cell, dynamic_cast<ExplodeNurbs<double> const*>(&cell) != nullptr);
}

void NurbsServerRecommit(st_MeshEditOp* op, BaseNurbs<double> const* last) {
    if (auto const* cell = dynamic_cast<EditNurbs<double> const*>(last))
        NurbsServerWriteRemove(op, *cell);
}

void NurbsServerRemoveWrite(st_MeshEditOp* op, Nurbs<double> const& in,
                            DynamicArray<int> const& elems, Nurbs<double> const& out) {
    if (!NurbsJudge(out, &elems)) return;
    LwNurbs::RemoveWrite(op, in, elems, out);
}

void NurbsServerBindEdges(EdgTool& t, int set, int cur, int sur) {
    EdgSelect* s = t.SelectM();
    if (s == nullptr) return;
    if (Tag* c = ServerOptSetTag(set, cur)) s->SetCurEdg(*c);
    if (Tag* f = ServerOptSetTag(set, sur)) s->SetSurEdg(*f);
}

DynamicArray<SurfEtp> const* NurbsServerOneZoneEdges(EdgTool const& t) {
    if (t.ZoneListCount() < 1 || t.ZonesC(0).Length() != 1) return nullptr;
    return t.ZoneEdges(0);
}

void NurbsServerTaken(int& redraw, int& testCode, st_XPanelFuncs* xpanf, void* panel) {
    redraw = 1;
    testCode = e_LwTestRebuild;
    if (xpanf != nullptr && xpanf->refresh != nullptr && panel != nullptr)
        xpanf->refresh(static_cast<XPanelId>(panel));
}

void NurbsServerAskCase() {
    if (SysIO* io = sys.m_obj) io->GetStringDialog("Case");
}

bool NurbsCommandBegin(int version, HostGlobalFunc* global, int& result) {
    if (version != VH_COMMAND_VERSION) {
        result = VH_ACTIVATE_WRONG_VERSION;
        return false;
    }
    globalm = global;
    LoadOptions(options, g_opt);
    result = VH_ACTIVATE_OK;
    if (isPrimaryLyrOnlySelcted()) return true;
    ServerErrorMessage("Select only one foreground layer!");
    return false;
}

void NurbsCommandReport(int n1, char const* text1, int n2, char const* text2) {
    char a[c_nurbs_report_line];
    char b[c_nurbs_report_line];
    std::snprintf(a, sizeof a, "%d %s", n1, text1);
    std::snprintf(b, sizeof b, "%d %s", n2, text2);
    ServerInfoMessage(a, b);
}

BTag* NurbsServerRoundTag(int set, int round, int tag) {
    Tag* t = ServerOptSetTag(set, round);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    if (c == nullptr || c->CellSKey() != RoundOptCell::c_skey) return nullptr;
    auto* r = static_cast<RoundOptCell*>(c);
    return tag >= 0 && tag < r->TagCount() ? &r->TagM(tag) : nullptr;
}
