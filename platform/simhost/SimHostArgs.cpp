/*
 * Reads the command words into SimHostArgs in one pass, then checks that they fit together, and
 * gives a run its settings folder. main opens the folder before it loads the module, so that HOME
 * already names it by then. The folder object is declared before the host there and so outlives
 * it; its destructor removes a temporary folder.
 */
#include "SimHostArgs.h"

#include <cstdlib>
#include <system_error>

bool ParseSimHostArgs(std::vector<std::string_view> const& words, SimHostArgs& args,
                      std::string& why) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view const a = words[i];
        if (a == "--module" || a == "--out" || a == "--settings" || a == "--library" ||
            a == "--panel") {
            // The next word is taken as the value even when it starts with a dash: "--out --trace"
            // sets outDir to "--trace".
            if (i + 1 >= words.size() || words[i + 1].empty()) {
                why = "the option " + std::string(a) + " needs a value";
                return false;
            }
            std::string& value = a == "--module"     ? args.modulePath
                                 : a == "--out"      ? args.outDir
                                 : a == "--settings" ? args.settingsDir
                                 : a == "--library"  ? args.library
                                                     : args.panel;
            value = words[++i];
            if (a == "--library") args.libraryGiven = true;
        } else if (a == "--trace") {
            args.trace = true;
        } else if (a == "--list") {
            args.list = true;
        } else if (a == "--help" || a == "-h") {
            args.help = true;
            // Returning here skips the checks below, so --help works without --module; a wrong
            // word before it still fails.
            return true;
        } else if (!a.empty() && a[0] == '-') {
            why = "unknown option " + std::string(a);
            return false;
        } else if (args.scriptPath.empty()) {
            args.scriptPath = a;
        } else {
            why = "more than one script";
            return false;
        }
    }
    if (args.modulePath.empty()) {
        why = "--module is missing";
        return false;
    }
    if (args.list && !args.panel.empty()) {
        why = "--list and --panel do not go together";
        return false;
    }
    // Exactly one of inspecting and a script must hold: "--list" with no script compares true with
    // true and passes.
    if (args.Inspect() != args.scriptPath.empty()) {
        why = args.Inspect() ? "--list and --panel take no script" : "no script";
        return false;
    }
    return true;
}

bool SimSettingsFolder::Open(std::string const& named, std::string& why) {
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
        std::string pattern = (fs::temp_directory_path(ec) / "simhost-settings-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
        if (ec || !::mkdtemp(pattern.data())) {
            why = "cannot make a temporary settings folder";
            return false;
        }
        m_path = pattern;
        // Set only for a folder made here, which keeps the destructor from deleting one the user
        // named.
        m_temporary = true;
    }
    ::setenv("HOME", m_path.c_str(), 1);
    return true;
}

SimSettingsFolder::~SimSettingsFolder() {
    std::error_code ec;
    if (m_temporary) std::filesystem::remove_all(m_path, ec);
}
