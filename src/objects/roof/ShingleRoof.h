#pragma once

// ShingleRoof: the shingle builder. The working object of the host's shingles tool (kept while
// the tool is active) and the temporary builder of the shingles object (made for one rebuild).
//
// It owns a shingle-roof preset with its tool list of library shape files and the shapes loaded
// from that list (one per entry, in list order, loaded over the object's element source so that
// their materials index its material list), and its volume set holds the roof geometry to be
// covered. BuildShingles lays a whole roof: per volume it finds the roof faces (normals between
// 0.001 and pi/2 - 0.001 rad from up), lays each face's shingles (RoofPolygon), classifies the
// faces' outline edges and lays connectors, end pieces and edge pieces (RoofEdge), and may fill
// a statistic. The source geometry is never changed; every piece goes to the output set.
//
// The tool list follows the panel: add, replace and remove keep the loaded shapes in step.
// Added entries are unique: a file already listed is not listed twice.
//
// Limits: a source of more than c_maxShingleSource input elements lays nothing (every face
// piece near its roof volume's sides costs a clip).
//
// Host user-interface thread only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "library/CShapeLibrary.h"
#include "mesh/polys/LibType.h"
#include "objbase/GObj.h"
#include "objects/roof/ShingleClip.h"

class BShapeLibrary;
class BTool;
class ParamPreset;
class RoofShapes;
class RoofStatistic;
class Shape3D;
class ShinglesPreset;
struct WFILE;

// What the tool-list panel asks of an object with a list of library files.
class PToolBase {
public:
    virtual ~PToolBase() = default;
    virtual void SetListIndex(int i) = 0;
    virtual Shape3D* GetSelListShapeP() = 0;
};

// A working object whose parameters are a preset with a tool list of library shapes.
class _ParamObj : public GObj, public PToolBase, public LibPresetOwner {
    CELL_IDENTITY(GObj, "_ParamObj")
    static _ParamObj* Create() { return nullptr; }

    BShapeLibrary* m_presetLib = nullptr; // not owned
    BShapeLibrary* m_shapeLib = nullptr;  // not owned
    BTool* m_tool = nullptr;              // not owned
    ParamPreset* m_preset = nullptr;      // owned
    Container<Shape3D> m_shapes;          // owned; one per tool-list entry, in list order

    _ParamObj(Elements& elems, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* tool);
    ~_ParamObj() override;

    bool CalcObjRCSys(CSys<double>&) override { return false; }
    ParamPreset* CurrentPreset() override { return m_preset; }

    virtual bool AddListFile(WFILE& file, e_LibType type) = 0;
    virtual bool ReplaceListFile(WFILE& file, e_LibType type) = 0;
    virtual bool RemoveListFile() = 0;
    void SetListIndex(int i) override;
    Shape3D* GetSelListShapeP() override;
};

class ShingleRoof : public _ParamObj {
    CELL_IDENTITY(_ParamObj, "ShingleRoof")
    static ShingleRoof* Create() { return nullptr; }

    // The most input elements a build covers.
    static constexpr int c_maxShingleSource = 4096;
    // The tolerance both callers build with.
    static constexpr double c_shingleTol = 1.5873015873015873e-6;

    ShingleRoof(Elements& elems, BShapeLibrary* presetLib, BShapeLibrary* shapeLib, BTool* tool);
    explicit ShingleRoof(Elements& elems);
    ~ShingleRoof() override;

    char const* ChoiceName() const override { return "ShingleRoof"; }

    ShinglesPreset& Preset();

    bool AddListFile(WFILE& file, e_LibType type) override;
    bool ReplaceListFile(WFILE& file, e_LibType type) override;
    bool RemoveListFile() override;

    void ReAllocListShapes();
    void AddListShape(int i);
    void ReplaceListShape(int i);
    // Takes over the preset library's current preset and reloads the shapes.
    void ImportPreset();

    // Lays shingles over every volume of the volume set into out; frame's k is up. clip
    // chooses how the face pieces are clipped to their roof volumes.
    void BuildShingles(Polys& out, CSys<double> const& frame, ShinglesPreset const& preset,
                       RoofShapes const& shapes, double tol, RoofStatistic* stat,
                       e_ShingleClip clip = e_ShingleClipPlanes);

private:
    Shape3D* LoadListShape(int i);
    void BuildVolume(Polys& obj, Polys& out, CSys<double> const& frame,
                     ShinglesPreset const& preset, RoofShapes const& shapes, double tol,
                     RoofStatistic* stat, e_ShingleClip clip);
};
