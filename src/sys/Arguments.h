#pragma once

// Command-line argument cells. Arguments turns a command line into a list of typed argument
// cells and writes them back as text; each kind (an Arg) knows its option word, how many words
// follow it, how it decodes them and how it writes itself. Unknown words and options without
// enough words after them are dropped without a message: parsing never fails.
//
// Text values travel as single words in the command-line escape of base/CmdLine.h ("_" and two
// hex digits for a byte, "__" for "_"), so that blanks survive. Numbers read as the string's
// number readers read them (0 when none). Text forms are cut to 64 characters (128 for the
// platform texts).
//
// The cell classes are registered (RegisterArgCells) so that their class keys are known, but
// none is made by key: only the parser makes them.

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/Path.h"
#include "cell/Cell.h"

using ArgWords = Container<DynamicString<char>>;

class Arg : public Cell {
    CELL_IDENTITY(Cell, "Arg")
    static Arg* Create() { return nullptr; }

    using Cell::Export;
    // Replaces out's content by the argument's text form.
    virtual void Export(DynamicString<char>& out) const = 0;

    // The parser: appends to arguments the cells recognised in words, in order, and consumes
    // words (empty afterwards).
    static void CreateArguments(Container<Arg>& arguments, ArgWords& words);
    // Looks at the first word only: when it starts an argument of kind T and enough words
    // follow, removes the argument's words and appends the new cell; otherwise changes nothing.
    template <class T>
    static void CreateArgument(Container<Arg>& arguments, ArgWords& words);
};

// "-admin_service" service-name number
class AdminServiceArg : public Arg {
    CELL_IDENTITY(Arg, "AdminServiceArg")
    static AdminServiceArg* Create() { return nullptr; }
    static AdminServiceArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;

    char const* Service() const { return m_service.Str(); }
    unsigned Number() const { return m_number; }

private:
    DynamicString<char> m_service;
    unsigned m_number = 0;
};

// "-cell_list"
class CellListArg : public Arg {
    CELL_IDENTITY(Arg, "CellListArg")
    static CellListArg* Create() { return nullptr; }
    static CellListArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;
};

// "-debug"
class DebugArg : public Arg {
    CELL_IDENTITY(Arg, "DebugArg")
    static DebugArg* Create() { return nullptr; }
    static DebugArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;
};

// "-drop"
class DropArg : public Arg {
    CELL_IDENTITY(Arg, "DropArg")
    static DropArg* Create() { return nullptr; }
    static DropArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;
};

// "-vemro_ver" version; the decoded version has every blank replaced by "_".
class VemroVerArg : public Arg {
    CELL_IDENTITY(Arg, "VemroVerArg")
    static VemroVerArg* Create() { return nullptr; }
    static VemroVerArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;

    char const* Version() const { return m_version.Str(); }

private:
    DynamicString<char> m_version;
};

// "-platf" a b c: three platform texts.
class PlatfArg : public Arg {
    CELL_IDENTITY(Arg, "PlatfArg")
    static PlatfArg* Create() { return nullptr; }
    static PlatfArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;

    static constexpr int c_count = 3;
    // Text i (0 to 2); "" for any other index.
    char const* Text(int i) const { return i >= 0 && i < c_count ? m_texts[i].Str() : ""; }

private:
    DynamicString<char> m_texts[c_count];
};

// "-window_pos" x y
class WindowPosArg : public Arg {
    CELL_IDENTITY(Arg, "WindowPosArg")
    static WindowPosArg* Create() { return nullptr; }
    static WindowPosArg* Create(ArgWords& words);
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;

    int X() const { return m_x; }
    int Y() const { return m_y; }

private:
    int m_x = 0;
    int m_y = 0;
};

// One word that names an existing file of a given extension; written back as it is.
class PathArg : public Arg {
    CELL_IDENTITY(Arg, "PathArg")
    static PathArg* Create() { return nullptr; }
    void Export(DynamicString<char>& out) const override;
    using Arg::Export;

    // The test of the path kinds: when the first word names an existing file whose extension
    // (the text after the last "." behind the last "/") equals extension ignoring case,
    // removes the word and gives a new T holding it. Null otherwise. Instantiated for
    // ConfigPathArg and ScenePathArg.
    template <class T>
    static Arg* Create(ArgWords& words, char const* extension);

    Path<char> const& GetPath() const { return m_path; }

protected:
    Path<char> m_path;
};

// A configuration file, extension "vemro_cfg".
class ConfigPathArg : public PathArg {
    CELL_IDENTITY(PathArg, "ConfigPathArg")
    static ConfigPathArg* Create() { return nullptr; }
    static Arg* Create(ArgWords& words);
};

// A scene file, extension "vemro".
class ScenePathArg : public PathArg {
    CELL_IDENTITY(PathArg, "ScenePathArg")
    static ScenePathArg* Create() { return nullptr; }
    static Arg* Create(ArgWords& words);
};

class Arguments {
public:
    Arguments() = default;
    // Joins the first count words with one blank between neighbours and parses the line. A
    // negative count or a null list gives no words; a null word counts as an empty one.
    Arguments(int count, char const** words);
    // Parses the wide line converted to UTF-8 (null is an empty line). The int is not used.
    Arguments(int unused, wchar_t const* line);
    Arguments(Arguments const&) = delete;
    Arguments& operator=(Arguments const&) = delete;

    // Splits the line into words (blanks separate, double quotes group) and appends the
    // arguments they hold.
    void Ini(DynamicString<char> const& line);

    // Appends every argument's text form, one blank between two; out is not emptied first.
    void Export(DynamicString<char>& out) const;

    int Count() const { return m_args.Length(); }
    // Argument i, or null for an index outside the list.
    Arg const* Get(int i) const { return i >= 0 && i < m_args.Length() ? m_args[i] : nullptr; }

private:
    Container<Arg> m_args;
};

// Registers Arg, PathArg and every kind with the class registry.
void RegisterArgCells();
