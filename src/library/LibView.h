#pragma once

// Library options and views. A LibOpt keeps one library choice (library type, folder name, file
// name), stored with the options, plus the indexes and links the library tree resolves it to.
// A LibView edits the option its "Pointer" tag refers to through the library tree: it repairs
// the choice against the disk on refresh, makes and removes folders, saves and deletes files and
// hands out the chosen shape or preset. LibTypeView owns its option.
//
// Folder and file names of an option come from the stored options and from the user: a name
// that holds a separator or ".." is never joined into a path.
//
// Host user-interface thread only.

#include "base/Path.h"
#include "base/SMaster.h"
#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"

class Lib;
class LibDir;
class LibFile;
class OldLibFile;
class ShinglesPreset;

class LibOpt : public HCell {
    CELL_IDENTITY(HCell, "LibOpt")
    static LibOpt* Create() { return new LibOpt(); }

    enum e_Tag : int { e_LType = 0, e_Dir, e_File };

    int dirI = -1;  // position of the folder among the type item's folders; -1 unresolved
    int fileI = -1; // position of the file among the folder's files; -1 unresolved
    SSlave<LibDir> typeLink;
    SSlave<LibDir> dirLink;
    SSlave<LibFile> fileLink;

    LibOpt();
    LibOpt(int type, char const* folder, char const* file);
    LibOpt(LibOpt const& other);
    ~LibOpt() override;

    void AllocTags() override;
    // Leaves the three values as they are.
    void DefaultTags() override {}
    // Another LibOpt: its values, indexes and (shared) links.
    void Copy(Cell const& other) override;
    void Copy(LibOpt const& other);
    LibOpt* Clone() const { return new LibOpt(*this); }

    // Indexes -1, links released.
    void Reset();
    void ResetFile();
    // A type and a folder name.
    bool IsDir() const;
    // IsDir and a file name.
    bool IsFile() const;

    int LType() const;
    char const* Dir() const;
    char const* File() const;
    void SetLType(int type);
    // Set the names and mark them changed.
    void SetDir(char const* name);
    void SetFile(char const* name);
};

// A list of library choices (an option set's list of shapes or connectors). An item's stored
// form is its tag stream; an item's name is its file name.
class LibOptContCell : public ContCell<LibOptContCell, LibOpt, ClassContCell> {
    CELL_IDENTITY(ClassContCell, "LibOptContCell")
    int Count() const override { return m_cont.Length(); }
    DynamicString<char> Name(int index) const override;
};

class LibView : public HCell {
    CELL_IDENTITY(HCell, "LibView")
    static LibView* Create() { return nullptr; }

    enum e_Tag : int { e_OptI = 0, e_SubType, e_SubType2, e_Pointer, e_ViewTagCount };

    SSlave<Lib> libLink; // the tree found at construction; empty when there was none

    LibView();
    ~LibView() override;

    // When dirty: a changed option is refreshed and repaired through the tree (without a tree
    // its indexes become -1); then the generic refresh.
    void Refresh() override;
    void AllocTags() override;
    // "SubType2" and "SubType" to -1, "OptI" to 0; "Pointer" keeps its binding.
    void DefaultTags() override;

    // Rebinds "Pointer" to the tag.
    void SetPointer(Tag& tag);
    // The option "Pointer" refers to; null when unbound or not an option.
    LibOpt* Option() const;
    int SubType() const;
    int SubType2() const;
    void SetSubTypes(int subtype, int subtype2);
    Lib* Tree() const;

    void ChangeDirI(int i);
    void ChangeFileI(int i);
    // Creates the folder below the option's type folder and selects it; a name that is absent,
    // empty or would leave the type folder does nothing.
    void NewDir(char const* name);
    // Removes the option's folder when it is empty and selects the one before it.
    void DelDir();
    // Asks a name (the "File" name proposed), saves the object into the option's folder with
    // the object's own extension and selects it; false when cancelled or not saved.
    bool SaveFile(OldLibFile& object);
    // Deletes the option's file; the next refresh picks another one.
    bool DelFile();
    OldLibFile* ShapeP() const;
    ShinglesPreset* PresetP() const;
    OldLibFile* ShapeDeferMP();
    ShinglesPreset* PresetDeferMP();

protected:
    // The option's folder path below the tree root; false when it cannot be named safely.
    bool FolderPath(Path<char>& out, LibOpt const& opt) const;
};

class LibTypeView : public LibView {
    CELL_IDENTITY(LibView, "LibTypeView")
    static LibTypeView* Create() { return new LibTypeView(); }

    LibTypeView();
    ~LibTypeView() override;

    void AllocTags() override;
    void DefaultTags() override;
    void Ini(int type, int subtype, int subtype2);
    LibOpt* OwnOption();
};

// Registers LibOpt, LibOptContCell, LibView and LibTypeView.
void RegisterLibViewCells();
