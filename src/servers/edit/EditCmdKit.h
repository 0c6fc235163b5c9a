#pragma once

// What the one-shot commands of the measuring, conversion, fixing and editing groups do alike
// beyond the command shape of the tool server frame (ToolServer.h): the version test and the
// options read, the edit opened on the user's selection and closed, the one-foreground-layer
// test of the commands that edit the layer, the selection read into a mesh model, the host's
// information and error lines, and the measurement texts in the global units.
//
// A command works on locals only: nothing it makes outlives the call.
//
// Host user-interface thread only.

#include "base/DynamicString.h"
#include "host/LwElements.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"
#include "servers/frame/ToolServer.h"

// The tolerance of the commands that run without a viewport: the view threshold the scene event
// reports when it has no viewport (1/630000).
inline constexpr double c_cmd_tol = 1.0 / 630000.0;

// The first steps of a command: false for a version other than 3 (the command then answers
// VH_ACTIVATE_WRONG_VERSION and does nothing); otherwise the accessor is stored, both options
// files are read, and true.
bool EditCmdBegin(int version, HostGlobalFunc* global);

// The edit of a command, opened on the user's selection (edit-begin (0, 0, 1)) and closed with
// no error when it goes out of scope (or at Done); null inside when the host opened none.
class EditCmdEdit {
public:
    explicit EditCmdEdit(void* local);
    EditCmdEdit(EditCmdEdit const&) = delete;
    EditCmdEdit& operator=(EditCmdEdit const&) = delete;
    ~EditCmdEdit() { Done(); }
    st_MeshEditOp* Op() const { return m_op; }
    // Reads the selected elements of the primary layer (of one polygon type when typeFilter is
    // not 0) into mesh and opens its build; false, reading nothing, without an edit.
    bool Read(LwElements& mesh, int typeFilter) const;
    void Done();

private:
    st_MeshEditOp* m_op = nullptr;
};

// The test of the commands that edit the layer: exactly one foreground layer, or the error
// "Select only one foreground layer!" and false. A host that lists no foreground layer fails it
// too: there is no layer the edit could be meant for.
bool EditCmdOneLayer();

// A length, area or volume (power 1, 2, 3) in the global unit system and digits.
void EditCmdPrintf(DynamicString<char>& out, double value, int power);
