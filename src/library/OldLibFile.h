#pragma once

// The library-file base: what every file of the shape library shares. A file is named by its
// identity (library type, folder, file name) below a root path, the preset path of the library;
// the type selects the type folder and the extension (LibTypeFolder, LibTypeExt). OldLibFile
// holds the identity, the valid flag and the load state; Shape adds the element source whose
// material list the shape's polygons use, the real dimensions and the bounding box.
//
// Library text files are line oriented: one value or vector per line, read back with formatted
// input (WFScanf) and written with formatted output (WFPrintf), always with "." as the decimal
// point whatever the locale of the host process. Strings are written and read by BFile's string
// lines.
//
// Library files are created through FactoryLibFile (or the concrete constructors), loaded once
// right after construction, and used through the virtual operations; the object the factory
// returns belongs to the caller.
//
// Folder and file names may come from outside the library (the tags of shape-instance polygons,
// the nested instances of a shape file): IsLibraryRelativePath tells whether a name stays below
// the directory it is joined to, and LoadFile refuses names that would not.
//
// Host user-interface thread only; no locks.

#include "base/BBox.h"
#include "base/DynamicArray2D.h"
#include "base/DynamicString.h"
#include "base/Path.h"
#include "base/Vec3.h"
#include "cell/Cell.h"
#include "mesh/polys/LibType.h"

#include <cstdio>

class BThumbDraw;
class Curs;
class Elements;
class Polys;
class ShpInst;
class Viewport;

inline constexpr int c_libTypeCount = 11;

// The kind of a library type (0 open profiles, 1 closed profiles, 2 solids, 3 parameter
// presets); -1 outside 0 to 10.
int LibTypeKind(e_LibType type);
// The type folder, with its leading "/"; "" outside 0 to 10.
char const* LibTypeFolder(e_LibType type);
// The extension, with its dot; "" outside 0 to 10.
char const* LibTypeExt(e_LibType type);
// A stored library type number wrapped into 0 to 10 (-1 reads as 10).
e_LibType WrapLibType(int n);

// Whether a folder or file name, joined below a directory, stays inside it: no ".." component,
// not absolute (no leading "/" or "\", no drive or stream colon), on both separators. An empty
// name stays inside; null does not name anything and is refused.
bool IsLibraryRelativePath(char const* name);

// Formatted input and output on a library file stream: vfscanf and vfprintf unchanged (-1 when
// the stream ends before the first conversion).
int WFScanf(FILE* f, char const* format, ...) __attribute__((format(scanf, 2, 3)));
int WFPrintf(FILE* f, char const* format, ...) __attribute__((format(printf, 2, 3)));

struct st_FileIdentifier {
    e_LibType type = e_LibTypeNone;
    DynamicString<char> folder;
    DynamicString<char> file;

    // Appends root, the type folder, the folder and the file, with exactly one "/" at the seams
    // before the folder and the file; an empty part adds nothing.
    void RenderAbsPath(Path<char>& out, char const* root) const;
};

// A library file has a class key of its own, by which a caller tells a solid shape or a preset
// apart, but no entry in the class registry: the library's factory makes it, never a key, so
// an is-a test reaches none of its bases. A shape is told by IsGeometry.
class OldLibFile : public Cell {
    CELL_IDENTITY(Cell, "OldLibFile")

    bool m_valid = false;         // content complete (a load or a capture finished)
    char const* m_root = nullptr; // root of the last LoadFile; the caller's text, not copied
    st_FileIdentifier m_id;
    int m_loadState = 0; // 0 constructed, 1 loaded, 2 modified

    explicit OldLibFile(e_LibType type) { m_id.type = type; }
    OldLibFile(OldLibFile const&) = delete;
    OldLibFile& operator=(OldLibFile const&) = delete;
    ~OldLibFile() override = default;

    // A new, empty library file of the class the type's kind names; null for a type outside 0 to
    // 10. Nothing is loaded.
    static OldLibFile* FactoryLibFile(Elements& elements, e_LibType type);

    bool IsDirty() const override { return m_loadState == 2; }
    // Records root, folder and file and reads the file below root; true on success.
    virtual bool LoadFile(char const* root, char const* folder, char const* file) = 0;
    // Writes the object as a file at the full path, replacing a file there only once the new
    // one is complete; true on success. The identity does not change.
    virtual bool SaveFile(char const* path) = 0;
    virtual bool IsGeometry() const { return false; }
    virtual bool IsPresetValid() const = 0;
    virtual char const* Ext() const = 0;

    // Same library type, folder and file name as the instance names.
    bool IsEqualPresetPath(ShpInst const& inst) const;
};

class Shape : public OldLibFile {
    CELL_IDENTITY(OldLibFile, "Shape")

    Elements& m_elems;                 // supplies the materials of the shape's polygons
    Vec3<double> m_dim{1.0, 1.0, 0.0}; // real dimensions of the captured geometry
    BBox<double> m_box;                // bounding box in the shape's own frame

    Shape(Elements& elems, e_LibType type) : OldLibFile(type), m_elems(elems) {}

    bool IsGeometry() const override { return true; }
    virtual bool IsSHapeRTBool() const { return true; }
    // Writes the preview geometry into sink and sets box to its bounding box.
    virtual void DrawGx(BBox<double>& box, Elements& sink) = 0;
    // Draws the preview's labels.
    virtual void DrawHelpersGx(Viewport& view) = 0;
    virtual void drawShapeThumb(BThumbDraw& draw, bool selected) = 0;
    virtual int getShapeID() const = 0;
    virtual Curs* CursM() { return nullptr; }
    virtual Curs* CursMP() { return CursM(); }
    virtual Polys* PolysMP() { return nullptr; }
};
