// simhost: runs a module in the stand-in host from a script.
//
//   simhost --module <path.so> [--out DIR] [--trace] script.sim
//   simhost --module <path.so> --list
//
// The first form loads the module, runs the script's steps and writes what the script saves
// (OBJ, the full text form and one SVG picture per view) into DIR, the current folder by
// default; it prints each file it wrote. --trace prints every host call in order as it
// happens; what the module reports through its messages, and what the host noticed (a tool
// stopped after too many rebuilds, a panel it refused), goes to the error output, each with the
// script line it came from. The second form prints the module's servers by command group.
//
// Exit status: 0 when every step ran, 1 when the module or a step failed (the message names
// the script line), 2 for a wrong command line.

#include "SimHost.h"
#include "SimScript.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr int c_exitOk = 0;
constexpr int c_exitFailed = 1;
constexpr int c_exitUsage = 2;

// A script larger than this is not a hand-written script; refusing it keeps the reader's
// memory bounded.
constexpr std::uintmax_t c_maxScriptBytes = 16u << 20;

int Usage(char const* why) {
    std::cerr << "simhost: " << why << "\n"
              << "usage: simhost --module <path.so> [--out DIR] [--trace] script.sim\n"
              << "       simhost --module <path.so> --list\n";
    return c_exitUsage;
}

} // namespace

int main(int argc, char** argv) {
    std::string modulePath;
    std::string outDir = ".";
    std::string scriptPath;
    bool trace = false;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view const a = argv[i];
        if (a == "--module" || a == "--out") {
            if (i + 1 >= argc) return Usage("an option needs a value");
            (a == "--module" ? modulePath : outDir) = argv[++i];
        } else if (a == "--trace") {
            trace = true;
        } else if (a == "--list") {
            list = true;
        } else if (a == "--help" || a == "-h") {
            Usage("runs a module in the stand-in host");
            return c_exitOk;
        } else if (!a.empty() && a[0] == '-') {
            return Usage(("unknown option " + std::string(a)).c_str());
        } else if (scriptPath.empty()) {
            scriptPath = a;
        } else {
            return Usage("more than one script");
        }
    }
    if (modulePath.empty()) return Usage("--module is missing");
    if (list != scriptPath.empty()) return Usage(list ? "--list takes no script" : "no script");

    SimScript script;
    if (!list) {
        std::string text, why;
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

    SimHostSettings settings;
    settings.outDir = outDir;
    if (!list) settings.scriptDir = std::filesystem::path(scriptPath).parent_path();
    if (trace) settings.trace = &std::cout;
    settings.messages = &std::cerr;
    SimHost host(settings);
    if (!host.Load(modulePath)) {
        std::cerr << "simhost: " << host.Error() << "\n";
        return c_exitFailed;
    }
    if (list) {
        host.ListServers(std::cout);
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
