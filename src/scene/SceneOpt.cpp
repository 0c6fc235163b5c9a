/*
 * Keeps the scene options as tagged cells of one shared set and gives typed access to them. The
 * bool options pass through two helpers that check the cell's class first, while the mode is read
 * and written as an int and the snap radius comes from SnapData.
 */
#include "scene/SceneOpt.h"

#include "cell/ValueCells.h"
#include "mesh/polys/SnapData.h"

namespace {

// A tag with no cell, or with a cell of another class, reads as false.
bool SceneOptBool(HCell const& c, int tag) {
    Cell const* v = c.TagC(tag).Get();
    return v != nullptr && v->CellSKey() == BoolCell::c_skey &&
           static_cast<BoolCell const*>(v)->Val();
}

void SceneOptSetBool(HCell& c, int tag, bool on) {
    Cell* v = c.TagM(tag).GetDirt();
    if (v != nullptr && v->CellSKey() == BoolCell::c_skey) static_cast<BoolCell*>(v)->Ini(on);
}

} // namespace

SceneOpt::SceneOpt() {
    // The order of these calls must match the c_tag constants, and the values must match
    // DefaultTags.
    AddTag("Buttons", new BoolCell(true));
    AddTag("Mode", new IntCell(0));
    AddTag("DrawSnapBuff", new BoolCell(false));
    AddTag("DrawDownBuff", new BoolCell(false));
}

SceneOpt::~SceneOpt() = default;

void SceneOpt::DefaultTags() {
    SetButtons(true);
    SetUcsMode(0);
    SetDrawSnapBuff(false);
    SetDrawDownBuff(false);
}

SceneOpt& SceneOpt::Cur() {
    // Made on the first call and shared by later callers.
    static SceneOpt opt;
    return opt;
}

bool SceneOpt::ButtonsOn() const {
    return SceneOptBool(*this, c_tag_buttons);
}

int SceneOpt::UcsMode() const {
    return TagC(c_tag_mode).Int();
}

bool SceneOpt::DrawSnapBuff() const {
    return SceneOptBool(*this, c_tag_draw_snap_buff);
}

bool SceneOpt::DrawDownBuff() const {
    return SceneOptBool(*this, c_tag_draw_down_buff);
}

double SceneOpt::SnapPix() const {
    return SnapData::Cur().snapPix;
}

void SceneOpt::SetButtons(bool on) {
    SceneOptSetBool(*this, c_tag_buttons, on);
}

void SceneOpt::SetUcsMode(int mode) {
    if (int* v = TagM(c_tag_mode).IntDirt()) *v = mode;
}

void SceneOpt::SetDrawSnapBuff(bool on) {
    SceneOptSetBool(*this, c_tag_draw_snap_buff, on);
}

void SceneOpt::SetDrawDownBuff(bool on) {
    SceneOptSetBool(*this, c_tag_draw_down_buff, on);
}
