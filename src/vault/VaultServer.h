#pragma once

// The vault server ("MENU_VEMRO2023_Vault", a developer tool of the Windows build's table):
// loads the regression vault named by the option "Path" (vault/VaultCase.h), runs its cases and
// reports them, and puts a case's input, expected output or fresh result into the foreground
// layers, draws the fresh result, logs the models and rewrites a case's expected output.
//
// It sits on the tool adapter (servers/frame/LwPlugin.h) without a core tool: mouse events only
// refresh the scene's event, everything is started from the panel. The host builds only when
// something asked for it (the activation, a panel value, a load or a test run); a build then
// replaces the foreground layers by the model the one switch that is on chooses, and when no
// switch chooses a model it changes nothing and says why once.
//
// The loaded vault, the current group and case and the fresh results are module state: they
// live until the next "Load All" or the module's end, not only while the tool is active.
//
// Host user-interface thread only.

#include "servers/frame/LwPlugin.h"
#include "tool/EditTool.h"
#include "vault/VaultCase.h"

class ValutLwPlugin : public LwPlugin<EditTool> {
public:
    void* Panel() override;
    void Draw(void* instance, st_LWWireDrawAccess* access) override;
    void UpdateMesh(st_MeshEditOp* op) override;
    // Only the builds asked for: without a core tool nothing else changes between builds.
    int Test() const { return m_testCode; }
};

extern ValutLwPlugin Valut_lw_plugin;

// The panel's controls.
enum e_VaultCtl : unsigned long {
    e_VaultCtlLoadAll = 0x8001,
    e_VaultCtlTestAll = 0x8002,
    e_VaultCtlGroup = 0x8010,
    e_VaultCtlTestGroup = 0x8011,
    e_VaultCtlOpenGroup = 0x8012,
    e_VaultCtlObject = 0x8020,
    e_VaultCtlTestObject = 0x8021,
    e_VaultCtlOpenObject = 0x8022,
    e_VaultCtlReWrite = 0x8023,
    e_VaultCtlLogIn = 0x8034,
    e_VaultCtlLogOut = 0x8035,
    e_VaultCtlLogTest = 0x8036,
    e_VaultCtlWriteIn = 0x8044,
    e_VaultCtlWriteOut = 0x8045,
    e_VaultCtlWriteTest = 0x8046,
    e_VaultCtlDrawTest = 0x8047,
};

int Activate_w_Vault(int version, HostGlobalFunc* global, void* local, void* serverData);

void* GetVault(void* inst, unsigned long id);
int SetVault(void* inst, unsigned long id, void* value);

// The vault as loaded, and the current group and case indexes.
Container<VaultGroupD>& VaultGroups();
int VaultCurrentGroup();
int VaultCurrentCase();
// The current case, or null.
VaultObj* VaultCurrent();
// The outcome of the last test button: cases run, cases passed, and one line per failed case
// ("<case> <report>").
struct VaultTestSummary {
    int run = 0;
    int passed = 0;
    double ms = 0.0;
    std::string failed;
};
VaultTestSummary const& VaultLastSummary();
