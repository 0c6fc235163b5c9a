#pragma once

// The library tree: the cell view of the shape library on disk that the newer objects use. One
// tree exists for the whole module, `g_lib`, rebuilt by every options load and every change of
// the preset root path. It mirrors the library in three levels: the eleven type folders, the
// library folders below each, and the files of a folder (of the type's extension only).
// Folders and files appear as library options (LibOpt) are refreshed against the disk; a file's
// shape or preset is loaded only when asked for and lives as long as its item.
//
// Child lists are kept in byte order of their names, the order of the sorted scans, and merged
// with each new scan so that surviving items keep what they loaded.
//
// Names in an option come from the stored options: an option binds only to items made from
// scans, so a name that would leave the library never reaches the disk through the tree.
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/Path.h"
#include "base/SObject.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"

class Elements;
class LibDir;
class LibFile;
class LibOpt;
class LibView;
class OldLibFile;
class ShinglesPreset;
struct WDIR;
struct WFILE;

class LibItem : public HCell {
    CELL_IDENTITY(HCell, "LibItem")
    static LibItem* Create() { return nullptr; }

    ec_LibType itemType{-1};
    Path<char> itemName; // a type item: its type folder; a folder or file: its bare name

    LibItem() = default;
    ~LibItem() override;

    virtual OldLibFile* ShapeP() const { return nullptr; }
    virtual ShinglesPreset* PresetP() const { return nullptr; }
    virtual OldLibFile* ShapeDeferMP(char const* /*root*/, Path<char> const& /*folder*/,
                                     Path<char> const& /*file*/) {
        return nullptr;
    }
    virtual ShinglesPreset* PresetDeferMP(char const* /*root*/, Path<char> const& /*folder*/,
                                          Path<char> const& /*file*/) {
        return nullptr;
    }

    // Merges the sorted scan into the sorted child list: children whose name matches the entry
    // at their position stay (with what they loaded), those that sort before it go, new items
    // are inserted; children past the scan go.
    static void SyncItems(Container<LibDir>& children, Container<WDIR> const& scan, int type);
    static void SyncItems(Container<LibFile>& children, Container<WFILE> const& scan, int type);
};

class LibDir : public LibItem {
    CELL_IDENTITY(LibItem, "LibDir")
    static LibDir* Create() { return nullptr; }

    Container<LibDir> dirItems;   // child folders, ascending by name
    Container<LibFile> fileItems; // files, ascending by name

    LibDir() = default;
    LibDir(int type, char const* name);
    ~LibDir() override;

    // Binds the option's folder by its "Dir" name; false (dirI -1) without a match.
    bool FindDir(LibOpt& opt);
    // Binds the option's file by its "File" name; false (file reset) without a match.
    bool FindFile(LibOpt& opt);
    // Binds the option's file among the items that pass the subtypes (both -1: all pass): the
    // named one, else the first passing one (whose name becomes "File").
    bool FindFileFix(LibOpt& opt, int subtype, int subtype2);
    // Loads every file item's shape.
    void RefreshShapes(char const* root, LibOpt const& opt);
};

class LibFile : public LibItem {
    CELL_IDENTITY(LibItem, "LibFile")
    static LibFile* Create() { return nullptr; }

    SObject<Elements> fileElements;     // the file's own geometry sink, made on the first load
    SObject<OldLibFile> fileShape;      // null until loaded
    SObject<ShinglesPreset> filePreset; // null until loaded

    LibFile() = default;
    LibFile(int type, char const* name);
    // The preset and shape go before the sink they use.
    ~LibFile() override;

    OldLibFile* ShapeP() const override { return fileShape.m_obj; }
    ShinglesPreset* PresetP() const override { return filePreset.m_obj; }
    // The shape, loaded from root + type folder + "/" + folder + "/" + file on first use; a file
    // that does not load still gives its empty object.
    OldLibFile* ShapeDeferMP(char const* root, Path<char> const& folder,
                             Path<char> const& file) override;
    ShinglesPreset* PresetDeferMP(char const* root, Path<char> const& folder,
                                  Path<char> const& file) override;
};

class Lib : public HCell {
    CELL_IDENTITY(HCell, "Lib")
    static Lib* Create() { return new Lib(); }

    Path<char> root;             // the preset root the tree was built for; empty: none
    Container<LibDir> typeItems; // item i for library type i

    Lib();
    // Binds "PresetPath" to the tag and builds the tree.
    explicit Lib(Tag& presetPath);
    ~Lib() override;

    // Rebuilds when the bound path changed, then the generic refresh.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override {}

    void SetPresetPath(Tag& presetPath);
    // The eleven type items and their folders on disk; nothing while the path is empty.
    void Alloc();
    // The tree was built for the bound path.
    bool IsPath() const;
    // The bound path text; empty when unbound.
    char const* PresetPath() const;

    // Refreshes the option the view points to with the view's subtypes.
    void RefreshLibView(LibView& view, bool fixFolder, bool fixFile);
    // Re-scans the option's type folder and folder, repairs its names and binds its items.
    void RefreshLibView(LibOpt& opt, int subtype, int subtype2, bool fixFolder, bool fixFile);
    // Binds the option by its names without scanning.
    bool FindFileItem(LibOpt& opt, int subtype, int subtype2);
    // Binds the option (refreshing once when needed) and loads its shape.
    bool FindShapeDefer(LibOpt& opt, int subtype, int subtype2);
    // The option's shape, loaded on first use; null without a bound file item.
    OldLibFile* ShapeDeferMP(LibOpt& opt);
};

// The module's library tree; null until the options are loaded.
extern SObject<Lib> g_lib;

// Makes the file items' geometry sinks; the host layer installs one that makes its host mesh
// model. Without one, a sink that keeps nothing is used.
using LibElementsFactory = Elements* (*)();
void SetLibElementsFactory(LibElementsFactory factory);
// A new sink of the installed kind, or one that keeps nothing; the caller owns it.
Elements* NewLibElements();

// Replaces g_lib by a tree over the preset-path tag (the options' rebuild hook).
void RebuildLibTree(Tag& presetPath);

// Registers the tree's classes.
void RegisterLibTreeCells();
