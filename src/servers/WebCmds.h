#pragma once

// The support and forum commands: they open the maker's support page and user forum in the
// default web browser. They exist as host command servers ("VEMRO Support", "VEMRO Forum") and
// as command cells the class registry makes by key (WebSupportCmd, WebForumCmd), which no
// server creates. A page that cannot be opened is not reported.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"
#include "scene/ScnCmd.h"

inline constexpr char const* c_web_forum_page = "https://www.domivex.com/forum";
inline constexpr char const* c_web_support_page = "https://www.domivex.com/support";

// Activations: 1 for an interface version other than 3; otherwise the accessor and the local
// record are kept, the options loaded, the page opened, and 0 answered.
int Activate_w_VEMROForum(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_VEMROSupport(int version, HostGlobalFunc* global, void* local, void* serverData);

class WebForumCmd : public Cmd {
    CELL_IDENTITY(Cmd, "WebForumCmd")
    static WebForumCmd* Create() { return new WebForumCmd(); }

    bool IsEnabled() override { return true; }
    bool IsActive() override { return false; }
    void ExecuteCmd(Scene& scene) override;
};

class WebSupportCmd : public Cmd {
    CELL_IDENTITY(Cmd, "WebSupportCmd")
    static WebSupportCmd* Create() { return new WebSupportCmd(); }

    bool IsEnabled() override { return true; }
    bool IsActive() override { return false; }
    void ExecuteCmd(Scene& scene) override;
};

void RegisterWebCmdCells();

// What opens a web page: Web::OpenWebPage unless replaced (tests record instead of starting a
// browser). Null restores the default.
using WebPageOpener = bool (*)(char const* address);
void SetWebPageOpener(WebPageOpener opener);
// Opens a page through the installed opener; a failure is not reported.
void LwOpenWebPage(char const* address);
