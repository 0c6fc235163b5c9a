// Every working server of the module's table walked through the stand-in host as a user would
// try it: on an empty scene, on a selected box and on curves, a tool is activated, clicked,
// dragged, clicked with the alternate button (keep and start anew) and accepted, then activated
// again, clicked and dragged in the perspective view and cancelled; a command is run twice.
// The walk reads the table the host reads, so a server that becomes available is walked from
// then on. It fails on a tool that keeps asking for builds (the host's rebuild cap) or answers
// an unknown test code; a sanitizer report or a crash ends the program, and a server that hangs
// (see WalkWatchdog) is named and ends it too.

#include "WalkWatchdog.h"
#include "module/ServerTable.h"
#include "servers/WebCmds.h"
#include "tests/servers/draw/ServerHostKit.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

bool WalkOpenPage(char const*) {
    return true; // no browser is started by a test
}

// The scenes a server meets, each made fresh in a new object.
enum class WalkScene { Empty, SelectedBox, Curves };
constexpr WalkScene c_walk_scenes[] = {WalkScene::Empty, WalkScene::SelectedBox, WalkScene::Curves};

char const* WalkSceneName(WalkScene s) {
    switch (s) {
    case WalkScene::Empty:
        return "an empty scene";
    case WalkScene::SelectedBox:
        return "a selected box";
    case WalkScene::Curves:
        return "curves";
    }
    return "";
}

void WalkMake(ServerHost& h, WalkScene scene) {
    h.Run("new\nlayers 1\n");
    if (scene == WalkScene::SelectedBox) {
        h.AddBox();
        h.SelectAll();
    }
    if (scene == WalkScene::Curves) {
        h.AddPolyLine({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, true);
        h.AddPolyLine({{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}});
        h.SelectAll();
    }
}

// A user's steps with a tool. Each runs on its own, so that a step the host refuses (a tool
// that does not start on this scene) leaves the rest to be tried.
char const* const c_walk_tool_steps[] = {
    "click top at 0.2 0 0.3",
    "drag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4",
    "click top at 0.6 0 -0.4 alternate",
    "accept",
    "ACTIVATE",
    "click perspective 20 20",
    "click perspective 780 580",
    "drag perspective 380 280 to 460 340 steps 4",
    "key enter",
    "cancel",
};

// What the host noticed that no tool may do: ask for builds without end, or answer a code the
// protocol does not have.
bool WalkFault(std::string const& report) {
    return report.find("rebuild cap") != std::string::npos ||
           report.find("unknown test code") != std::string::npos;
}

} // namespace

TEST(ServerWalk, EveryServerOnEveryScene) {
    SetWebPageOpener(&WalkOpenPage);
    {
        // A minute of processor time is some thirty times what the slowest step needs; two
        // minutes without progress or a quarter of an hour of wall time end the walk.
        WalkWatchdog watchdog(std::chrono::seconds(60), std::chrono::seconds(120),
                              std::chrono::seconds(900));
        int walked = 0;
        for (int i = 0; ServerDesc[std::size_t(i)].serverClass != nullptr; ++i) {
            st_HostServer const& server = ServerDesc[std::size_t(i)];
            std::string const cls = server.serverClass;
            bool const tool = cls == VH_CLASS_TOOL;
            if (!c_server_specs[i].available || (!tool && cls != VH_CLASS_COMMAND)) continue;
            ++walked;
            std::string const activate = std::string("activate ") + server.name;
            // A host of its own for each server: the host's mesh keeps the items of every
            // object it had, which its checked counts walk at every call.
            watchdog.Begin(std::string(server.name) + "'s start");
            ServerHost h;
            // No record of every host call: the walk looks only at what the host reports.
            h.host.Log().enabled = false;
            for (WalkScene scene : c_walk_scenes) {
                std::string const what = std::string(server.name) + " on " + WalkSceneName(scene);
                SCOPED_TRACE(what);
                watchdog.Begin(what);
                std::size_t const before = h.host.Reports().size();
                WalkMake(h, scene);
                h.host.Run(SimReadScript(activate));
                if (tool) {
                    for (char const* step : c_walk_tool_steps)
                        h.host.Run(
                            SimReadScript(std::string(step) == "ACTIVATE" ? activate : step));
                } else {
                    h.host.Run(SimReadScript(activate));
                }
                std::vector<std::string> const& reports = h.host.Reports();
                for (std::size_t r = before; r < reports.size(); ++r)
                    EXPECT_FALSE(WalkFault(reports[r])) << reports[r];
            }
        }
        watchdog.Begin("the host's end");
        // The whole table but the polygon types and what is not built yet.
        EXPECT_GE(walked, 90);
    }
    SetWebPageOpener(nullptr);
}

// The watchdog still catches both kinds of hang, with limits of a few seconds: a step that
// keeps the processor busy and a step that waits for ever.
TEST(ServerWalkDeathTest, TheWatchdogNamesABusyAndAWaitingStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using std::chrono::seconds;
    EXPECT_DEATH(
        {
            WalkWatchdog watchdog(seconds(1), seconds(60), seconds(60));
            watchdog.Begin("a busy step");
            // Ends after half a minute: a watchdog that does not fire fails the test, not hangs it.
            auto const end = std::chrono::steady_clock::now() + seconds(30);
            volatile unsigned long spin = 0;
            while (std::chrono::steady_clock::now() < end) spin = spin + 1;
        },
        "hang: a busy step used more than 1 s of processor time");
    EXPECT_DEATH(
        {
            WalkWatchdog watchdog(seconds(60), seconds(2), seconds(60));
            watchdog.Begin("a waiting step");
            std::this_thread::sleep_for(seconds(30));
        },
        "hang: a waiting step made no progress for 2 s");
}
