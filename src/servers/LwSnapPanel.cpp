/*
 * Connects the snap panel model to the host's classic panel service through one module-wide host
 * object. Activation loads the options, makes a model over the current option stores if needed and
 * asks it to show itself; the model calls back into the host object to open, fill or destroy the
 * panel. Control events travel the other way: the handle is looked up in the control array, the
 * value is read by kind and passed to the model. Control indexes are shared by the model's table,
 * the handles and the item lists, so their order must agree.
 */
#include "servers/LwSnapPanel.h"

#include "host/LwGlobal.h"
#include "hostsdk/ClassicPanel.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/SnapOpt.h"
#include "snap/SnapPanel.h"

#include <cmath>
#include <memory>

namespace {

// The classic service answers control values as integers or as doubles by kind.
bool SnapCtlIsFloat(e_SnapCtlKind kind) {
    return kind == e_SnapCtlFloat || kind == e_SnapCtlAngleField;
}

// A kind without a case of its own becomes a plain canvas.
int SnapCtlHostKind(e_SnapCtlKind kind) {
    switch (kind) {
    case e_SnapCtlChoice:
        return VH_CCTL_CHOICE;
    case e_SnapCtlToggle:
        return VH_CCTL_TOGGLE;
    case e_SnapCtlPopup:
        return VH_CCTL_POPUP;
    case e_SnapCtlFloat:
        return VH_CCTL_FLOAT;
    case e_SnapCtlMiniSlider:
        return VH_CCTL_SLIDER;
    case e_SnapCtlAngleField:
        return VH_CCTL_ANGLE;
    case e_SnapCtlButton:
        return VH_CCTL_BUTTON;
    }
    return VH_CCTL_CANVAS;
}

class LwSnapPanelHost : public SnapPanelHost {
public:
    std::unique_ptr<SnapPanel> model;
    // Compared on each activation with the current stores, to notice that the model refers to
    // replaced ones.
    SNAP_OPTIONS* opts = nullptr; // the stores the model was made over
    SnapOpt* data = nullptr;

    st_ClassicPanelFuncs* panfSnap = nullptr;
    ClassicPanelId panelID = nullptr;
    ClassicControlId ctl[e_SnapCtlCount] = {};
    // The host is handed item lists ended by null; they live as long as the module.
    char const* items[e_SnapCtlCount][8] = {};

    LwSnapPanelHost() {
        for (int k = 0; k < e_SnapCtlCount; ++k) {
            SnapCtlDesc const& d = SnapPanel::s_ctls[k];
            // At most 7 of the 8 slots are filled, so the last stays null and ends the list even
            // for a table row with more items.
            for (int i = 0; i < d.itemCount && i < 7; ++i) items[k][i] = d.items[i];
        }
    }

    bool OpenPanel(char const* title, SnapPanel&) override {
        panfSnap = LwGlobal<st_ClassicPanelFuncs>(VH_GLOBAL_CLASSIC_PANELS);
        if (!panfSnap) return false;
        panelID = panfSnap->create(title);
        if (!panelID) return false;
        // Filled in ascending order, because AddControl places a control relative to an anchor
        // with a smaller index.
        for (int k = 0; k < e_SnapCtlCount; ++k) ctl[k] = AddControl(k);
        panfSnap->setCloseFunc(panelID, &closePanSnap, nullptr);
        panfSnap->open(panelID, VH_CPANEL_NOBLOCK | VH_CPANEL_FLOATING);
        return true;
    }

    // The handles are cleared even when there was nothing to destroy, so a second call does no
    // harm.
    void DestroyPanel() override {
        if (panfSnap && panelID) panfSnap->destroy(panelID);
        Forget();
    }

    void ShowValues(SnapPanel const& panel) override {
        if (!panfSnap || !panelID) return;
        for (int k = 0; k < e_SnapCtlCount; ++k) {
            if (!ctl[k]) continue;
            e_SnapCtlKind const kind = SnapPanel::s_ctls[k].kind;
            // Comes before the button test: a button can be enabled or disabled but has no value
            // to show.
            panfSnap->enable(ctl[k], panel.Enabled(k) ? 1 : 0);
            if (kind == e_SnapCtlButton) continue;
            if (SnapCtlIsFloat(kind))
                panfSnap->setFloat(ctl[k], panel.Value(k));
            else
                panfSnap->setInt(ctl[k], static_cast<int>(std::lround(panel.Value(k))));
        }
    }

    void Info(char const* text) override {
        if (auto* msg = LwGlobal<st_HostMessages>(VH_GLOBAL_MESSAGES); msg && msg->showInfo)
            msg->showInfo(text, nullptr);
    }

    // The leading colons are needed, since inside the class the member's name hides the free
    // function.
    void LoadOptions() override { ::LoadOptions(options, g_opt); }
    bool SaveOptions() override { return ::SaveOptions(options, g_opt); }

    // The panel is gone (destroyed by us or closed by the user): its handles are stale.
    void Forget() {
        panelID = nullptr;
        for (ClassicControlId& c : ctl) c = nullptr;
    }

    int Find(ClassicControlId control) const {
        // A control that could not be created leaves a null entry; without this test a null handle
        // would match it.
        if (!control) return -1;
        for (int k = 0; k < e_SnapCtlCount; ++k)
            if (ctl[k] == control) return k;
        return -1;
    }

    static void eventSNAP(ClassicControlId control, void* userData);
    static void closePanSnap(ClassicPanelId panel, void* userData);

private:
    ClassicControlId AddControl(int k) {
        SnapCtlDesc const& d = SnapPanel::s_ctls[k];
        if (d.separatorBefore) {
            st_ClassicControlDesc sep{};
            sep.kind = VH_CCTL_CANVAS;
            sep.width = SnapPanel::c_separator_width;
            panfSnap->addControl(panelID, &sep);
        }
        st_ClassicControlDesc desc{};
        desc.kind = SnapCtlHostKind(d.kind);
        desc.label = d.label;
        desc.items = d.itemCount > 0 ? items[k] : nullptr;
        desc.width = d.width;
        desc.minimum = d.min;
        desc.maximum = d.max;
        ClassicControlId const c = panfSnap->addControl(panelID, &desc);
        if (!c) return nullptr;
        // Without a usable anchor the control stays where the host put it. Otherwise it takes the
        // anchor's height, plus c_below when it belongs under the anchor.
        if (d.anchor >= 0 && d.anchor < k && ctl[d.anchor]) {
            int const y = panfSnap->getY(ctl[d.anchor]) + (d.below ? SnapPanel::c_below : 0);
            panfSnap->place(c, d.x, y);
        }
        panfSnap->setEventFunc(c, &eventSNAP, nullptr);
        return c;
    }
};

LwSnapPanelHost& SnapHost() {
    static LwSnapPanelHost host;
    return host;
}

// The host passes no user data, so the panel is found through the module's single object. A button
// has no value to read and sends 0.0.
void LwSnapPanelHost::eventSNAP(ClassicControlId control, void*) {
    LwSnapPanelHost& h = SnapHost();
    int const k = h.Find(control);
    if (k < 0 || !h.model || !h.panfSnap) return;
    e_SnapCtlKind const kind = SnapPanel::s_ctls[k].kind;
    double value = 0.0;
    if (SnapCtlIsFloat(kind))
        value = h.panfSnap->getFloat(control);
    else if (kind != e_SnapCtlButton)
        value = h.panfSnap->getInt(control);
    h.model->Event(k, value);
}

void LwSnapPanelHost::closePanSnap(ClassicPanelId panel, void*) {
    LwSnapPanelHost& h = SnapHost();
    if (panel != h.panelID) return;
    // The handles go first, so whatever the model does in Closed can no longer reach the closed
    // panel through them.
    h.Forget();
    if (h.model) h.model->Closed();
}

// The stores the panel works on now; false while the module holds no option block.
bool SnapStores(SNAP_OPTIONS*& opts, SnapOpt*& data) {
    if (!options.m_obj) return false;
    opts = &options.m_obj->Snap();
    data = g_opt.m_obj ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return true;
}

} // namespace

int Activate_w_SNAP(int version, HostGlobalFunc* global, void*, void*) {
    if (version != SnapPanel::c_version) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    LwSnapPanelHost& h = SnapHost();
    h.LoadOptions();
    SNAP_OPTIONS* opts = nullptr;
    SnapOpt* data = nullptr;
    if (!SnapStores(opts, data)) return VH_ACTIVATE_OK;
    // Compares addresses, not contents: options reloaded in place keep the model, a replaced block
    // or tree drops it. With the panel open the command ends after closing it, and the next
    // activation makes the new model; with it closed, the new model is made and shown in this same
    // run.
    if (h.model && (opts != h.opts || data != h.data)) {
        // The model's stores are gone. An open panel is closed, as this command would close it.
        bool const wasOpen = h.model->IsOpen();
        if (wasOpen) h.DestroyPanel();
        h.model.reset();
        if (wasOpen) return VH_ACTIVATE_OK;
    }
    if (!h.model) {
        h.model = std::make_unique<SnapPanel>(*opts, data, h);
        h.opts = opts;
        h.data = data;
    }
    h.model->Show(true);
    return VH_ACTIVATE_OK;
}

// Does nothing before the first activation or after a release, as only the command makes a model.
void showSNAPpanel(bool toggle) {
    LwSnapPanelHost& h = SnapHost();
    if (h.model) h.model->Show(toggle);
}

// The pointer stays owned by the module and dangles once an activation replaces the model or
// SnapPanelRelease drops it.
SnapPanel const* SnapPanelModel() {
    return SnapHost().model.get();
}

// The panel is destroyed before the model, while the model can still tell whether it is open. The
// host object itself remains, so a later activation can start again.
void SnapPanelRelease() {
    LwSnapPanelHost& h = SnapHost();
    if (h.model && h.model->IsOpen()) h.DestroyPanel();
    h.model.reset();
    h.opts = nullptr;
    h.data = nullptr;
}
