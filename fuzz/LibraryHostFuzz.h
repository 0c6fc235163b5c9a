#pragma once

// What the fuzz targets share that drive the module's library tools end to end through the
// stand-in host: a fresh host with the module attached for each input, a home folder and a shape
// library root of its own for the process (both removed when the process ends, so nothing is
// left in the user's home or in the working folder), the library file an input writes, and a
// script run. A step may fail (a shape that does not load is the user's to be told about); what
// must hold is that the run ends, without a sanitizer report, and that what the module wrote is
// finite.

#include "FuzzCheck.h"

#include "../tests/support/S3dFixture.h"

#include "cell/Tag.h"
#include "module/ServerTable.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include "SimHost.h"
#include "SimMesh.h"
#include "SimScript.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

// The host, its home and its library, made at the first input.
struct LibraryHostFuzz {
    S3dFixtureLibrary home{"fuzz_home"};
    S3dFixtureLibrary lib{"fuzz_lib"};
    std::unique_ptr<SimHost> host;

    LibraryHostFuzz() { ::setenv("HOME", home.Root().c_str(), 1); }

    // A fresh host with the module attached, for one input: nothing of the last input's scene
    // stays, so that a long run keeps its memory bounded.
    void Start() {
        host.reset();
        host = std::make_unique<SimHost>(SimHostSettings{});
        Require(host->Attach(&_mod_descrip));
    }

    // Made once and never destroyed: the module keeps calling into the host's globals until the
    // process is gone, after the thread's own objects have ended; only the two folders go at
    // exit.
    static LibraryHostFuzz& Get() {
        static LibraryHostFuzz* const h = [] {
            auto* made = new LibraryHostFuzz();
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(Get().home.Root(), ec);
                std::filesystem::remove_all(Get().lib.Root(), ec);
            });
            return made;
        }();
        return *h;
    }

    // The library root made the options' preset path (read by the tools at each start).
    void UseLibrary() const {
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
        g.SetPresetPath(lib.Root().c_str());
        Require(SaveOptions(options, g_opt));
    }

    // Writes a file of the library (the path relative to its root), replacing one there.
    void Put(std::string const& path, std::string const& text) const { lib.Write(path, text); }

    // Runs the script; the run must end (a failing step is allowed) and every point of the
    // current object must be finite.
    void Run(std::string const& text) const {
        SimScript const script = SimReadScript(text);
        Require(script.ok);
        (void)host->Run(script);
        SimMesh& m = host->Mesh();
        m.ForEachPoint([](SimPoint const& p) {
            for (double c : p.info.position) Require(std::isfinite(c));
        });
    }
};
