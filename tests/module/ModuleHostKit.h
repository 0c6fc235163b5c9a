#pragma once

// The stand-in host around the module linked into the test program: a temporary home folder
// for the options files, the host globals installed, and the module attached (started) through
// the host's loader, which unloads (shuts it down) at the end.

#include "host/LwGlobal.h"
#include "module/ServerTable.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/WebCmds.h"

#include "SimCommand.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SimModule.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The web pages the module asked to open; no browser is started in a test.
inline std::vector<std::string> g_module_web_pages;
inline bool ModuleRecordWebPage(char const* address) {
    g_module_web_pages.emplace_back(address != nullptr ? address : "");
    return true;
}

struct ModuleHost {
    SysTempFolder home;
    SysEnvGuard env{"HOME", home.Path().c_str()};
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimCommand command{mesh};
    SimModule module;

    explicit ModuleHost(bool attach = true) {
        globals.Install();
        g_module_web_pages.clear();
        SetWebPageOpener(&ModuleRecordWebPage);
        if (attach) {
            EXPECT_TRUE(module.Attach(&_mod_descrip)) << module.Error();
        }
    }
    ~ModuleHost() {
        module.Unload();
        lwGlobalFunc = nullptr;
        SetWebPageOpener(nullptr);
        // A library unloaded takes the host sources its start-up installed with it; linked into
        // the program they would outlive it and name the options files of the tests after this
        // one by the host's ids.
        SetOptionsHostIdSource(nullptr);
        OptLeg::SetHostInfoSource(nullptr);
    }

    // Messages whose text holds part.
    int MessagesWith(std::string const& part) const {
        int n = 0;
        for (SimMessage const& m : globals.messages)
            if (m.text.find(part) != std::string::npos) ++n;
        return n;
    }
};
