/*
 * Carries out command texts and opens mesh edits for a module that sees only the function pointers
 * in `m_local`. Run tries fixed texts by exact match, then the words that take a quoted argument,
 * and whatever is left goes to Refuse, whose 1 becomes the module's answer. The commands act on
 * the mesh's current object, so a NEW redirects those that follow it. Edits opened by EditThunk
 * belong to the history; this class keeps plain pointers to them so that OpenSince can ask later
 * whether they were finished.
 */
#include "SimCommand.h"

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimHistory.h"
#include "SimMeshText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {

// editBegin has no context argument: the one live record answers it.
SimCommand* g_command = nullptr;

// The layer numbers a host offers.
constexpr int c_simMaxLayer = 1024;

// The argument of `WORD "..."` or `WORD"..."`: true when the text is exactly the word, at most
// one blank and one quoted argument without control characters.
bool SimQuotedArg(std::string const& text, char const* word, std::string& arg) {
    // For SAVE"a.obj" n is 4, the text has 11 characters, and the argument is the 5 characters
    // from index 5. With a blank after the word, n becomes 5 and the same name results.
    std::size_t n = std::strlen(word);
    if (text.compare(0, n, word) != 0) return false;
    if (n < text.size() && text[n] == ' ') ++n;
    // The size check makes the opening and closing quotes two different characters, so a lone
    // quote is no argument; "" gives an empty one.
    if (text.size() < n + 2 || text[n] != '"' || text.back() != '"') return false;
    arg = text.substr(n + 1, text.size() - n - 2);
    // The cast keeps bytes above 127, as in UTF-8 names, from turning negative and counting as
    // control characters.
    for (char c : arg)
        if (c == '"' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
    return true;
}

bool EndsWithObj(std::string const& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".obj";
}

} // namespace

// `m_ownHistory` is declared before `m_history`, so it is already built when the reference binds
// to it; swapping the two members would dereference a null pointer.
SimCommand::SimCommand(SimMesh& mesh, SimCallLog* log)
    : m_mesh(mesh), m_ownHistory(std::make_unique<SimHistory>(mesh, log)), m_history(*m_ownHistory),
      m_log(log) {
    Bind();
}

// The history is borrowed and must outlive this object, which keeps pointers to its edits.
SimCommand::SimCommand(SimMesh& mesh, SimHistory& history, SimCallLog* log)
    : m_mesh(mesh), m_history(history), m_log(log) {
    Bind();
}

// The newest SimCommand takes over editBegin from an older one that still lives; runCommand stays
// with its own object through `hostData`.
void SimCommand::Bind() {
    m_local.hostData = this;
    m_local.runCommand = &RunThunk;
    m_local.editBegin = &EditThunk;
    g_command = this;
}

// An older object going away leaves the newer one in charge.
SimCommand::~SimCommand() {
    if (g_command == this) g_command = nullptr;
}

int SimCommand::RunThunk(void* hostData, char const* command) {
    return static_cast<SimCommand*>(hostData)->Run(command);
}

// The two buffer arguments are ignored. With no live SimCommand the answer is the null operation,
// so the module always gets a pointer it can call through.
st_MeshEditOp* SimCommand::EditThunk(int, int, int selection) {
    SimCommand* c = g_command;
    if (!c) return SimEdit::NullOp();
    if (c->m_log) c->m_log->Add("command.editBegin", selection);
    if (selection != c_selectEverything && selection != c_selectUser &&
        selection != c_selectRewrite) {
        c->messages.push_back("editBegin: selection mode " + std::to_string(selection) +
                              " is not one this host knows; nothing to edit");
        return SimEdit::NullOp();
    }
    SimEdit& e = c->m_history.Open();
    e.selectionMode = selection;
    // `m_edits` and `editCount` grow together, so a count read before a command is the index of
    // the first edit that command opens.
    c->m_edits.push_back(&e);
    ++c->editCount;
    return e.Op();
}

// If `editCount` was 2 before a command that opened two edits and ended one, the loop looks at
// indices 2 and 3 and answers 1. A negative start counts as 0.
int SimCommand::OpenSince(int first) const {
    int open = 0;
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < m_edits.size(); ++i)
        if (!m_edits[i]->IsDone()) ++open;
    return open;
}

// editBegin refusals add to `messages` alone, so an index into `refused` need not match one into
// `messages`.
int SimCommand::Refuse(std::string const& text, std::string const& why) {
    refused.push_back(text);
    messages.push_back("refused \"" + text + "\": " + why);
    if (m_log) m_log->Add("command.refused " + why);
    return 1;
}

// The object changes only after the whole list has parsed, so a bad number leaves the old
// foreground in place. "3 1 3" is read as 2, 0, 2 and stored sorted without repeats as 0, 2.
bool SimCommand::SetLayers(std::string const& arg) {
    std::vector<int> layers;
    char const* s = arg.c_str();
    while (*s) {
        if (*s == ' ') {
            ++s;
            continue;
        }
        char* end = nullptr;
        long const v = std::strtol(s, &end, 10);
        // `end == s` catches text that is no number, which would otherwise loop forever. A number
        // too large for long is clamped by strtol and fails the range check.
        if (end == s || v < 1 || v > c_simMaxLayer) return false;
        layers.push_back(int(v - 1));
        s = end;
    }
    if (layers.empty()) return false;
    SimObject& o = m_mesh.Current();
    o.foreground = layers;
    std::sort(o.foreground.begin(), o.foreground.end());
    o.foreground.erase(std::unique(o.foreground.begin(), o.foreground.end()), o.foreground.end());
    return true;
}

void SimCommand::SetSelection(bool points, bool selected) {
    int const object = m_mesh.CurrentObject();
    auto const mark = [&](auto& item) {
        if (item.object == object) m_mesh.Select(item, selected);
    };
    if (points)
        m_mesh.ForEachPoint(mark);
    else
        m_mesh.ForEachPolygon(mark);
}

int SimCommand::Save(std::string const& text, std::string const& name) {
    namespace fs = std::filesystem;
    if (outputFolder.empty()) return Refuse(text, "the host was given no output folder");
    fs::path const folder = fs::absolute(outputFolder).lexically_normal();
    fs::path const given(name);
    // This looks at the name as given, because normalising would fold ".." parts away before they
    // could be seen.
    for (fs::path const& part : given)
        if (part == "..") return Refuse(text, "a name with \"..\" may not leave the output folder");
    fs::path const file = given.filename();
    if (file.empty() || file == "." || name.back() == '/')
        return Refuse(text, "no file name to save under");
    if (given.has_parent_path()) {
        // Only a path into the output folder itself: the folder the host's request answered.
        fs::path const parent = given.parent_path().lexically_normal();
        // Appending an empty part gives both paths a trailing separator, so the folder matches
        // whether or not it was configured with one.
        if (!given.is_absolute() || parent / "" != folder / "")
            return Refuse(text, "only a plain name, or a path into the output folder \"" +
                                    folder.string() + "\", is saved");
    }
    fs::path const target = folder / file;
    std::error_code ec;
    // symlink_status looks at the link itself instead of following it. A name that does not exist
    // yet passes.
    fs::file_status const st = fs::symlink_status(target, ec);
    if (fs::is_symlink(st) || fs::is_directory(st))
        return Refuse(
            text, std::string(1, '"').append(target.string()).append("\" is a folder or a link"));
    std::string fault;
    // The text is built before the file is opened, so a failed OBJ dump does not truncate an
    // existing file.
    std::string const body = EndsWithObj(file.string())
                                 ? SimDumpObj(m_mesh, m_mesh.CurrentObject(), handlers, &fault)
                                 : SimDumpText(m_mesh, m_mesh.CurrentObject());
    if (!fault.empty()) return Refuse(text, "cannot save: " + fault);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // The flush brings out write errors before the path is recorded in `saved`.
    if (!(out << body) || !out.flush())
        return Refuse(text, "cannot write \"" + target.string() + "\"");
    saved.push_back(target);
    return 0;
}

int SimCommand::Run(char const* command) {
    // A null command becomes an empty text, which is logged and refused like an unknown one.
    std::string const text = command ? command : "";
    commands.push_back(text);
    if (m_log) m_log->Add("command " + text);
    std::string arg;
    if (text == "NEW") {
        int const o = m_mesh.AddNewObject();
        m_mesh.SetCurrentObject(o);
        return 0;
    }
    if (text == "SEL_POINT CLEAR" || text == "SEL_POLYGON CLEAR" || text == "SEL_POINT ALL" ||
        text == "SEL_POLYGON ALL") {
        SetSelection(text.starts_with("SEL_POINT"), text.ends_with("ALL"));
        return 0;
    }
    if (text == "UNDO") {
        switch (m_history.Undo()) {
        case SimHistory::UndoResult::Undone:
            return 0;
        case SimHistory::UndoResult::NothingToUndo:
            return Refuse(text, "nothing to undo");
        case SimHistory::UndoResult::EditOpen:
            break;
        }
        return Refuse(text, "an edit is still open");
    }
    if (SimQuotedArg(text, "SETALAYER", arg))
        return SetLayers(arg) ? 0 : Refuse(text, "layer numbers run from 1 to 1024");
    if (SimQuotedArg(text, "SETLAYERNAME", arg)) {
        SimObject& o = m_mesh.Current();
        o.layerNames[o.PrimaryLayer()] = arg;
        return 0;
    }
    if (SimQuotedArg(text, "SAVE", arg)) return Save(text, arg);
    // This only picks the refusal's reason: SAVE without quotes is told about its argument, not
    // that the command is unknown.
    bool const known = text.rfind("SETALAYER", 0) == 0 || text.rfind("SETLAYERNAME", 0) == 0 ||
                       text.rfind("SAVE", 0) == 0;
    return Refuse(text, known ? "the argument must be one double-quoted text without quotes or "
                                "control characters"
                              : "not a command this host carries out");
}
