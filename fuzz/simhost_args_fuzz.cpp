// Feeds arbitrary bytes to simhost's command line and to the script file it names: the words
// are read as simhost reads its arguments, a named settings folder is opened (inside a folder
// of this run), and the script file is read from disk and parsed. A wrong command line gives a
// reason; one that reads names a module, a script exactly when nothing is inspected, and gives
// the same reading again from its options written out anew. The script file reads back whole
// and parses, or fails with a line and a message.

#include "FuzzFolder.h"
#include "SimHost.h"
#include "SimHostArgs.h"
#include "SimScript.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Layout of an input: the command line up to the first byte 0xff, its words separated by NUL
// bytes (the program name not included); the rest the script file's contents.
namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

namespace fs = std::filesystem;

// This run's own folder, with the script file in it; every settings folder named on a command
// line is made inside it.
fs::path const& RunFolder() {
    static FuzzFolder const s_folder("simhost-args-fuzz");
    return s_folder.Path();
}

bool SameArgs(SimHostArgs const& a, SimHostArgs const& b) {
    return a.modulePath == b.modulePath && a.outDir == b.outDir && a.settingsDir == b.settingsDir &&
           a.library == b.library && a.panel == b.panel && a.scriptPath == b.scriptPath &&
           a.trace == b.trace && a.list == b.list && a.help == b.help;
}

// The command line that says what args hold, each option once.
std::vector<std::string> Written(SimHostArgs const& a) {
    std::vector<std::string> out = {"--module", a.modulePath, "--out", a.outDir};
    if (!a.settingsDir.empty()) out.insert(out.end(), {"--settings", a.settingsDir});
    if (!a.library.empty()) out.insert(out.end(), {"--library", a.library});
    if (!a.panel.empty()) out.insert(out.end(), {"--panel", a.panel});
    if (a.trace) out.emplace_back("--trace");
    if (a.list) out.emplace_back("--list");
    if (!a.scriptPath.empty()) out.push_back(a.scriptPath);
    return out;
}

// A settings folder name that stays inside the run folder: relative, without a ".." step.
bool StaysInside(std::string const& name) {
    fs::path const p(name);
    if (name.size() > 64 || p.is_absolute() || p.has_root_name()) return false;
    for (fs::path const& step : p)
        if (step == "..") return false;
    return true;
}

void CheckSettings(std::string const& name) {
    if (name.empty() || !StaysInside(name)) return;
    std::error_code ec;
    fs::path const old = fs::current_path(ec);
    Require(!ec);
    fs::current_path(RunFolder(), ec);
    Require(!ec);
    {
        SimSettingsFolder folder;
        std::string why;
        if (folder.Open(name, why)) {
            Require(fs::is_directory(folder.Path()));
            char const* home = std::getenv("HOME");
            Require(home != nullptr && folder.Path() == fs::path(home));
        } else {
            Require(!why.empty());
        }
    }
    fs::current_path(old, ec);
    // Nothing of one input stays for the next.
    for (auto const& entry : fs::directory_iterator(RunFolder(), ec))
        if (entry.path().filename() != "script.sim") fs::remove_all(entry.path(), ec);
}

void CheckScript(std::string_view bytes) {
    fs::path const path = RunFolder() / "script.sim";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Require(out.good());
    }
    std::string text;
    std::string why;
    Require(SimReadFile(path, std::uintmax_t(1) << 20, text, why));
    Require(text == bytes);
    SimScript const script = SimReadScript(text);
    Require(script.ok || (script.line >= 1 && !script.message.empty()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const all(reinterpret_cast<char const*>(data), size);
    std::size_t const cut = all.find('\xff');
    std::string_view const line = all.substr(0, cut);
    std::string_view const script = cut == std::string_view::npos ? "" : all.substr(cut + 1);

    std::vector<std::string_view> words;
    if (!line.empty()) {
        std::size_t at = 0;
        while (true) {
            std::size_t const end = line.find('\0', at);
            words.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
            if (end == std::string_view::npos) break;
            at = end + 1;
        }
    }
    SimHostArgs args;
    std::string why;
    if (!ParseSimHostArgs(words, args, why)) {
        Require(!why.empty());
        return 0;
    }
    if (args.help) return 0;
    Require(!args.modulePath.empty());
    Require(args.Inspect() == args.scriptPath.empty());
    Require(!(args.list && !args.panel.empty()));

    std::vector<std::string> const again = Written(args);
    SimHostArgs back;
    std::string why2;
    Require(
        ParseSimHostArgs(std::vector<std::string_view>(again.begin(), again.end()), back, why2));
    Require(SameArgs(args, back));

    CheckSettings(args.settingsDir);
    if (!args.Inspect()) CheckScript(script);
    return 0;
}
