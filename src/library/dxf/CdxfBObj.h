#pragma once

// CdxfBObj: the receiver that dxflib's reader calls while it reads a DXF file. It collects the
// layers (DxfLyr), blocks (DxfBlock) and the lines, arcs, circles, ellipses, polylines, splines,
// 3D faces and block references (DxfEntity) of the drawing; the import builds them afterwards.
// Points, texts, dimensions, leaders, hatches, images, solids, traces and header variables are
// not imported: they are counted in the report, as is everything else the receiver skips or
// repairs (unsupported polyline kinds, splines without usable knots, colours out of range).
//
// Polyface meshes become one polygon per face record, through the mesh's vertices; an INSERT
// with columns and rows becomes one block reference per copy, spaced along the insert's
// rotated axes; 2D polylines lie in the plane of their extrusion at their elevation. dxflib
// does not hand over polyface face records nor a POLYLINE's elevation, so the receiver reads
// those groups from the raw group-code stream that dxflib passes on before it handles each
// pair.
//
// Entities made while a block is open go into that block, all others into the top-level list.
// Each takes the layer index of the current attributes' layer name (the first layer of that
// name; 0 when there is none).
//
// Call Finish after the reader has returned, before building: it completes the entity read
// last and gives a drawing without layers the one layer "0".
//
// Single-threaded; one receiver per file.

#include "library/dxf/DxfEntity.h"

#include <dxflib/dl_creationinterface.h>

#include <string>
#include <unordered_map>

class Elements;

class CdxfBObj : public DL_CreationInterface {
public:
    Container<DxfLyr> m_lyrs;    // in file order; index i is layer index i
    Container<DxfEntity> m_ents; // top-level entities in file order
    Container<DxfBlock> m_blocks;
    int m_openBlock = -1; // index of the open block; -1 none
    DxfReport m_report;

    // The element sink is not kept: the receiver only collects.
    explicit CdxfBObj(Elements& elems);
    ~CdxfBObj() override;

    void addLayer(DL_LayerData const& data) override;
    void addBlock(DL_BlockData const& data) override;
    void endBlock() override;
    void addPoint(DL_PointData const& data) override;
    void addLine(DL_LineData const& data) override;
    void add3dFace(DL_3dFaceData const& data) override;
    void addArc(DL_ArcData const& data) override;
    void addCircle(DL_CircleData const& data) override;
    void addEllipse(DL_EllipseData const& data) override;
    void addPolyline(DL_PolylineData const& data) override;
    void addVertex(DL_VertexData const& data) override;
    void addSpline(DL_SplineData const& data) override;
    void addControlPoint(DL_ControlPointData const& data) override;
    void addFitPoint(DL_FitPointData const& data) override;
    void addKnot(DL_KnotData const& data) override;
    void addInsert(DL_InsertData const& data) override;
    void addMText(DL_MTextData const& data) override;
    void addMTextChunk(std::string const& text) override;
    void addText(DL_TextData const& data) override;
    void addDimAlign(DL_DimensionData const& data, DL_DimAlignedData const& edata) override;
    void addDimLinear(DL_DimensionData const& data, DL_DimLinearData const& edata) override;
    void addDimRadial(DL_DimensionData const& data, DL_DimRadialData const& edata) override;
    void addDimDiametric(DL_DimensionData const& data, DL_DimDiametricData const& edata) override;
    void addDimAngular(DL_DimensionData const& data, DL_DimAngular2LData const& edata) override;
    void addDimAngular3P(DL_DimensionData const& data, DL_DimAngular3PData const& edata) override;
    void addDimOrdinate(DL_DimensionData const& data, DL_DimOrdinateData const& edata) override;
    void addLeader(DL_LeaderData const& data) override;
    void addLeaderVertex(DL_LeaderVertexData const& data) override;
    void addHatch(DL_HatchData const& data) override;
    void addImage(DL_ImageData const& data) override;
    void linkImage(DL_ImageDefData const& data) override;
    void addHatchLoop(DL_HatchLoopData const& data) override;
    void addHatchEdge(DL_HatchEdgeData const& data) override;
    void endEntity() override;
    void setVariableVector(std::string const& key, double v1, double v2, double v3,
                           int code) override;
    void setVariableString(std::string const& key, std::string const& value, int code) override;
    void setVariableInt(std::string const& key, int value, int code) override;
    void setVariableDouble(std::string const& key, double value, int code) override;
    void endSequence() override;

    // The rest of dxflib's interface: nothing the import uses (counted where they are
    // drawing entities).
    void processCodeValuePair(unsigned int code, std::string const& value) override;
    void endSection() override {}
    void addLinetype(DL_LinetypeData const&) override {}
    void addLinetypeDash(double) override {}
    void addTextStyle(DL_StyleData const&) override {}
    void addXLine(DL_XLineData const& data) override;
    void addRay(DL_RayData const& data) override;
    void addTrace(DL_TraceData const& data) override;
    void addSolid(DL_SolidData const& data) override;
    void addArcAlignedText(DL_ArcAlignedTextData const& data) override;
    void addAttribute(DL_AttributeData const& data) override;
    void addXRecord(std::string const&) override {}
    void addXRecordString(int, std::string const&) override {}
    void addXRecordReal(int, double) override {}
    void addXRecordInt(int, int) override {}
    void addXRecordBool(int, bool) override {}
    void addXDataApp(std::string const&) override {}
    void addXDataString(int, std::string const&) override {}
    void addXDataReal(int, double) override {}
    void addXDataInt(int, int) override {}
    void addDictionary(DL_DictionaryData const&) override {}
    void addDictionaryEntry(DL_DictionaryEntryData const&) override {}
    void addComment(std::string const&) override {}

    // Completes the entity read last; a drawing with entities and no layer gets layer "0".
    void Finish();
    // The reader met the drawing's end marker (group 0 "EOF"). A file without it was cut short
    // or is no DXF text: what was read of it is not a drawing to import.
    bool Complete() const { return m_ended; }
    // For a drawing that is not Complete: what is wrong with the file, for the user.
    std::string ReadFailure() const;

    // The index of the first layer record of the name (exact, case-sensitive); 0 when none.
    int CalcLyrIndex(std::string const& name) const;
    // The sketch colour of a DXF colour number (its absolute value: negative marks a layer
    // that is off): the fixed table, else the nearest display colour to dxflib's colour of the
    // number, ties to the lower sketch colour; outside for a number beyond 255.
    static int CalcSketchColor(int color, int outside);
    // The axes of the object coordinate system of extrusion n (the DXF arbitrary-axis rule);
    // the origin is left as it is. A zero or non-finite n counts as (0, 0, 1).
    static void CalcOCS(CSys<double>& cs, Vec3<double>& n);
    // The object coordinate system of the current extrusion with its origin at centre, given in
    // object coordinates (so that the origin is centre carried to world coordinates).
    void CalcEntityCS(CSys<double>& cs, Vec3<double>& centre);

private:
    // The spline being read: its control points, weights, knots and fit points arrive after it.
    struct Spline {
        DxfEntity* ent = nullptr;
        int degree = 3;
        int flags = 0;
        DynamicArray<Vec3<double>> cps;
        DynamicArray<double> weights;
        DynamicArray<double> knots;
        DynamicArray<Vec3<double>> fits;
        // The end tangents (groups 12 to 32 and 13 to 33), when the file gives them.
        bool hasStart = false, hasEnd = false;
        Vec3<double> start, end;
    };

    // The groups of the entity whose pairs dxflib is reading, as far as the receiver needs
    // them: its name, flags (70), polyface corner indexes (71 to 74), Z (30) and a spline's end
    // tangents (12 to 32, 13 to 33; dxflib does not hand them over).
    struct RawEntity {
        std::string name;
        int flags = 0;
        int corners[4] = {0, 0, 0, 0};
        double z = 0;
        int tangentGroups = 0; // bit per group: 12, 22, 32, 13, 23, 33
        double tangents[6] = {0, 0, 0, 0, 0, 0};
    };
    // The polyface mesh being read: its layer and its vertices (1-based in the face records).
    struct Polyface {
        bool active = false;
        int lyr = 0;
        int faces = 0;
        VectorArray<Vec3<double>, double> pnts;
    };

    Vec3<double> Extrusion();
    int LyrIndex();
    // Hands the entity to the open block or the top-level list and makes it the last entity.
    DxfEntity* Place(DxfEntity* ent);
    // The same without ending the entity read last (the faces of a polyface mesh).
    DxfEntity* Append(DxfEntity* ent);
    // The raw entity's pairs are complete: a polyface face record becomes a polygon.
    void FinishRaw();
    void AddPolyfaceFace(RawEntity const& face);
    void EndPolyface();
    // Ends vertex and control-point collection for the entity read last.
    void CloseLast();
    void FinishSpline();
    void Skip(char const* what) { m_report.Add(std::string(what) + " not imported"); }

    std::unordered_map<std::string, int> m_lyrIndex; // first layer of each name
    DxfEntity* m_vertexTarget = nullptr;             // the polyline taking vertices; null none
    bool m_discardVertices = false;                  // vertices of a skipped polyline follow
    Spline m_spline;
    RawEntity m_raw;        // the entity whose pairs are arriving
    RawEntity m_rawSpline;  // the groups of the SPLINE whose data dxflib hands over next
    long long m_pairs = 0;  // groups read that hold a value
    bool m_ended = false;   // the end marker was read
    double m_polylineZ = 0; // Z (30) of the POLYLINE read last
    double m_elevation = 0; // elevation of the 2D polyline taking vertices
    Polyface m_pface;
};
