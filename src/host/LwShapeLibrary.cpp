#include "host/LwShapeLibrary.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "hostsdk/ClassicPanel.h"

#include <cstdint>

st_XPanelFuncs* glvXPanelFuncs = nullptr;

namespace {

// The draw functions of one host draw area, for the store's drawing.
class LwLibDrawArea : public LibDrawArea {
public:
    LwLibDrawArea(st_XPanelDrawFuncs const* funcs, XPanelDrawAreaId area)
        : m_funcs(funcs), m_area(area) {}

    void FillRect(int r, int g, int b, int x, int y, int w, int h) override {
        if (m_funcs && m_funcs->fill) m_funcs->fill(m_area, r, g, b, x, y, w, h);
    }
    void Border(int indent, int x, int y, int w, int h) override {
        if (m_funcs && m_funcs->border) m_funcs->border(m_area, indent, x, y, w, h);
    }
    void Line(int color, int x1, int y1, int x2, int y2) override {
        if (m_funcs && m_funcs->line) m_funcs->line(m_area, color, x1, y1, x2, y2);
    }
    void Text(char const* text, int color, int x, int y) override {
        if (m_funcs && m_funcs->text && text) m_funcs->text(m_area, text, color, x, y);
    }

private:
    st_XPanelDrawFuncs const* m_funcs;
    XPanelDrawAreaId m_area;
};

// One host panel, for the store's value and refresh requests. Without a panel table nothing
// reaches the host.
class LwLibPanelHost : public LibPanelHost {
public:
    explicit LwLibPanelHost(XPanelId panel) : m_funcs(glvXPanelFuncs), m_panel(panel) {}

    void SetValue(int controlId, void const* value) override {
        if (m_funcs && m_funcs->writeValue && m_panel)
            m_funcs->writeValue(m_panel, static_cast<unsigned long>(controlId),
                                const_cast<void*>(value));
    }
    void RefreshView() override {
        if (m_funcs && m_funcs->refresh && m_panel) m_funcs->refresh(m_panel);
    }
    // The host redraws the thumbnails only after a panel of its own came and went.
    void FlashEmptyPanel() override {
        auto* cp = LwGlobal<st_ClassicPanelFuncs>(VH_GLOBAL_CLASSIC_PANELS);
        if (!cp || !cp->create) return;
        ClassicPanelId p = cp->create("");
        if (!p) return;
        if (cp->open) cp->open(p, 0);
        if (cp->close) cp->close(p);
        if (cp->destroy) cp->destroy(p);
    }

private:
    st_XPanelFuncs* m_funcs;
    XPanelId m_panel;
};

st_XPanelDrawFuncs const* LibDrawFuncs() {
    return glvXPanelFuncs ? glvXPanelFuncs->drawFuncs : nullptr;
}

using LibDrawCallback = void (*)(LibPanelHost&, int, LibDrawArea&, int, int);
using LibZoomCallback = void (*)(LibPanelHost&, int, int, int, int);
using LibButtonCallback = void (*)(LibPanelHost&, int);

void LibHostDraw(LibDrawCallback f, XPanelId panel, unsigned long id, XPanelDrawAreaId area, int w,
                 int h) {
    LwLibPanelHost host(panel);
    LwLibDrawArea drawArea(LibDrawFuncs(), area);
    f(host, static_cast<int>(id), drawArea, w, h);
}

void LibHostZoom(LibZoomCallback f, XPanelId panel, unsigned long id, int x, int y, int clicks) {
    LwLibPanelHost host(panel);
    f(host, static_cast<int>(id), x, y, clicks);
}

void LibHostButton(LibButtonCallback f, XPanelId panel, int id) {
    LwLibPanelHost host(panel);
    f(host, id);
}

void* LibHintWord(std::uintptr_t v) {
    return reinterpret_cast<void*>(v);
}
template <class F>
void* LibHintFunc(F* f) {
    return reinterpret_cast<void*>(f);
}

} // namespace

void LwLibPanelBind(st_XPanelFuncs* funcs, CShapeLibrary* thumbLib, CShapeLibrary* thumbLib2,
                    BShapeLibrary* presetLib, LibPresetOwner* presetOwner) {
    glvXPanelFuncs = funcs;
    glv.thumbLib = thumbLib;
    glv.thumbLib2 = thumbLib2;
    glv.presetLib = presetLib;
    glv.presetOwner = presetOwner;
}

// ---- Host callbacks
// --------------------------------------------------------------------------------

void DrawFunc_libthumb_F(XPanelId panel, unsigned long id, XPanelDrawAreaId area, int w, int h) {
    LibHostDraw(&DrawFunc_libthumb_F, panel, id, area, w, h);
}
void DrawFunc_libthumb_F2(XPanelId panel, unsigned long id, XPanelDrawAreaId area, int w, int h) {
    LibHostDraw(&DrawFunc_libthumb_F2, panel, id, area, w, h);
}
void ZoomFunc_libthumb_F(XPanelId panel, unsigned long id, int x, int y, XPanelDrawAreaId,
                         int clicks) {
    LibHostZoom(&ZoomFunc_libthumb_F, panel, id, x, y, clicks);
}
void ZoomFunc_libthumb_F2(XPanelId panel, unsigned long id, int x, int y, XPanelDrawAreaId,
                          int clicks) {
    LibHostZoom(&ZoomFunc_libthumb_F2, panel, id, x, y, clicks);
}
int PopCnt_dir_F(void*) {
    return PopCnt_dir_F();
}
int PopCnt_dir_F2(void*) {
    return PopCnt_dir_F2();
}
int PopCnt_dir_P(void*) {
    return PopCnt_dir_P();
}
char const* PopFnc_dir_F(void*, int index) {
    return PopFnc_dir_F(index);
}
char const* PopFnc_dir_F2(void*, int index) {
    return PopFnc_dir_F2(index);
}
char const* PopFnc_dir_P(void*, int index) {
    return PopFnc_dir_P(index);
}
int PopCnt_preset_F(void*) {
    return PopCnt_preset_F();
}
int PopCnt_preset_F2(void*) {
    return PopCnt_preset_F2();
}
int PopCnt_preset_P(void*) {
    return PopCnt_preset_P();
}
char const* PopFnc_preset_F(void*, int index) {
    return PopFnc_preset_F(index);
}
char const* PopFnc_preset_F2(void*, int index) {
    return PopFnc_preset_F2(index);
}
char const* PopFnc_preset_P(void*, int index) {
    return PopFnc_preset_P(index);
}
void Btn_savePreset_P(XPanelId panel, int id) {
    LibHostButton(&Btn_savePreset_P, panel, id);
}
void Btn_delPreset_P(XPanelId panel, int id) {
    LibHostButton(&Btn_delPreset_P, panel, id);
}
void Btn_newlib_P(XPanelId panel, int id) {
    LibHostButton(&Btn_newlib_P, panel, id);
}
void Btn_dellib_P(XPanelId panel, int id) {
    LibHostButton(&Btn_dellib_P, panel, id);
}

void Btn_ToolList_Add(XPanelId panel, int /*controlId*/) {
    LwLibPanelHost host(panel);
    Btn_ToolList_Add(host);
}
void Btn_ToolList_Replace(XPanelId panel, int /*controlId*/) {
    LwLibPanelHost host(panel);
    Btn_ToolList_Replace(host);
}
void Btn_ToolList_Remove(XPanelId panel, int /*controlId*/) {
    LwLibPanelHost host(panel);
    Btn_ToolList_Remove(host);
}

// ---- The shingles panel's library block
// ----------------------------------------------------------------

st_XPanelControl const c_shingleLibControls[c_shingleLibControlCount] = {
    {c_shinglePresetPopupId, "Preset", "iPopChoice"},
    {c_shingleSaveId, "Save", "vButton"},
    {c_shingleDeleteId, "Delete", "vButton"},
    {c_shingleLibraryPopupId, "Library", "iPopChoice"},
    {c_shingleNewLibId, "New", "vButton"},
    {c_shingleDelLibId, "Delete", "vButton"},
    {c_shingleThumbId, "dThumbnail", "dThumbnail"},
    {c_shingleShapePopupId, "Shape", "iPopChoice"},
    {c_shingleShapeLibId, "Library", "iPopChoice"},
    {c_shinglePreviewRowsId, "preview rows", "integer"},
};

void LwShingleLibHints(std::vector<void*>& hints) {
    XPanelPopCountFunc* const cntPresetP = &PopCnt_preset_P;
    XPanelPopNameFunc* const fncPresetP = &PopFnc_preset_P;
    XPanelPopCountFunc* const cntDirP = &PopCnt_dir_P;
    XPanelPopNameFunc* const fncDirP = &PopFnc_dir_P;
    XPanelPopCountFunc* const cntPresetF = &PopCnt_preset_F;
    XPanelPopNameFunc* const fncPresetF = &PopFnc_preset_F;
    XPanelPopCountFunc* const cntDirF = &PopCnt_dir_F;
    XPanelPopNameFunc* const fncDirF = &PopFnc_dir_F;
    XPanelButtonFunc* const save = &Btn_savePreset_P;
    XPanelButtonFunc* const del = &Btn_delPreset_P;
    XPanelButtonFunc* const newLib = &Btn_newlib_P;
    XPanelButtonFunc* const delLib = &Btn_dellib_P;
    XPanelDrawFunc* const draw = &DrawFunc_libthumb_F;
    XPanelClickFunc* const click = &ZoomFunc_libthumb_F;
    void* const words[] = {
        LibHintWord(VH_XPHINT_POPUP_FUNCS),
        LibHintWord(c_shinglePresetPopupId),
        LibHintFunc(cntPresetP),
        LibHintFunc(fncPresetP),
        LibHintWord(VH_XPHINT_BUTTON),
        LibHintWord(c_shingleSaveId),
        LibHintFunc(save),
        LibHintWord(VH_XPHINT_BUTTON),
        LibHintWord(c_shingleDeleteId),
        LibHintFunc(del),
        LibHintWord(VH_XPHINT_POPUP_FUNCS),
        LibHintWord(c_shingleLibraryPopupId),
        LibHintFunc(cntDirP),
        LibHintFunc(fncDirP),
        LibHintWord(VH_XPHINT_BUTTON),
        LibHintWord(c_shingleNewLibId),
        LibHintFunc(newLib),
        LibHintWord(VH_XPHINT_BUTTON),
        LibHintWord(c_shingleDelLibId),
        LibHintFunc(delLib),
        LibHintWord(VH_XPHINT_DRAW_FUNC),
        LibHintWord(c_shingleThumbId),
        LibHintFunc(draw),
        LibHintWord(VH_XPHINT_CLICK_FUNC),
        LibHintWord(c_shingleThumbId),
        LibHintFunc(click),
        LibHintWord(0),
        LibHintWord(VH_XPHINT_POPUP_FUNCS),
        LibHintWord(c_shingleShapePopupId),
        LibHintFunc(cntPresetF),
        LibHintFunc(fncPresetF),
        LibHintWord(VH_XPHINT_POPUP_FUNCS),
        LibHintWord(c_shingleShapeLibId),
        LibHintFunc(cntDirF),
        LibHintFunc(fncDirF),
        LibHintWord(VH_XPHINT_MINIMUM),
        LibHintWord(c_shinglePreviewRowsId),
        LibHintWord(1),
    };
    hints.insert(hints.end(), std::begin(words), std::end(words));
}
