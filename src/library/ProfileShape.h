#pragma once

// The profile shapes of the library: Shape1D, one open curve (".s1d", library type 0), and
// Shape2D, one or more closed curves (".s2d", library type 1). Both are stored normalised in
// the plane z = 0 (2D shapes and freeform 1D shapes fill the unit square, an aligned 1D shape
// runs from the origin to (1, 0, 0)); the dimensions keep the size the curves had in the scene.
//
// Files hold each segment as its control points with weights only; a segment is rebuilt with
// degree 3 (lowered to fit its point count) over the default knot vector, a weight that is not
// positive reads as 1. A stored segment of fewer than two points cannot be rebuilt and is left
// out. Reading is lenient (a value that does not convert keeps the value it had), yet it never
// runs past the file: a count larger than what the rest of the file could hold fails the load.
//
// Host user-interface thread only.

#include "library/OldLibFile.h"
#include "mesh/curs/Curs.h"

class GObj;

// What the two profile classes share: the shape type and the curve set, the capture preview and
// the thumbnail fit.
class ProfileShape : public Shape {
public:
    int m_shapeType = 0; // 1D: 0 aligned, 1 freeform; 2D: 0 single, 1 multiple
    Curs m_curs;         // the shape's curves over their own store

    ProfileShape(Elements& elems, e_LibType type) : Shape(elems, type) {}

    bool IsSHapeRTBool() const override { return true; }
    Curs* CursM() override { return &m_curs; }
    Curs* CursMP() override { return &m_curs; }

    // The library preview: copies of the curves, scaled to their true aspect ratio with the
    // larger side 1, written into sink; box receives their bounding box. Nothing without curves.
    void DrawGx(BBox<double>& box, Elements& sink) override;
    // The file name at the top left of the view.
    void DrawHelpersGx(Viewport& view) override;
    // The shape type letter, then the curves fitted into the unit square with the aspect ratio
    // kept.
    void drawShapeThumb(BThumbDraw& draw, bool selected) override;
    // Captures the shape from the scene object's curves; false (with a message where the user
    // must be told) when they do not make a shape of this kind.
    virtual bool CreateShape(GObj* scene, int* cursor, int shapeType) = 0;
    // Shows in a tool viewport what CreateShape would capture from the same scene and cursor.
    virtual void drawShapeViewport(Viewport* view, int shapeType, GObj* scene, int* cursor) = 0;

protected:
    virtual bool IsClosedProfile() const = 0;
    // The shape type letter of the thumbnail; null for none.
    virtual char const* TypeLetter() const = 0;
    // The curves the thumbnail draws.
    virtual int ThumbFirstCurve() const { return 0; }
    // Empties the curves and their point store.
    void ClearCurves();
    // The frame of a world box as the viewport's reference frame sees it: its bottom face's
    // four edges, colour 2.
    static void DrawBoxFrame(Viewport& view, BBox<double> const& box);
};

class Shape1D : public ProfileShape {
    CELL_IDENTITY(Shape, "Shape1D")

    Shape1D(Elements& elems, e_LibType type);
    ~Shape1D() override;

    bool LoadFile(char const* root, char const* folder, char const* file) override;
    // Writes version 2; only a shape of exactly one curve is written (else false, no file).
    bool SaveFile(char const* path) override;
    bool IsPresetValid() const override;
    char const* Ext() const override { return ".s1d"; }
    int getShapeID() const override { return 0; }
    bool CreateShape(GObj* scene, int* cursor, int shapeType) override;
    void drawShapeViewport(Viewport* view, int shapeType, GObj* scene, int* cursor) override;

protected:
    bool IsClosedProfile() const override { return false; }
    char const* TypeLetter() const override;
    int ThumbFirstCurve() const override { return m_curs.CurCount() - 1; }
};

class Shape2D : public ProfileShape {
    CELL_IDENTITY(Shape, "Shape2D")

    Shape2D(Elements& elems, e_LibType type);
    ~Shape2D() override;

    bool LoadFile(char const* root, char const* folder, char const* file) override;
    // Writes version 2 with any number of curves.
    bool SaveFile(char const* path) override;
    bool IsPresetValid() const override { return m_curs.CurCount() > 0; }
    char const* Ext() const override { return ".s2d"; }
    int getShapeID() const override { return 1; }
    bool CreateShape(GObj* scene, int* cursor, int shapeType) override;
    void drawShapeViewport(Viewport* view, int shapeType, GObj* scene, int* cursor) override;
    // "s" or "m" at the origin, then the file name.
    void DrawHelpersGx(Viewport& view) override;

protected:
    bool IsClosedProfile() const override { return true; }
    char const* TypeLetter() const override;
};
