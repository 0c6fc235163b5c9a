#pragma once

// AddToLibUtil: the utility that turns scene geometry into a 3-D shape of the shape library and
// manages the library's folders and files. Its add-to-library tool frames the shape, its
// library view (linked with the options' "AddLib") chooses the library, folder and file, and
// four action cells run its commands: add a folder (the name asked; a name that is empty, "."
// or "..", or holds a path separator, is refused with a message), delete the current folder,
// save the framed shape, delete the current shape file. The working object is the first
// selected editable object, taken at each build; while the tool is phased the shape is
// previewed.
//
// Host user-interface thread only; the library view reports its own file errors.

#include "base/SObject.h"
#include "mesh/polys/Elements.h"
#include "ntools/util/Util.h"

#include "tool/construct/AddLibTool.h"

class AddLibView;

class AddToLibUtil : public UtilWithTool<Util, AddLibTool, 1, 3> {
    CELL_IDENTITY(Util, "AddToLibUtil")
    static AddToLibUtil* Create() { return new AddToLibUtil(); }
    enum e_Tag : int { e_TagMaterials = 0, e_TagAddLibT, e_TagLib, e_TagPan };
    // The number of library types.
    static constexpr int c_libTypeCount = 11;

    // The mesh model the shapes are built over: the module's own, made as the library makes
    // its files' (the host's mesh model once the host layer installed it), never the working
    // object's, so framing and saving a shape leave the scene's object as it was.
    SObject<Elements> m_mesh;
    // The scene object whose polygons become the shape; empty until a build finds one.
    SObject<GObj> m_obj;

    AddToLibUtil();
    ~AddToLibUtil() override;

    void Refresh() override {}
    SSlave<Cell> Processing(Cell const& cell) override;
    void AllocTags() override;
    void DefaultTags() override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Choose viewport!"; }
    void IniPanel() override {}
    void EndFocus() override;
    // Takes the first selected object with an editable working object as the working object.
    void Build(Wrap& w, int i) override;
    using Util::Build;

    // Builds the shape and saves it through the view; the view's result, or 0 when nothing was
    // saved.
    int SaveShape();
    // The library type the view edits, taken into 0 to 10.
    int LibType() const;
    // Whether a typed folder name names one folder inside the library's type folder.
    static bool IsValidDirName(char const* name);

    AddLibTool* ToolAddLibM() { return KindToolM(); }
    AddLibView* LibM();
    AddLibView const* LibC() const;

private:
    // The shape mesh, emptied and given the working object's materials, which the copied
    // polygons refer to by index.
    Elements& ShapeMesh(GObj const& obj);
};

class AddToLibUtil_AddDir : public Cell {
    CELL_IDENTITY(Cell, "AddToLibUtil_AddDir")
    static AddToLibUtil_AddDir* Create() { return new AddToLibUtil_AddDir(); }
};
class AddToLibUtil_DelDir : public Cell {
    CELL_IDENTITY(Cell, "AddToLibUtil_DelDir")
    static AddToLibUtil_DelDir* Create() { return new AddToLibUtil_DelDir(); }
};
class AddToLibUtil_SaveShape : public Cell {
    CELL_IDENTITY(Cell, "AddToLibUtil_SaveShape")
    static AddToLibUtil_SaveShape* Create() { return new AddToLibUtil_SaveShape(); }
};
class AddToLibUtil_DelShape : public Cell {
    CELL_IDENTITY(Cell, "AddToLibUtil_DelShape")
    static AddToLibUtil_DelShape* Create() { return new AddToLibUtil_DelShape(); }
};
