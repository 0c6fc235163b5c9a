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
// happens, and where each click lands in world coordinates. What the module reports through
// its messages, and what the host noticed (a tool stopped after too many rebuilds, a panel it
// refused), goes to the error output, each with the script line it came from.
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
#include "SimScript.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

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

// The settings folder of one run: a fresh temporary folder, removed at the end, or the one the
// user named. The module finds it as the home folder, as it finds the user's in a real host.
class SettingsFolder {
public:
    bool Open(std::string const& named, std::string& why) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!named.empty()) {
            m_path = fs::absolute(named, ec);
            if (!ec) fs::create_directories(m_path, ec);
            if (ec || !fs::is_directory(m_path)) {
                why = "cannot use the settings folder " + named;
                return false;
            }
        } else {
            std::string pattern =
                (fs::temp_directory_path(ec) / "simhost-settings-XXXXXX").string();
            if (ec || !::mkdtemp(pattern.data())) {
                why = "cannot make a temporary settings folder";
                return false;
            }
            m_path = pattern;
            m_temporary = true;
        }
        ::setenv("HOME", m_path.c_str(), 1);
        return true;
    }
    std::filesystem::path const& Path() const { return m_path; }
    ~SettingsFolder() {
        std::error_code ec;
        if (m_temporary) std::filesystem::remove_all(m_path, ec);
    }

private:
    std::filesystem::path m_path;
    bool m_temporary = false;
};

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
    std::string modulePath;
    std::string outDir = ".";
    std::string settingsDir;
    std::string library = SIMHOST_LIBRARY;
    std::string panel;
    std::string scriptPath;
    bool libraryGiven = false;
    bool trace = false;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view const a = argv[i];
        if (a == "--module" || a == "--out" || a == "--settings" || a == "--library" ||
            a == "--panel") {
            if (i + 1 >= argc)
                return Usage(("the option " + std::string(a) + " needs a value").c_str());
            std::string& value = a == "--module"     ? modulePath
                                 : a == "--out"      ? outDir
                                 : a == "--settings" ? settingsDir
                                 : a == "--library"  ? library
                                                     : panel;
            value = argv[++i];
            if (a == "--library") libraryGiven = true;
            if (value.empty())
                return Usage(("the option " + std::string(a) + " needs a value").c_str());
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
    if (list && !panel.empty()) return Usage("--list and --panel do not go together");
    bool const inspect = list || !panel.empty();
    if (inspect != scriptPath.empty())
        return Usage(inspect ? "--list and --panel take no script" : "no script");

    SimScript script;
    if (!inspect) {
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

    // The module makes the folders of its library where it is pointed: only a folder that is
    // there is shown to it.
    bool const showLibrary = library != "none" && !library.empty();
    if (showLibrary && !std::filesystem::is_directory(library)) {
        std::cerr << "simhost: the shape library " << library << " is no folder\n";
        return c_exitFailed;
    }

    std::string why;
    SettingsFolder settingsFolder;
    if (!settingsFolder.Open(settingsDir, why)) {
        std::cerr << "simhost: " << why << "\n";
        return c_exitFailed;
    }
    if (showLibrary && !libraryGiven &&
        !CopyLibrary(library, settingsFolder.Path() / "library", why)) {
        std::cerr << "simhost: " << why << "\n";
        return c_exitFailed;
    }
    SimHostSettings settings;
    settings.outDir = outDir;
    if (!inspect) settings.scriptDir = std::filesystem::path(scriptPath).parent_path();
    if (trace) settings.trace = &std::cout;
    settings.logCalls = trace;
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
