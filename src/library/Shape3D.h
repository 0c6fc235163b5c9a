#pragma once

// Shape3D: a solid shape of the shape library (library types 2 to 9: solids, windows, doors,
// fences, columns, shingles, elements, furniture), read from its ".s3d" text file and placed
// into a polygon set.
//
// The geometry lives in the shape's normalised frame, where the captured bounding box spans one
// unit along each axis (z from -1 to 0 for windows and doors, whose origin is the front face);
// m_dim holds the real dimensions. Placement stretches the shape to a destination size by its
// per-axis spans: fixed spans (the shape's fixed intervals) keep their real length while they
// fit, stretchable spans share the rest. Windows and doors are mitred at the corners of their
// opening, fences repeat their pattern part along the length, elements are placed unstretched at
// one point or stretched between two points.
//
// Output modes of every placement: 0 frozen polygons (nested instances frozen too), 1 an
// instance record only, 2 polygons with each nested instance as a record, 3 both throughout.
//
// Nested instances name other library files; they are loaded once per outermost shape into
// that shape's cache (cacheRef of the nested shapes points to it), also when the load fails.
//
// Reading is lenient the way the library's text files are: a value that does not convert keeps
// what it held. It fails cleanly when the input ends early, when a count is more than the rest
// of the file can hold or when an index lies outside its list: false, the shape emptied and not
// valid. An unknown version leaves the shape untouched. Folder and file names that would leave
// the library below the root are refused before anything is opened. UV maps are kept with the
// geometry; saving writes version 4 through a temporary file.
//
// Host user-interface thread only: spans, pattern groups and the cache are built lazily inside
// otherwise read-only placements.

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "base/Range.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "library/OldLibFile.h"
#include "mesh/polys/Polys.h"

#include <utility>

template <class T>
class CSys;
class GObj;
struct Shape3dSettings;

class Shape3D : public Shape {
    CELL_IDENTITY(Shape, "Shape3D")

    using Pts3 = VectorArray<Vec3<double>, double>;
    using Spans = DynamicArray<Range<double>>;
    // The pattern-group lists of fences: polygons and instances of each group.
    enum e_PatternGroup : int {
        e_GroupStartPols = 0,
        e_GroupStartInsts,
        e_GroupEndPols,
        e_GroupEndInsts,
        e_GroupPatternPols,
        e_GroupPatternInsts,
        e_GroupSpanPols,
        e_GroupSpanInsts,
        e_GroupCount
    };

    int volumeKind = 2; // 0 one closed volume, 1 several, 2 not closed
    int subType = -1;   // index into the subtype names of the library type
    Polys polys;        // geometry in the normalised frame
    Pts3 outline;       // closed footprint or opening polygon, z = 0
    Pts3 pivots;        // placement points
    Range<double> patternRange{0.0, 1.0};
    Spans fixedIntervals[3];
    Container<Shape3D> shapeCache;          // shapes of nested instances; owned
    Container<Shape3D>* cacheRef = nullptr; // the cache in use; null: shapeCache
    bool groupsSorted = false;
    bool m_placing = false; // inside its own placement (guards against files that nest themselves)
    DynamicArray<int> patternGroups[e_GroupCount];
    Spans spans[3];
    DynamicArray<bool> spanFixed[3];

    Shape3D(Elements& elems, e_LibType type);
    ~Shape3D() override;

    // Empties the geometry, intervals, outline, pivots and spans; pattern range [0, 1], not
    // valid. Dimensions, kind, subtype, identity and cache stay.
    void Reset();

    bool LoadFile(char const* root, char const* folder, char const* file) override;
    // Writes a version 4 file; false when it cannot be made or a write fails (the file at path,
    // if any, then stays as it was).
    bool SaveFile(char const* path) override;
    bool IsPresetValid() const override {
        return polys.m_pols.Length() > 0 || polys.m_shpInsts.Length() > 0;
    }
    char const* Ext() const override { return ".s3d"; }
    bool IsSHapeRTBool() const override { return volumeKind == 0; }
    int getShapeID() const override { return 2; }
    Polys* PolysMP() override { return &polys; }
    void DrawGx(BBox<double>& box, Elements& sink) override;
    void DrawHelpersGx(Viewport& view) override;
    void drawShapeThumb(BThumbDraw& draw, bool label) override;
    // The capture preview over the scene; frame maps the normalised frame onto the scene (the
    // output frame of CreateFromScene).
    void drawShapeViewport(Viewport* view, CSys<double>& frame);
    // For library types below 8: x = 0, y = 1; else both unchanged.
    void thumbXY(int& x, int& y) const;
    // No polygon has an open edge (builds the point incidence when missing).
    bool isShapeVolume();
    bool isShapeSingleObject() const;

    // ---- Capture from the scene --------------------------------------------------------------

    // Captures the shape from obj's polygons (mode 2), from its volumes (mode 1, or mode 0
    // without an index) or from one volume (mode 0 with an index of 0 or more, which steps on;
    // an object without volumes then gives all its polygons), measured in the work plane ucs
    // with the settings of the library type. True on success: outFrame then maps the
    // normalised frame onto the captured geometry. Without geometry, "No polygons in scene!"
    // is shown when report is set.
    bool CreateFromScene(char const* root, GObj* obj, int* volumeIndex, int mode, int subtype,
                         CSys<double>& outFrame, CSys<double> const& ucs, Shape3dSettings& settings,
                         bool report);
    // The closed five-point rectangle at the bottom / top of src's box in frame, in world.
    static void outlinePolysBottom(Pts3& out, Polys& src, CSys<double> const& frame);
    static void outlinePolysTop(Pts3& out, Polys& src, CSys<double> const& frame);

    // ---- Placement ---------------------------------------------------------------------------
    // Placements that return a pair give (polygons in out before, polygons added; 0 added when
    // out ends without polygons).

    std::pair<int, int> _TransfShape(Polys& out, CSys<double> const& frame, Vec3<double>& size,
                                     int mode);
    // Places the shape as the instance describes, by the shape's library type.
    void _TransfShpInstPolysOut(Polys& out, ShpInst& inst, int mode);
    // Copies the shape's polygons (or the selected ones), maps them through the spans, takes
    // them from frame (axes carrying the size) to world into out; then the nested instances
    // (or the selected ones) whose shapes load, placed with mode.
    std::pair<int, int> FreezeShapePolys(Polys& out, CSys<double>& frame, Spans* srcSpans,
                                         Spans* destSpans, int mode,
                                         DynamicArray<int>* polygonSelection,
                                         DynamicArray<int>* instanceSelection);
    void CalculateSrcIntervals();
    // reference: null or three ranges (one per axis) replacing the default reference ranges.
    void CalculateDestIntervals(Spans* destSpans, Vec3<double> const& size,
                                DynamicArray<Range<double>>* reference);
    static void TransfPntsSrcDest(Spans const* srcSpans, Spans const* destSpans, Vec3<double>& p);
    static void TransfPntsSrcDest(Spans const* srcSpans, Spans const* destSpans, Pts3& pts);
    Shape3D* GetInstanceShapeBuffered(ShpInst const& inst);
    void TransfShpInstPivotsCSys(Spans const* srcSpans, Spans const* destSpans, ShpInst& inst,
                                 CSys<double> const& frame) const;
    void CalculatePolyLineInt(Pts3& out, Vec3<double>& size);

    // ---- Placements of windows, doors, fences and elements -----------------------------------

    std::pair<int, int> _TransfWinDoor(Polys& out, CSys<double> const& frame,
                                       Vec4<double> const* cornerAngles, Vec3<double>& size,
                                       int mode, double tolerance);
    // Mitres the points from firstPnt on at the four corners of the opening.
    void AdjustCorners(Polys& out, int firstPnt, CSys<double> const& frame,
                       Vec4<double> const* cornerAngles, Vec3<double> const& size,
                       double tolerance) const;
    std::pair<int, int> _TransfFence(Polys& out, CSys<double> const& frame, Vec3<double>& size,
                                     int mode);
    void SortPatternGroups(double tolerance);
    void _TransfElement1P(Polys& out, Vec3<double> const& point, CSys<double> const& frame,
                          int mode);
    void _TransfElement2P(Polys& out, Vec3<double> const& p1, Vec3<double> const& p2,
                          CSys<double> const& frame, int mode);
    void CalculateDestDim2Pivots(Vec3<double>& size, Vec3<double> const& p1,
                                 Vec3<double> const& p2) const;

private:
    Container<Shape3D>& Cache() { return cacheRef ? *cacheRef : shapeCache; }
    // Appends the instance record of a placement (modes 1 and 3).
    void AddInstanceRecord(Polys& out, CSys<double> const& frame, Vec3<double> const& size,
                           Pts3 const* points, Vec4<double> const* cornerAngles) const;
    // The nested instance i placed into frame through the spans, with mode; skipped when its
    // shape did not load, unless evenInvalid.
    void PlaceNested(Polys& out, int i, Spans const* srcSpans, Spans const* destSpans,
                     CSys<double> const& frame, int mode, bool evenInvalid);
    // Maps the points of a temporary copy through the spans, takes it from frame to world and
    // appends it to out.
    static void AppendMapped(Polys& out, Polys& tmp, Spans const* srcSpans, Spans const* destSpans,
                             CSys<double> const& frame);
    bool ReadFile(FILE* f, int version);
};

// Appends an owned item to a container (null makes an empty slot).
template <class T>
void LibAppendOwned(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

// The mode in which the nested instances of a placement of the given mode are placed.
int NestedMode(int mode);
// The frame with each axis made unit (a zero axis stays zero); the origin stays.
CSys<double> LibUnitAxes(CSys<double> const& frame);
