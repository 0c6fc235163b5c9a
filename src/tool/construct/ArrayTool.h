#pragma once

// ArrayTool: the construction tool of the array clone. The first click places the tool frame
// (origin and orientation of the array) on the work plane; two size handles on the tool's X
// and Y axes set "SizeX" and "SizeY", a direction handle half-way along X turns the array
// about its origin, and four count buttons beside the size handles step the clone counts held
// in the server's option tags. The server reads the frame, "SizeX", "SizeY" and the base's
// "Depth" as the array's distances. With "SizeHnd" off only the frame is placed (jitter).
//
// Host user-interface thread only.

#include "tool/construct/CsTool.h"

class ArrayTool : public CsTool {
    CELL_IDENTITY(CsTool, "ArrayTool")
    static ArrayTool* Create() { return new ArrayTool(); }

    enum e_Tag : int { e_SizeX = CsTool::e_TagCount, e_SizeY, e_SizeHnd, e_TagCount };
    // Handle ids.
    static constexpr int c_id_origin = 0;
    static constexpr int c_id_size = 2;
    // Label offsets and axis length, in pixels.
    static constexpr int c_label_pix = 10;
    static constexpr unsigned c_axes_pix = 50;

    SSlave<UcsBut> m_butXMinus;
    SSlave<UcsBut> m_butXPlus;
    SSlave<UcsBut> m_butYMinus;
    SSlave<UcsBut> m_butYPlus;
    SObject<Hnd> m_hndOrigin; // the pivot
    SObject<Hnd> m_hndSizeX;
    SObject<Hnd> m_hndSizeY;
    SObject<Hnd> m_hndDir;

    ArrayTool();
    ~ArrayTool() override;

    void AllocTags() override;
    // "SizeHnd" true, "SizeY" 0, "SizeX" 0, then the base's.
    void DefaultTags() override;
    // Places the size and direction handles from the sizes and anchors the count buttons.
    void Refresh() override;
    void Reset() override;
    // The base's move, then a size handle writes its size, the direction handle turns the
    // frame; 8.
    int MouseMove(BEvent& event, Scene& scene) override;
    bool IsPivotHnd() const override { return m_hndOrigin.m_obj != nullptr; }
    Hnd* PivotHnd() const override { return m_hndOrigin.m_obj; }
    // The frame, the origin handle and (with "SizeHnd") the size and direction handles.
    void FirstMouseClick(BEvent& event, Scene& scene) override;

    // Makes the missing count buttons bound to the X and Y count tags and shows them all;
    // countZ is not used.
    void IniHandlesButtons(Tag& countX, Tag& countY, Tag& countZ);
    // The size segments with their "x" and "y" labels (or, without size handles, the frame's
    // axes), and with showDistances their lengths.
    void DrawHelpers(BaseViewport<double>& vp, bool showDistances);

    double SizeX() const;
    double SizeY() const;
    bool IsSizeHnd() const;
};

void RegisterArrayToolCells();
