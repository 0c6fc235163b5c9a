#pragma once

// Writing working geometry as a DXF drawing (version AC1015) through dxflib's writer, without
// the host: every polygon as triangular 3D faces, every NURBS curve segment as a LINE (two
// control points) or a SPLINE with its degree, knots, control points and weights. Each element
// goes on the DXF layer of its host layer, coloured by its sketch colour; the layer table lists
// layer "0" and every layer written, each with the colour of its sketch colour, so that an
// import of the file gives back the layers, their names and the sketch colours.
//
// The other sections hold a fixed set of tables and empty blocks. Surfaces, shape instances
// and points are not written.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class DL_Dxf;
class DL_WriterA;
class GObj;

struct DxfOutLayer {
    std::string m_name; // a DXF layer name (DxfLayerName)
    int m_sketch = -1;  // the layer's sketch colour; -1 or 13 none
};

class DxfWriter {
public:
    // The layers the elements go to; empty: everything on one layer "mainlayer".
    std::vector<DxfOutLayer> m_layers;
    // The index in m_layers of a host element; null, or an index out of range: the first.
    std::function<int(int elem)> m_layerOf;

    // Splits the object's polygons of more than 3 points into triangles (the object changes),
    // then writes the file; false when it cannot be created (nothing is written then).
    bool Write(char const* path, GObj& obj);
    // The same drawing, byte for byte, into a stream; false when the stream fails.
    bool Write(std::ostream& out, GObj& obj);
    // The number of 3DFACE, LINE and SPLINE entities the last Write wrote.
    int m_faces = 0;
    int m_lines = 0;
    int m_splines = 0;
    // Faces and segments left out for coordinates, knots or weights that are not numbers or
    // lie beyond 1e100 (no drawing holds them; the writer could not print them).
    int m_skipped = 0;

private:
    int LayerOf(int elem) const;
    void WriteDrawing(DL_Dxf& dxf, DL_WriterA& dw, GObj& obj);
};

// A valid DXF layer name from any UTF-8 text: characters DXF forbids in names (< > / \ " : ; ?
// * | = ` and control characters) become '_', characters outside ASCII \U+XXXX (DxfUnicode.h),
// bytes that are not UTF-8 '_'; an empty text gives "mainlayer".
std::string DxfLayerName(std::string const& text);
