#pragma once

// The stand-in host around the module linked into the test program: a temporary home folder
// for the options files, the host globals installed, and the module attached (started) through
// the host's loader, which unloads (shuts it down) at the end.

#include "host/LwGlobal.h"
#include "host/module/ServerTable.h"

#include "SimCommand.h"
#include "SimGlobals.h"
#include "SimMesh.h"
#include "SimModule.h"
#include "SysTestKit.h"

#include <gtest/gtest.h>

struct ModuleHost {
    SysTempFolder home;
    SysEnvGuard env{"HOME", home.Path().c_str()};
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimCommand command{mesh};
    SimModule module;

    explicit ModuleHost(bool attach = true) {
        globals.Install();
        if (attach) {
            EXPECT_TRUE(module.Attach(&_mod_descrip)) << module.Error();
        }
    }
    ~ModuleHost() {
        module.Unload();
        lwGlobalFunc = nullptr;
    }

    // Messages whose text holds part.
    int MessagesWith(std::string const& part) const {
        int n = 0;
        for (SimMessage const& m : globals.messages)
            if (m.text.find(part) != std::string::npos) ++n;
        return n;
    }
};
