#pragma once

// UcsBut: a small 3-D push button laid out in a work plane beside a handle, or beside the box
// of the shape a tool is building, and bound to a tag whose value it shows and changes ("FIX",
// "DEF", "step", " - "/" + ", arrow and corner icons). BButGroup: a tool's list of such
// buttons with the position of the one hit by the last press.
//
// The tool's button group owns its buttons; other holders keep SSlave<UcsBut> references,
// which read null once a button is gone. A button holds counted references to its edited tag,
// to the tag holding its work plane and to an optional handle; the anchor box is a plain
// reference to a box the owning tool keeps alive as long as the button.
//
// Layout unit: one pixel of the viewport (PixSize); rows and columns step by 30 pixels.
// Host user-interface thread only.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/VectorArray.h"
#include "cell/Cell.h"
#include "cell/Index.h"
#include "geom/elem/BaseViewport.h"

class BEvent;
class BTag;
class Hnd;
class Tag;
class Ucs;

// Width and height of a tool button: 0 25 x 25, 1 55 x 55, 2 85 x 85, 3 55 x 25 pixels; any
// other value a zero-sized button.
enum e_ButSize : int { e_ButSize25 = 0, e_ButSize55 = 1, e_ButSize85 = 2, e_ButSize55x25 = 3 };

// What a press does to the tag's integer (or, for 4, its real value), and when the button is on.
enum e_ButType : int {
    e_ButToggle = 0, // toggles 0/1; on at 1
    e_ButInc = 1,    // adds 1; always on
    e_ButDec = 2,    // subtracts 1, never below 1; always on
    e_ButValue = 3,  // writes the button's value; on at that value
    e_ButZero = 4,   // sets a non-zero real to 0; on while the real is not 0
};

class UcsBut {
public:
    // Rows and columns step by this many pixels.
    static constexpr int c_step_pix = 30;

    // row, column, size, type, value, label (null: empty), edited tag, the tag holding the
    // work plane, anchor box. Hidden, without handle and own frame.
    UcsBut(int row, int col, e_ButSize size, e_ButType type, int value, char const* label,
           BTag& tag, SSlave<Tag> const& ucsTag, BBox2D<double> const& box);
    UcsBut(UcsBut const&) = delete;
    UcsBut& operator=(UcsBut const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<UcsBut> const* ThisSMC() const { return &m_master; }
    virtual SSlave<UcsBut> const* ThisSLC() const { return &m_master; }
    virtual SMaster<UcsBut>* ThisSM() { return &m_master; }
    virtual SSlave<UcsBut>* ThisSL() { return &m_master; }
    virtual ~UcsBut();

    // Binds or replaces the handle; an empty reference unbinds it.
    void SetHnd(SSlave<Hnd> const& hnd);
    // The own frame (not owned; null: the work plane's frame).
    void SetOwnCSys(CSys<double> const* cs) { m_ownCs = cs; }

    // The button's frame: the own frame, else the work plane's (else out stays); the origin on
    // a live handle.
    void CalcLwButCSys(CSys<double>& out) const;
    // The five layout points P0 to P3 (outline) and P4 (text anchor), world; false when the
    // button cannot be laid out (no handle, no own frame and no usable anchor box).
    bool GenerateFrame(VectorArray<Vec3<double>, double>& out,
                       BaseViewport<double> const& vp) const;
    // The on state by type.
    bool IsOn() const;
    // True when the event hits the shown button and the press was taken (applied).
    bool MouseDown(BEvent const& event);
    // The outline and the label or icon: colour 3 when on, 7 when off.
    void Draw(BaseViewport<double>& vp) const;

    // Width and height in pixels of a size.
    static Vec2<int> SizePix(e_ButSize size);

    bool m_shown = false;
    e_ButType m_type;
    int m_value;
    SSlave<Cell> m_tag; // the edited tag
    e_ButSize m_size;
    int m_row;
    int m_col;
    DynamicString<char> m_label;
    SSlave<Tag> m_ucsTag;                  // the tag holding the work plane
    BBox2D<double> const* m_box;           // anchor box, owned by the tool
    SSlave<Hnd> m_hnd;                     // optional handle
    CSys<double> const* m_ownCs = nullptr; // optional frame; not owned

private:
    // The work plane held by the work-plane tag's value; null when none.
    Ucs const* WorkUcs() const;
    // The edited tag; null once gone.
    BTag* TagP() const;
    // Applies the type's press; false for a type outside 0 to 4.
    bool Press();
    void DrawIcon(BaseViewport<double>& vp, VectorArray<Vec3<double>, double> const& p,
                  Vec3<double> const& iu, Vec3<double> const& ju, double px, e_Col c) const;

    SMaster<UcsBut> m_master{this};
};

// A tool's work-plane buttons and the position of the one hit by the last press (-1 none).
class BButGroup {
public:
    Index m_index{-1};
    Container<UcsBut> m_buts; // owned

    BButGroup() = default;
    BButGroup(BButGroup const&) = delete;
    BButGroup& operator=(BButGroup const&) = delete;

    // Offers the press to the buttons in order; the first that takes it is remembered (true).
    // None: the index becomes -1 (false).
    bool MouseDownButton(BEvent& event);
    // Appends a button (owned from now on; the list grows by 16) and gives a reference to it.
    SSlave<UcsBut> Add(UcsBut* but);
};
