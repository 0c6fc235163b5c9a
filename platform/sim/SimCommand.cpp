#include "SimCommand.h"

#include "SimCallLog.h"
#include "SimEdit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// editBegin has no context argument: the one live record answers it.
SimCommand* g_command = nullptr;

// The layer numbers a host offers.
constexpr int c_simMaxLayer = 1024;

// The argument of `WORD "..."`: true when the text is exactly the word, one blank and one
// quoted argument without control characters.
bool SimQuotedArg(std::string const& text, char const* word, std::string& arg) {
    std::size_t const n = std::strlen(word);
    if (text.compare(0, n, word) != 0 || text.size() < n + 3 || text[n] != ' ' ||
        text[n + 1] != '"' || text.back() != '"')
        return false;
    arg = text.substr(n + 2, text.size() - n - 3);
    for (char c : arg)
        if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

} // namespace

SimCommand::SimCommand(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {
    m_local.hostData = this;
    m_local.runCommand = &RunThunk;
    m_local.editBegin = &EditThunk;
    g_command = this;
}

SimCommand::~SimCommand() {
    if (g_command == this) g_command = nullptr;
}

int SimCommand::RunThunk(void* hostData, char const* command) {
    return static_cast<SimCommand*>(hostData)->Run(command);
}

st_MeshEditOp* SimCommand::EditThunk(int, int, int) {
    SimCommand* c = g_command;
    if (!c) return nullptr;
    if (c->m_log) c->m_log->Add("command.editBegin");
    c->m_edits.push_back(std::make_unique<SimEdit>(c->m_mesh, c->m_log));
    ++c->editCount;
    return c->m_edits.back()->Op();
}

int SimCommand::Run(char const* command) {
    std::string const text = command ? command : "";
    commands.push_back(text);
    if (m_log) m_log->Add("command " + text);
    std::string arg;
    if (text == "NEW") {
        int const o = m_mesh.AddObject("Unnamed");
        m_mesh.SetCurrentObject(o);
        return 0;
    }
    if (SimQuotedArg(text, "SETALAYER", arg)) {
        std::vector<int> layers;
        char const* s = arg.c_str();
        bool ok = true;
        while (*s) {
            if (*s == ' ') {
                ++s;
                continue;
            }
            char* end = nullptr;
            long const v = std::strtol(s, &end, 10);
            if (end == s || v < 1 || v > c_simMaxLayer) {
                ok = false;
                break;
            }
            layers.push_back(int(v - 1));
            s = end;
        }
        if (ok && !layers.empty()) {
            SimObject& o = m_mesh.Current();
            o.foreground = layers;
            std::sort(o.foreground.begin(), o.foreground.end());
            o.foreground.erase(std::unique(o.foreground.begin(), o.foreground.end()),
                               o.foreground.end());
            return 0;
        }
    } else if (SimQuotedArg(text, "SETLAYERNAME", arg)) {
        SimObject& o = m_mesh.Current();
        o.layerNames[o.PrimaryLayer()] = arg;
        return 0;
    }
    refused.push_back(text);
    return 1;
}
