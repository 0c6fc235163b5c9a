#pragma once

// What simhost reads from its command line, and the settings folder of one run (see main.cpp for
// the forms and the meaning of each option).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SimHostArgs {
    std::string modulePath;
    std::string outDir = ".";
    std::string settingsDir;
    std::string library;
    // --library named a folder: it is shown as it is, not copied for the run.
    bool libraryGiven = false;
    std::string panel;
    std::string scriptPath;
    bool trace = false;
    bool list = false;
    bool help = false;

    // --list or --panel: the module is inspected, no script runs.
    bool Inspect() const { return list || !panel.empty(); }
};

// Reads the words after the program name into args (which keeps its defaults for what they do
// not name). False with the reason for a wrong command line; --help stops the reading with the
// flag set.
bool ParseSimHostArgs(std::vector<std::string_view> const& words, SimHostArgs& args,
                      std::string& why);

// The settings folder of one run: a fresh temporary folder, removed at the end, or the one the
// user named (made when missing, kept). The module finds it as the home folder, as it finds the
// user's in a real host.
class SimSettingsFolder {
public:
    SimSettingsFolder() = default;
    SimSettingsFolder(SimSettingsFolder const&) = delete;
    SimSettingsFolder& operator=(SimSettingsFolder const&) = delete;
    ~SimSettingsFolder();

    // False with the reason when the folder cannot be used or made; HOME names it otherwise.
    bool Open(std::string const& named, std::string& why);
    std::filesystem::path const& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    bool m_temporary = false;
};
