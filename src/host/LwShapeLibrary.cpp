/*
 * Connects the host's C-style panel callbacks to the shape library functions, which know only the
 * abstract LibPanelHost and LibDrawArea. A panel is first bound, which stores the host's function
 * table and the libraries in globals. Each draw, zoom or button callback then wraps the raw host
 * ids in short-lived adapters on the stack and calls the library function of the same name, which
 * answers through those adapters. The pop-up callbacks need no adapter and drop the host's data
 * pointer.
 */
#include "host/LwShapeLibrary.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "hostsdk/ClassicPanel.h"

st_XPanelFuncs* glvXPanelFuncs = nullptr;

namespace {

// The draw functions of one host draw area, for the store's drawing.
class LwLibDrawArea : public LibDrawArea {
public:
    // The table may be null, and so may each entry in it: a drawing call without its function is
    // dropped silently, so drawing code needs no checks of its own.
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
    // The table is taken from the global once, at construction; a later bind does not reach an
    // adapter that already exists.
    explicit LwLibPanelHost(XPanelId panel) : m_funcs(glvXPanelFuncs), m_panel(panel) {}

    void SetValue(int controlId, void const* value) override {
        // The host's function takes a non-const pointer, hence the const_cast below; the value
        // itself is not copied here.
        if (m_funcs && m_funcs->writeValue && m_panel)
            m_funcs->writeValue(m_panel, static_cast<unsigned long>(controlId),
                                const_cast<void*>(value));
    }
    void RefreshView() override {
        if (m_funcs && m_funcs->refresh && m_panel) m_funcs->refresh(m_panel);
    }
    // The host redraws the thumbnails only after a panel of its own came and went.
    void FlashEmptyPanel() override {
        // This goes through the classic panel service, looked up on each call, and not through
        // m_funcs or m_panel.
        auto* cp = LwGlobal<st_ClassicPanelFuncs>(VH_GLOBAL_CLASSIC_PANELS);
        if (!cp || !cp->create) return;
        ClassicPanelId p = cp->create("");
        if (!p) return;
        // The panel is opened, closed and destroyed within this one call, so its id never leaves
        // the function.
        if (cp->open) cp->open(p, 0);
        if (cp->close) cp->close(p);
        if (cp->destroy) cp->destroy(p);
    }

private:
    st_XPanelFuncs* m_funcs;
    XPanelId m_panel;
};

// Null before the first bind; LwLibDrawArea accepts that and draws nothing.
st_XPanelDrawFuncs const* LibDrawFuncs() {
    return glvXPanelFuncs ? glvXPanelFuncs->drawFuncs : nullptr;
}

using LibDrawCallback = void (*)(LibPanelHost&, int, LibDrawArea&, int, int);
using LibZoomCallback = void (*)(LibPanelHost&, int, int, int, int);
using LibButtonCallback = void (*)(LibPanelHost&, int);

// Both adapters end with this call, so f must not keep references to them. The id is narrowed to
// int here and widened again in SetValue: 0x8510 is 34064, which fits in an int and comes back
// unchanged.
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

} // namespace

// All five globals are replaced together. Callbacks carry no library of their own, so those of a
// panel built earlier act on the libraries bound last.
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
    // Not a recursion: the name is overloaded, and the LibDrawCallback parameter type makes the
    // compiler pick the form that takes a LibPanelHost. Changing that form's signature breaks the
    // match at compile time. The zoom and preset button callbacks below work the same way.
    LibHostDraw(&DrawFunc_libthumb_F, panel, id, area, w, h);
}
void DrawFunc_libthumb_F2(XPanelId panel, unsigned long id, XPanelDrawAreaId area, int w, int h) {
    LibHostDraw(&DrawFunc_libthumb_F2, panel, id, area, w, h);
}
// The draw area is left unnamed because a zoom only passes on the position and the click count.
void ZoomFunc_libthumb_F(XPanelId panel, unsigned long id, int x, int y, XPanelDrawAreaId,
                         int clicks) {
    LibHostZoom(&ZoomFunc_libthumb_F, panel, id, x, y, clicks);
}
void ZoomFunc_libthumb_F2(XPanelId panel, unsigned long id, int x, int y, XPanelDrawAreaId,
                          int clicks) {
    LibHostZoom(&ZoomFunc_libthumb_F2, panel, id, x, y, clicks);
}
int PopCnt_dir_F(void*) {
    // The empty argument list selects the overload without parameters; passing the pointer on
    // would make the function call itself endlessly.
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

// The library form takes only the panel, so the control id stops here, and the adapter passed as
// argument selects the overload.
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
