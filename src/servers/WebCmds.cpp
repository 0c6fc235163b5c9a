/*
 * Every route here, host activation or command cell, ends in LwOpenWebPage, which calls the
 * installed opener or, when there is none, Web::OpenWebPage. The opener is one pointer for the
 * whole module, so replacing it redirects both routes at once.
 */
#include "servers/WebCmds.h"

#include "host/LwGlobal.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "sys/SysIO.h"

namespace {

WebPageOpener s_web_page_opener = nullptr;

int WebCmdActivate(int version, HostGlobalFunc* global, void* local, char const* address) {
    // The version is tested before global and local are kept, so a refused activation leaves the
    // module's host pointers, its options and the browser alone.
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    localm = local;
    lwGlobalFunc = global;
    LoadOptions(options, g_opt);
    LwOpenWebPage(address);
    return VH_ACTIVATE_OK;
}

} // namespace

void LwOpenWebPage(char const* address) {
    if (s_web_page_opener != nullptr)
        s_web_page_opener(address);
    else
        Web::OpenWebPage(address);
}

void SetWebPageOpener(WebPageOpener opener) {
    s_web_page_opener = opener;
}

int Activate_w_VEMROForum(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return WebCmdActivate(version, global, local, c_web_forum_page);
}

int Activate_w_VEMROSupport(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    return WebCmdActivate(version, global, local, c_web_support_page);
}

void WebForumCmd::ExecuteCmd(Scene& /*scene*/) {
    LwOpenWebPage(c_web_forum_page);
}

void WebSupportCmd::ExecuteCmd(Scene& /*scene*/) {
    LwOpenWebPage(c_web_support_page);
}

void RegisterWebCmdCells() {
    RegisterCellClass<WebForumCmd>();
    RegisterCellClass<WebSupportCmd>();
}
