// The argument kinds, their parser and their text forms.

#include "sys/Arguments.h"

#include "base/CmdLine.h"
#include "base/TextEncoding.h"

#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Text forms are cut to these lengths.
constexpr int c_arg_text_room = 64;
constexpr int c_arg_platf_room = 128;
// The most words one argument takes (the option word included).
constexpr int c_arg_max_words = 4;

bool ArgWordIs(ArgWords const& words, char const* option, int needed) {
    return words.Length() >= needed && words[0] != nullptr &&
           std::strcmp(words[0]->Str(), option) == 0;
}

// Removes the first n words (n at most the count).
void ArgDropWords(ArgWords& words, int n) {
    if (n > words.m_count) n = words.m_count;
    if (n <= 0) return;
    for (int k = 0; k < n; ++k) delete words.m_items[k];
    std::memmove(static_cast<void*>(words.m_items), static_cast<void*>(words.m_items + n),
                 sizeof(DynamicString<char>*) * static_cast<size_t>(words.m_count - n));
    words.m_count -= n;
}

// Word i decoded from the command-line escape; a malformed escape leaves the word as written.
DynamicString<char> ArgDecoded(ArgWords const& words, int i) {
    DynamicString<char> s(words[i] != nullptr ? words[i]->Str() : "");
    s.DecodeCmdLine();
    return s;
}

// The text as one word. An empty text is written as an empty quoted word: left empty, it would
// vanish between two blanks and the option would read back short of a word.
DynamicString<char> ArgEncoded(DynamicString<char> const& text) {
    if (text.IsEmpty()) return DynamicString<char>("\"\"");
    DynamicString<char> s(text.Str());
    s.EncodeCmdLine();
    return s;
}

// A regular file (links followed) that exists now.
bool ArgIsFile(char const* path) {
    struct stat st;
    return path != nullptr && path[0] != 0 && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The extension of a file path: the text after the last '.' that follows the last separator;
// null when the path ends with a separator or has no such '.'.
char const* ArgExtension(char const* path) {
    size_t const n = std::strlen(path);
    if (n == 0 || path[n - 1] == c_path_sep) return nullptr;
    char const* const slash = std::strrchr(path, c_path_sep);
    char const* const dot = std::strrchr(path, '.');
    if (dot == nullptr || (slash != nullptr && dot < slash)) return nullptr;
    return dot + 1;
}

// The words are taken from the end of a reversed list (cheap) into a short window at the front
// of the list that the kinds look at, so that parsing stays linear in the number of words.
void ArgTopUp(ArgWords& window, ArgWords& reversedRest) {
    while (window.Length() < c_arg_max_words && reversedRest.Length() > 0) {
        DynamicString<char>* const w = reversedRest.m_items[reversedRest.m_count - 1];
        reversedRest.m_items[reversedRest.m_count - 1] = nullptr;
        --reversedRest.m_count;
        window.m_items =
            MoveItemToCont(window.m_items, window.m_count, window.m_capacity, w, c_arg_max_words);
    }
}

} // namespace

// ---- Parser ------------------------------------------------------------------------------------

template <class T>
void Arg::CreateArgument(Container<Arg>& arguments, ArgWords& words) {
    if (words.Length() <= 0) return;
    Arg* const cell = T::Create(words);
    if (cell != nullptr)
        arguments.m_items =
            MoveItemToCont(arguments.m_items, arguments.m_count, arguments.m_capacity, cell, 4);
}

// Every argument kind, for callers outside this file (the tests try the kinds one by one).
template void Arg::CreateArgument<AdminServiceArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<CellListArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<DebugArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<DropArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<VemroVerArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<PlatfArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<WindowPosArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<ConfigPathArg>(Container<Arg>&, ArgWords&);
template void Arg::CreateArgument<ScenePathArg>(Container<Arg>&, ArgWords&);

void Arg::CreateArguments(Container<Arg>& arguments, ArgWords& words) {
    using Try = void (*)(Container<Arg>&, ArgWords&);
    static constexpr Try tries[] = {
        &CreateArgument<AdminServiceArg>, &CreateArgument<CellListArg>,
        &CreateArgument<DebugArg>,        &CreateArgument<DropArg>,
        &CreateArgument<VemroVerArg>,     &CreateArgument<PlatfArg>,
        &CreateArgument<WindowPosArg>,    &CreateArgument<ConfigPathArg>,
        &CreateArgument<ScenePathArg>,
    };
    int const n = words.Length();
    // The words move to a reversed list; the window is refilled from its end before each try.
    ArgWords rest;
    rest.ReAllocMem(n);
    for (int k = n - 1; k >= 0; --k) {
        rest.m_items[rest.m_count++] = words.m_items[k];
        words.m_items[k] = nullptr;
    }
    words.m_count = 0;

    for (int pass = 0; pass < n; ++pass) {
        ArgTopUp(words, rest);
        if (words.Length() == 0) break;
        int const before = words.Length() + rest.Length();
        for (Try const t : tries) {
            ArgTopUp(words, rest);
            t(arguments, words);
        }
        ArgTopUp(words, rest);
        // Nothing recognised: the first word is unknown and goes.
        if (words.Length() + rest.Length() == before) ArgDropWords(words, 1);
    }
    // Every pass takes a word at least, so nothing is left; the lists end empty either way.
    words.Reset();
}

// ---- Kinds -------------------------------------------------------------------------------------

AdminServiceArg* AdminServiceArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-admin_service", 3)) return nullptr;
    auto* const a = new AdminServiceArg();
    a->m_service = ArgDecoded(words, 1);
    a->m_number = words[2] != nullptr ? words[2]->GetUInt() : 0u;
    ArgDropWords(words, 3);
    return a;
}

void AdminServiceArg::Export(DynamicString<char>& out) const {
    DynamicString<char> const name = ArgEncoded(m_service);
    out.Printf(c_arg_text_room, "-admin_service %s %u", name.Str(), m_number);
}

CellListArg* CellListArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-cell_list", 1)) return nullptr;
    ArgDropWords(words, 1);
    return new CellListArg();
}

void CellListArg::Export(DynamicString<char>& out) const {
    out.Printf(c_arg_text_room, "%s", "-cell_list");
}

DebugArg* DebugArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-debug", 1)) return nullptr;
    ArgDropWords(words, 1);
    return new DebugArg();
}

void DebugArg::Export(DynamicString<char>& out) const {
    out.Printf(c_arg_text_room, "%s", "-debug");
}

DropArg* DropArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-drop", 1)) return nullptr;
    ArgDropWords(words, 1);
    return new DropArg();
}

void DropArg::Export(DynamicString<char>& out) const {
    out.Printf(c_arg_text_room, "%s", "-drop");
}

VemroVerArg* VemroVerArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-vemro_ver", 2)) return nullptr;
    auto* const a = new VemroVerArg();
    a->m_version = ArgDecoded(words, 1);
    // A version is one word of text in the module's own displays.
    for (int k = 0; k < a->m_version.CharCount(); ++k)
        if (a->m_version.m_chars.m_buffer[k] == ' ') a->m_version.m_chars.m_buffer[k] = '_';
    ArgDropWords(words, 2);
    return a;
}

void VemroVerArg::Export(DynamicString<char>& out) const {
    DynamicString<char> const v = ArgEncoded(m_version);
    out.Printf(c_arg_text_room, "-vemro_ver %s", v.Str());
}

PlatfArg* PlatfArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-platf", 1 + c_count)) return nullptr;
    auto* const a = new PlatfArg();
    for (int k = 0; k < c_count; ++k) a->m_texts[k] = ArgDecoded(words, 1 + k);
    ArgDropWords(words, 1 + c_count);
    return a;
}

void PlatfArg::Export(DynamicString<char>& out) const {
    DynamicString<char> const a = ArgEncoded(m_texts[0]);
    DynamicString<char> const b = ArgEncoded(m_texts[1]);
    DynamicString<char> const c = ArgEncoded(m_texts[2]);
    out.Printf(c_arg_platf_room, "-platf %s %s %s", a.Str(), b.Str(), c.Str());
}

WindowPosArg* WindowPosArg::Create(ArgWords& words) {
    if (!ArgWordIs(words, "-window_pos", 3)) return nullptr;
    auto* const a = new WindowPosArg();
    a->m_x = words[1] != nullptr ? words[1]->GetInt() : 0;
    a->m_y = words[2] != nullptr ? words[2]->GetInt() : 0;
    ArgDropWords(words, 3);
    return a;
}

void WindowPosArg::Export(DynamicString<char>& out) const {
    out.Printf(c_arg_text_room, "-window_pos %i %i", m_x, m_y);
}

void PathArg::Export(DynamicString<char>& out) const {
    out.SetString(m_path.Str());
}

template <class T>
Arg* PathArg::Create(ArgWords& words, char const* extension) {
    if (words.Length() < 1 || words[0] == nullptr || extension == nullptr) return nullptr;
    char const* const path = words[0]->Str();
    if (!ArgIsFile(path)) return nullptr;
    char const* const ext = ArgExtension(path);
    if (ext == nullptr || strcasecmp(ext, extension) != 0) return nullptr;
    auto* const a = new T();
    a->m_path.SetString(path);
    ArgDropWords(words, 1);
    return a;
}

// The two path kinds, for callers outside this file (an optimised build inlines the uses below
// and would emit no copy of its own).
template Arg* PathArg::Create<ConfigPathArg>(ArgWords& words, char const* extension);
template Arg* PathArg::Create<ScenePathArg>(ArgWords& words, char const* extension);

Arg* ConfigPathArg::Create(ArgWords& words) {
    return PathArg::Create<ConfigPathArg>(words, "vemro_cfg");
}

Arg* ScenePathArg::Create(ArgWords& words) {
    return PathArg::Create<ScenePathArg>(words, "vemro");
}

// ---- Arguments ---------------------------------------------------------------------------------

Arguments::Arguments(int count, char const** words) {
    DynamicString<char> line("");
    if (words != nullptr)
        for (int k = 0; k < count; ++k) {
            if (k > 0) line.AddString(" ");
            if (words[k] != nullptr) line.AddString(words[k]);
        }
    Ini(line);
}

Arguments::Arguments(int unused, wchar_t const* line) {
    (void)unused;
    DynamicString<char> text;
    if (line != nullptr) UCS2EncodeText(line, static_cast<int>(std::wcslen(line)), text);
    Ini(text);
}

void Arguments::Ini(DynamicString<char> const& line) {
    ArgWords words;
    line.SeparateArguments(words);
    Arg::CreateArguments(m_args, words);
}

void Arguments::Export(DynamicString<char>& out) const {
    DynamicString<char> piece;
    for (int k = 0; k < m_args.Length(); ++k) {
        if (m_args[k] == nullptr) continue;
        m_args[k]->Export(piece);
        if (k > 0) out.AddString(" ");
        out.AddString(piece.Str());
    }
}

void RegisterArgCells() {
    RegisterCellClass<Arg>();
    RegisterCellClass<AdminServiceArg>();
    RegisterCellClass<CellListArg>();
    RegisterCellClass<DebugArg>();
    RegisterCellClass<DropArg>();
    RegisterCellClass<VemroVerArg>();
    RegisterCellClass<PlatfArg>();
    RegisterCellClass<WindowPosArg>();
    RegisterCellClass<PathArg>();
    RegisterCellClass<ConfigPathArg>();
    RegisterCellClass<ScenePathArg>();
}
