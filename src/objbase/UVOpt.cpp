/*
 * Keeps six UV settings as tags of a cell, gives them defaults and reads them back. The setters
 * skip a tag that is missing, and the getters then answer with the default value, so callers need
 * no check of their own. The default methods write through the same helpers, and Export gathers
 * the getters' results in a plain record.
 */
#include "objbase/UVOpt.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include <cstring>

namespace {

// The order must match e_Tag and the AddTag calls in AllocTags, because FindTagName returns the
// position found here as the tag index: "SizeV" is entry 4, which is e_SizeV.
char const* const c_uvOptTagNames[] = {"Active", "RealWorld", "StretchMode",
                                       "SizeU",  "SizeV",     "Ratio"};

} // namespace

UVOpt::UVOpt() {
    UVOpt::AllocTags();
}

void UVOpt::AllocTags() {
    if (TagCount() > 5) return;
    AddTag("Active", new IntCell(0));
    AddTag("RealWorld", new IntCell(0));
    AddTag("StretchMode", new ec_UVStretchMode(0));
    auto* sizeU = new DistCell();
    sizeU->Ini(1.0);
    AddTag("SizeU", sizeU);
    auto* sizeV = new DistCell();
    sizeV->Ini(1.0);
    AddTag("SizeV", sizeV);
    AddTag("Ratio", new DblCell(1.0));
}

int UVOpt::FindTagName(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(name, c_uvOptTagNames[i]) == 0) return i;
    return -1;
}

namespace {

void UVOptSetInt(UVOpt& cell, int tag, int value) {
    if (tag >= cell.TagCount()) return;
    if (int* v = cell.TagM(tag).IntDirt()) *v = value;
}

// A number tag: a plain number or a distance.
bool UVOptIsDbl(Cell const* c) {
    // The sizes are DistCell and the ratio is DblCell. Whatever passes here is then cast to
    // DblCell, so a further class may join the test only if it derives from DblCell.
    return c != nullptr && (c->CellSKey() == DblCell::c_skey || c->CellSKey() == DistCell::c_skey);
}

void UVOptSetDbl(UVOpt& cell, int tag, double value) {
    if (tag >= cell.TagCount()) return;
    Cell* c = cell.TagM(tag).GetDirt();
    if (UVOptIsDbl(c)) static_cast<DblCell*>(c)->Ini(value);
}

double UVOptDbl(UVOpt const& cell, int tag, double fallback) {
    if (tag >= cell.TagCount()) return fallback;
    Cell const* c = cell.TagC(tag).Get();
    if (!UVOptIsDbl(c)) return fallback;
    return static_cast<DblCell const*>(c)->Val();
}

} // namespace

void UVOpt::RatioDefault() {
    UVOptSetDbl(*this, e_Ratio, 1.0);
}
void UVOpt::SizeVDefault() {
    UVOptSetDbl(*this, e_SizeV, 1.0);
}
void UVOpt::SizeUDefault() {
    UVOptSetDbl(*this, e_SizeU, 1.0);
}
void UVOpt::StretchModeDefault() {
    UVOptSetInt(*this, e_StretchMode, 0);
}
void UVOpt::RealWorldDefault() {
    UVOptSetInt(*this, e_RealWorld, 0);
}
void UVOpt::ActiveDefault() {
    UVOptSetInt(*this, e_Active, 0);
}

void UVOpt::DefaultTags() {
    RatioDefault();
    SizeVDefault();
    SizeUDefault();
    StretchModeDefault();
    RealWorldDefault();
    ActiveDefault();
}

int UVOpt::Active() const {
    return TagCount() > e_Active ? TagC(e_Active).Int() : 0;
}
int UVOpt::RealWorld() const {
    return TagCount() > e_RealWorld ? TagC(e_RealWorld).Int() : 0;
}
int UVOpt::StretchMode() const {
    if (TagCount() <= e_StretchMode) return 0;
    Cell const* c = TagC(e_StretchMode).Get();
    // A cell of another class is never cast; it reads as 0, the value StretchModeDefault sets.
    if (c == nullptr || c->CellSKey() != ec_UVStretchMode::c_skey) return 0;
    return static_cast<ec_UVStretchMode const*>(c)->Int();
}
double UVOpt::SizeU() const {
    return UVOptDbl(*this, e_SizeU, 1.0);
}
double UVOpt::SizeV() const {
    return UVOptDbl(*this, e_SizeV, 1.0);
}
double UVOpt::Ratio() const {
    return UVOptDbl(*this, e_Ratio, 1.0);
}

// Ratio is not part of what is copied here; it is read through Ratio().
void UVOpt::Export(st_UV_OPTIONS& out) const {
    out.Active = Active();
    out.RealWorld = RealWorld();
    out.StretchMode = StretchMode();
    out.SizeU = SizeU();
    out.SizeV = SizeV();
}
