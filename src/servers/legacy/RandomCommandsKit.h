#pragma once

// What the two random commands share: the command's first steps, the one-layer test, the host
// commands and the edit of a command, and their modal form panels made from control rows whose
// values live in the legacy option block. Host user-interface thread only.

#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/XPanel.h"
#include "servers/frame/ServerRows.h"

// Version 3, else false; the accessor and the command's local record kept, the options read.
bool RandomCmdBegin(int version, HostGlobalFunc* global, void* local);
// Exactly one foreground layer, or the error "Select only one foreground layer!" and false.
bool RandomOneLayer();
// Runs a host command through the kept local record.
void RandomHostCommand(char const* text);

// An edit of the command's object through the kept local record; null inside when the host
// opened none. Done ends it with no error and the selection flags; the destructor with none.
class RandomEdit {
public:
    static constexpr int c_selected = 1;     // the selected items
    static constexpr int c_rewrite = 0x8002; // the whole layer, its selection rewritten

    explicit RandomEdit(int selection);
    RandomEdit(RandomEdit const&) = delete;
    RandomEdit& operator=(RandomEdit const&) = delete;
    ~RandomEdit() { Done(0); }
    st_MeshEditOp* Op() const { return m_op; }
    void Done(int selection);

private:
    st_MeshEditOp* m_op = nullptr;
};

// A modal form panel from rows and the panel's own hints (its title, its change function).
struct RandomForm {
    st_XPanelFuncs* funcs = nullptr;
    XPanelId id = nullptr;

    bool Make(ServerRows rows, ServerPanelHints const& panel);
    // Posts it modally, then destroys it: 1 when the user confirmed.
    int Post();
    void Write(unsigned long ctl, void const* value) const;
    void* Read(XPanelId panel, unsigned long ctl) const;
};

// Stores the form's value of row id by the row's rule; false without one.
bool RandomStoreLeg(ServerRows rows, unsigned long id, void* value);
// Writes the block's values of the rows stored there into the form.
void RandomWriteLeg(RandomForm const& form, ServerRows rows);
