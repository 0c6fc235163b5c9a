// simhost: runs a module in the stand-in host from a script.
//
//   simhost --module <path.so> [--out DIR] [--settings DIR] [--library DIR|none] [--trace]
//           script.sim
//   simhost --module <path.so> --list
//   simhost --module <path.so> --panel SERVER
//
// The first form loads the module, runs the script's steps and writes what the script saves
// (OBJ, the full text form and one SVG picture per view) into DIR, the current folder by
// default; it prints each file it wrote. --trace prints every host call in order as it
// happens, where each click lands in world coordinates, and which point the tool took under the
// button and after the release. What the module reports through its messages, and what the host
// noticed (a tool stopped after too many rebuilds, a panel it refused), goes to the error
// output, each with the script line it came from.
//
// Settings: the module keeps its options (every tool's last settings) in the user's settings
// folder, so that in a real host one session starts where the last one ended. A run here gets
// a fresh, empty settings folder of its own, removed at the end, so that the same script gives
// the same result on every run; --settings DIR names a folder that is kept, for runs that are
// meant to carry settings from one to the next.
//
// Shape library: the module asks for its library folder the first time a library tool starts.
// simhost answers that question before the script with a copy of examples/library of the
// source tree made in the settings folder (a tool that saves a preset or a shape writes into
// its library, and a run never changes the tree), or with --library DIR as it is (--library
// none leaves the question unanswered), unless the settings folder already names one.
//
// The second form prints the module's servers by command group, the third the controls of a
// tool's panel (labels, kinds, values, choices, least values).
//
// Exit status: 0 when every step ran; 1 when the module or a step failed, or the module
// reported an error the script did not expect (the message names the script line); 2 for a
// wrong command line.

#include "SimHost.h"
#include "SimHostArgs.h"
#include "SimScript.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#ifndef SIMHOST_LIBRARY
#define SIMHOST_LIBRARY ""
#endif

namespace {

constexpr int c_exitOk = 0;
constexpr int c_exitFailed = 1;
constexpr int c_exitUsage = 2;

// A script larger than this is not a hand-written script; refusing it keeps the reader's
// memory bounded.
constexpr std::uintmax_t c_maxScriptBytes = 16u << 20;

// The tool whose start makes the module ask for its library folder.
constexpr char const* c_libraryTool = "FenceTool";

int Usage(char const* why) {
    std::cerr << "simhost: " << why << "\n"
              << "usage: simhost --module <path.so> [--out DIR] [--settings DIR]\n"
              << "                [--library DIR|none] [--trace] script.sim\n"
              << "       simhost --module <path.so> --list\n"
              << "       simhost --module <path.so> --panel SERVER\n";
    return c_exitUsage;
}

// The library the module is shown by default, copied to `copy` once: a kept settings folder
// goes on with the copy it holds, with what earlier runs wrote into it. `library` then names
// the copy.
bool CopyLibrary(std::string& library, std::filesystem::path const& copy, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(copy, ec)) fs::copy(library, copy, fs::copy_options::recursive, ec);
    if (ec || !fs::is_directory(copy)) {
        why = "cannot copy the shape library " + library + " to " + copy.string();
        return false;
    }
    library = copy.string();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    SimHostArgs args;
    args.library = SIMHOST_LIBRARY;
    std::string why;
    if (!ParseSimHostArgs(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc),
                          args, why))
        return Usage(why.c_str());
    if (args.help) {
        Usage("runs a module in the stand-in host");
        return c_exitOk;
    }
    std::string const& modulePath = args.modulePath;
    std::string library = args.library;
    bool const libraryGiven = args.libraryGiven;
    std::string const& panel = args.panel;
    std::string const& scriptPath = args.scriptPath;
    bool const list = args.list;
    bool const inspect = args.Inspect();

    SimScript script;
    if (!inspect) {
        std::string text;
        if (!SimReadFile(scriptPath, c_maxScriptBytes, text, why)) {
            std::cerr << "simhost: cannot read the script " << scriptPath << ": " << why << "\n";
            return c_exitFailed;
        }
        script = SimReadScript(text);
        if (!script.ok) {
            std::cerr << scriptPath << ": " << script.message << "\n";
            return c_exitFailed;
        }
    }

    // The module makes the folders of its library where it is pointed: only a folder that is
    // there is shown to it.
    bool const showLibrary = library != "none" && !library.empty();
    if (showLibrary && !std::filesystem::is_directory(library)) {
        std::cerr << "simhost: the shape library " << library << " is no folder\n";
        return c_exitFailed;
    }

    SimSettingsFolder settingsFolder;
    if (!settingsFolder.Open(args.settingsDir, why)) {
        std::cerr << "simhost: " << why << "\n";
        return c_exitFailed;
    }
    if (showLibrary && !libraryGiven &&
        !CopyLibrary(library, settingsFolder.Path() / "library", why)) {
        std::cerr << "simhost: " << why << "\n";
        return c_exitFailed;
    }
    SimHostSettings settings;
    settings.outDir = args.outDir;
    if (!inspect) settings.scriptDir = std::filesystem::path(scriptPath).parent_path();
    if (args.trace) settings.trace = &std::cout;
    settings.logCalls = args.trace;
    settings.messages = &std::cerr;
    settings.strict = true;
    SimHost host(settings);
    if (!host.Load(modulePath)) {
        std::cerr << "simhost: " << host.Error() << "\n";
        return c_exitFailed;
    }
    if (list) {
        host.ListServers(std::cout);
        return c_exitOk;
    }
    // A module without the library tool (the test plug-in) has no library to be shown.
    if (showLibrary) host.ChooseLibrary(std::filesystem::absolute(library), c_libraryTool);
    if (!panel.empty()) {
        if (!host.ListPanel(panel, std::cout)) {
            std::cerr << "simhost: " << host.Error() << "\n";
            return c_exitFailed;
        }
        return c_exitOk;
    }
    bool const ok = host.Run(script);
    for (auto const& file : host.Written()) std::cout << "wrote " << file.string() << "\n";
    if (!ok) {
        std::cerr << scriptPath << ": " << host.Error() << "\n";
        return c_exitFailed;
    }
    return c_exitOk;
}
