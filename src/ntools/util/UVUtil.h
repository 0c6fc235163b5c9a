#pragma once

// UVUtil: the UV utilities. Each writes a named UV map onto the polygons of every selected
// editable object and can give the mapped polygons a material. The base keeps the names of the
// UV maps met on the selected objects ("UvMaps", sorted), the map to write ("UvMapPointer"),
// the material choices ("Apply", "ApplyMat", and "Only", "OnlyMat", which persist but which no
// utility reads), links them with the persistent "UtilUV" options, keeps the material choices
// on materials the scene has, asks for a new map name on UVUtil_NewUvMap, opens each object's
// edit and hands it to the kind's ModifyUV. It owns a buffer of outlines that the kinds fill
// and Draw shows.
//
// Host user-interface thread only. A node that is no editable polygon object gets one message
// a focus; a node without an editable object is left unchanged.

#include "ntools/util/Util.h"

#include "base/VectorArray.h"

class CMaterial;
class NumPanel;
struct s_PanGenHelper;
class OptMaterialCell;
class StringCell;
class StringContCell;

class UVUtil : public Util {
    CELL_IDENTITY(Util, "UVUtil")
    static UVUtil* Create() { return nullptr; }

    enum e_Tag : int {
        e_TagMaterials = 0,
        e_TagUvMapPointer,
        e_TagUvMaps,
        e_TagApply,
        e_TagOnly,
        e_TagApplyMat,
        e_TagOnlyMat,
        e_TagCount // the first tag of a kind
    };
    // The colour of the outlines of the mapped polygons.
    static constexpr int c_outlineCol = 3;

    // Closed point chains in world coordinates.
    Container<VectorArray<Vec3<double>, double>> m_outlines;

    UVUtil();
    ~UVUtil() override;

    // ---- Overrides -----------------------------------------------------------------------------
    // When dirty: the map list, the chosen map and the material choices refreshed as marked.
    void Refresh() override;
    // UVUtil_NewUvMap asks for the name of a new map; others go to the choice.
    SSlave<Cell> Processing(Cell const& cell) override;
    void AllocTags() override;
    void DefaultTags() override;
    // The scene, then the materials, the map names and the chosen map refreshed.
    void IniScene(SSlave<Scene> scene) override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    void Build(Wrap& w, int i) override;
    using Util::Build;

    // ---- Operations of the UV utilities --------------------------------------------------------
    // Writes the UV map name on the opened object obj of node w.
    virtual void ModifyUV(SSlave<GObj> obj, Wrap& w, char const* name) = 0;
    // The ObjAllocFlag bits with which the object is opened.
    virtual unsigned ModifyFlag() const = 0;

    // ---- The lists and choices -----------------------------------------------------------------
    // Keeps "ApplyMat" and "OnlyMat" on materials of the scene.
    void RefreshMatPointers();
    // Adds the UV map names of the selected objects to "UvMaps" and sorts it.
    void RefreshUvMaps();
    // Keeps "UvMapPointer" in "UvMaps": an unknown name is added, an empty one takes the first.
    void RefreshUvPointer();

    static int StatTagFind(char const* name);
    // The materials and UV-map sections of a numeric panel: "Apply" with its material and the
    // rescan button, then "UV Map" and "Create UV Map".
    static void AddUvMatPanel(NumPanel& pan, s_PanGenHelper& gen);
    StringCell* UvMapPointerM();
    StringContCell* UvMapsM();
    OptMaterialCell* ApplyMatM();
    OptMaterialCell* OnlyMatM();
    bool IsApply() const;
    // The material to give the mapped polygons: "ApplyMat" when "Apply" is on and it has a
    // name; false otherwise.
    bool ApplyMaterial(CMaterial& out) const;

protected:
    // Marks the links of tag i changed and gives its value for writing.
    Cell* DirtSynap(int i);
};

// The action cell of the "Create UV Map" button.
class UVUtil_NewUvMap : public Cell {
    CELL_IDENTITY(Cell, "UVUtil_NewUvMap")
    static UVUtil_NewUvMap* Create() { return new UVUtil_NewUvMap(); }
};
