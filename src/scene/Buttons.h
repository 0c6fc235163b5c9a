#pragma once

// On-screen buttons: small clickable buttons drawn into the viewport: toggles and choices
// bound to option tags, a pop-up choice that steps an enumeration, the working-axis button and
// message buttons that send a command cell to a tool (select all, invert, copy ...).
//
// - But<double>: one button covering a box of grid cells of its group; its kinds below.
// - ButGroup<double>: an owning list of buttons laid out on a grid whose box hangs from a cage
//   point of a base box: the viewport's box (type 0), the tool's screen box (type 1) or the
//   screen box of the object holding the tool (type 2).
// - Buttons<T>: the group set every tool owns (T = Tool) and the scene focus owns once
//   (T = BTool); it makes three default groups (right, corner, bottom) bound to "ButEnabled"
//   of the global buttons options, and hands hover, press and release to its groups.
//
// Everything is measured in the viewport's 2-D (view-plane) units; pixel sizes are multiplied
// by the pixel size of the viewport being drawn, or of the event being handled. The layout is
// recomputed for every draw and mouse call. Only the double instances exist.
//
// Mouse results are e_MouseResult values (scene/BTool.h): 1 a press took a button, 4 the
// cursor is over one. Host user-interface thread only.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "cell/CSYSD_SM.h"
#include "cell/Tag.h"
#include "geom/elem/BaseViewport.h"

class BEvent;

// A cell of the grid and the inset of a button in it, both in viewport units.
template <class T>
struct ButSize {
    T cell = T(0);
    T gap = T(0);
};

// Where a group is anchored: 0 the viewport's box, 1 the tool's screen box, 2 the screen box of
// the object that holds the tool. Any other value shows no group.
enum e_ButGrpType : int { e_ButGrpVpt = 0, e_ButGrpTool = 1, e_ButGrpOwner = 2 };

template <class T>
class But {
public:
    SMaster<But> m_master{this};
    DynamicString<char> m_name;
    BBox2D<int> m_cellBox;               // the cells covered: min = position, max = position + size
    Vec2<int> m_origin{0, 0};            // the minimum cell of the group's enabled buttons (layout)
    unsigned char m_enabled = 1;         // 0: no space, not drawn, not hit
    unsigned char m_hovered = 0;         // set by a hover hit, cleared by UnHover
    unsigned char m_pressed = 0;         // set by a press hit, cleared by MouseUp and Up
    SSlave<Cell> m_enabledRecv;          // optional cell asked whether the button is enabled
    unsigned long long m_enabledKey = 0; // class key of the query; 0: no query

    // name (null: none), cell position, size in cells.
    But(char const* name, Vec2<int> const& pos, Vec2<int> const& size = Vec2<int>(1, 1));
    But(But const&) = delete;
    But& operator=(But const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<But> const* ThisSMC() const { return &m_master; }
    virtual SSlave<But> const* ThisSLC() const { return &m_master; }
    virtual SMaster<But>* ThisSM() { return &m_master; }
    virtual SSlave<But>* ThisSL() { return &m_master; }
    virtual ~But() { m_master.ClearObj(); }

    // ---- Operations of buttons, in slot order --------------------------------------------------
    // Whether the button shows as on.
    virtual bool CalcState() const = 0;
    // The frame (grown by 2.1 pixels while hovered), colour 6 pressed, 0 on, 7 off, and the
    // label centred in it (none for a null name or an icon code beginning with "%").
    virtual void Draw(BaseViewport<double>& vp, BBox2D<T> const& grp, ButSize<T> const& s);
    // Hit tests of the cursor (hover) and of the press position (down); a hit sets the
    // hovered or the pressed byte. Edges count as inside.
    virtual bool MouseHover(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s);
    // A press hit also runs Act.
    virtual bool MouseDown(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s);
    virtual void MouseUp(BEvent const& /*ev*/) { m_pressed = 0; }
    virtual void MouseMove(BEvent const& /*ev*/) {}
    // The label; null for an empty name.
    virtual char const* Name() const { return m_name.CharCount() > 0 ? m_name.Str() : nullptr; }
    virtual SSlave<CSYSD_SM> PivotCSys() const { return SSlave<CSYSD_SM>(); }
    // What a press on the button does, without the hit test (MouseDown runs it on a hit); a
    // missing tag only skips it. Nothing here.
    virtual void Act() {}

    // ---- Layout and enabling -------------------------------------------------------------------
    // The button's box in the group box; false for a disabled button.
    bool CalcBox(BBox2D<T>& out, BBox2D<T> const& grp, ButSize<T> const& s) const;
    // The enabled byte, then the receiver's answer to a query of the key (when both are set).
    bool IsEnabled() const;
    void AllocEnabledCallback(SSlave<Cell> const& recv, unsigned long long key);
};

// A switch: a BoolCell is inverted, an IntCell flips between 0 and 1.
template <class T>
class BoolBut : public But<T> {
public:
    SSlave<Cell> m_tag;

    BoolBut(char const* name, BTag& tag, Vec2<int> const& pos) : But<T>(name, pos), m_tag(tag) {}
    bool CalcState() const override;
    void Act() override;
};

// Sets the tag's integer to the button's value; on while it holds that value.
template <class T>
class ChoiceBut : public But<T> {
public:
    int m_value;
    SSlave<Cell> m_tag;

    ChoiceBut(char const* name, BTag& tag, int value, Vec2<int> const& pos)
        : But<T>(name, pos), m_value(value), m_tag(tag) {}
    bool CalcState() const override;
    void Act() override;
};

// As ChoiceBut, but a press on the chosen value writes the off value.
template <class T>
class ChoiceOffBut : public ChoiceBut<T> {
public:
    int m_off = 0;

    ChoiceOffBut(char const* name, BTag& tag, int value, Vec2<int> const& pos)
        : ChoiceBut<T>(name, tag, value, pos) {}
    void Act() override;
};

// Steps an enumeration tag to its next value (wrapping); labelled with the value's name.
template <class T>
class PopChoiceBut : public But<T> {
public:
    SSlave<Cell> m_tag;

    PopChoiceBut(Tag& tag, Vec2<int> const& pos) : But<T>(nullptr, pos), m_tag(tag) {}
    bool CalcState() const override { return false; }
    void Act() override;
    char const* Name() const override;
};

// The working axis: in an axis view it shows the stored axis's name when that axis looks along
// the same world axis as the view ("Set" otherwise), and a press stores the view's axis. Not
// drawn and not hit in perspective.
template <class T>
class PAxisBut : public But<T> {
public:
    SSlave<Cell> m_tag;
    bool m_state = false;

    PAxisBut(Tag& tag, Vec2<int> const& pos) : But<T>(nullptr, pos), m_tag(tag) {}
    bool CalcState() const override { return m_state; }
    void Draw(BaseViewport<double>& vp, BBox2D<T> const& grp, ButSize<T> const& s) override;
    bool MouseDown(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) override;

    // The name of a stored axis: "Right", "Top", "Front", "Left", "Bottom", "Back" for 0 to 5;
    // null for any other value (6 and 7 are the view kinds without a name, and a value read
    // from a damaged options file is outside the table).
    static char const* AxisName(int axis);
    // Whether a stored axis looks along the same world axis as view axis v (0 to 5); false
    // for a stored value outside -8 to 7 (the range the stored form wraps).
    static bool IsSameAxis(int stored, int v);
};

// Sends a message cell of the click key to the click receiver on a press, of the hover key to
// the hover receiver on a hover hit; on while the state receiver answers a state message.
template <class T>
class MsgBut : public But<T> {
public:
    SSlave<Cell> m_clickRecv;
    unsigned long long m_clickKey = 0;
    SSlave<Cell> m_hoverRecv;
    unsigned long long m_hoverKey = 0;
    SSlave<Cell> m_stateRecv;
    unsigned long long m_stateKey = 0;

    MsgBut(char const* name, SSlave<Cell> const& click, unsigned long long clickKey,
           Vec2<int> const& pos, Vec2<int> const& size)
        : But<T>(name, pos, size), m_clickRecv(click), m_clickKey(clickKey) {}
    bool CalcState() const override;
    bool MouseHover(BEvent const& ev, BBox2D<T> const& grp, ButSize<T> const& s) override;
    void Act() override;
};

// Sends a message cell of the key to recv (through the registry); the reply reference, empty
// when nothing answered or the key is not registered.
SSlave<Cell> SendButMessage(Cell* recv, unsigned long long key);

template <class T>
class ButGroup : public Container<But<T>> {
public:
    SMaster<ButGroup> m_master{this};
    e_ButGrpType m_type = e_ButGrpVpt;
    SSlave<Tag> m_enabledTag; // may be empty: always enabled
    e_Cage9 m_anchor = e_Cage9Min;
    e_Cage9 m_pivot = e_Cage9Min;
    Vec2<int> m_offset{0, 0}; // pixels
    unsigned char m_enabled = 1;
    unsigned char m_hovered = 0;
    unsigned char m_pressed = 0;

    ButGroup() = default;
    ButGroup(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot, Vec2<int> const& offset)
        : m_type(type), m_anchor(anchor), m_pivot(pivot), m_offset(offset) {}
    ButGroup(ButGroup const&) = delete;
    ButGroup& operator=(ButGroup const&) = delete;
    ~ButGroup() override { m_master.ClearObj(); }

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<ButGroup> const* ThisSMC() const { return &m_master; }
    virtual SSlave<ButGroup> const* ThisSLC() const { return &m_master; }
    virtual SMaster<ButGroup>* ThisSM() { return &m_master; }
    virtual SSlave<ButGroup>* ThisSL() { return &m_master; }

    // Takes the button (owned from now on) and gives a reference to it.
    SSlave<But<T>> AddBut(But<T>* but);

    // The group box: the base box by type, the enabled buttons' cells hung from its anchor
    // cage point by the pivot cage point; false without buttons or base box. Writes every
    // enabled button's origin.
    template <class Tl>
    bool CalcVptBox(BBox2D<T>& out, BaseViewport<double> const& vp, SSlave<Tl> const& tool,
                    ButSize<T> const& s);
    template <class Tl>
    void Draw(BaseViewport<double>& vp, SSlave<Tl> const& tool, ButSize<T> const& s);
    // 4 when the cursor is over one of the buttons (the first in order wins), else 0.
    template <class Tl>
    int MouseHover(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s);
    // 1 when one of the buttons took the press (the first in order wins), else 0.
    template <class Tl>
    int MouseDown(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s);

    // Enabled: the byte is set and the tag (when there is one) is above 0. Disabled: the byte
    // is 0, or the tag is 0. A tag below 0 is neither: drawn but not reacting.
    bool IsEnabled() const;
    bool IsDisabled() const;

private:
    // The hit test of hover (cursor) and press (down) against the group and its buttons.
    template <class Tl>
    int MouseHit(BEvent const& ev, SSlave<Tl> const& tool, ButSize<T> const& s, bool down);
};

template <class Tl>
class Buttons {
public:
    SMaster<Buttons> m_master{this};
    SSlave<Tl> m_tool;                    // may be empty (the scene focus)
    SSlave<Tag> m_optTag;                 // "Buttons" of the global options
    Container<ButGroup<double>> m_groups; // owned
    SSlave<ButGroup<double>> m_right;
    SSlave<ButGroup<double>> m_corner;
    SSlave<ButGroup<double>> m_bottom;
    unsigned char m_hovered = 0;
    unsigned char m_pressed = 0;

    // Default button options when the option tag is missing or holds no buttons set.
    static constexpr int c_size_pix_default = 34;
    static constexpr int c_gap_pix_default = 2;

    // Stores both and makes the default groups.
    Buttons(SSlave<Tl> const& tool, SSlave<Tag> const& optTag);
    Buttons(Buttons const&) = delete;
    Buttons& operator=(Buttons const&) = delete;
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Buttons> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Buttons> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Buttons>* ThisSM() { return &m_master; }
    virtual SSlave<Buttons>* ThisSL() { return &m_master; }
    virtual ~Buttons() { m_master.ClearObj(); }

    // Empties the groups and makes the right, corner and bottom groups of type 0 bound to
    // "ButEnabled".
    void AllocScrButtons();
    // A new group without enabled tag, appended after the others; the caller fills it.
    ButGroup<double>& AddGrpM(e_ButGrpType type, e_Cage9 anchor, e_Cage9 pivot,
                              Vec2<int> const& offset);
    int GroupCount() const { return m_groups.Length(); }
    ButGroup<double>& GroupM(int g) { return *m_groups[g]; }

    // The cell and gap from the buttons options and a pixel size.
    ButSize<double> CalcSize(double pixSize) const;

    void Draw(BaseViewport<double>& vp);
    // Clears every hovered byte, then the first enabled group the cursor hovers: 4; else 0.
    int MouseHover(BEvent const& ev);
    // The first enabled group whose button takes the press: 1; else 0.
    int MouseDown(BEvent const& ev);
    // Clears every pressed byte.
    void Up() { ClearBytes(true); }
    // Clears every hovered byte.
    void UnHover() { ClearBytes(false); }
    bool IsPressed() const { return m_pressed != 0; }

private:
    // Clears the pressed or the hovered bytes of the set, its groups and their buttons.
    void ClearBytes(bool pressed);
    // Offers a press (down) or a hover to the enabled groups in order.
    int MouseGroups(BEvent const& ev, bool down);
    // The option set's integer tag e, or def when there is none.
    int OptInt(int e, int def) const;
};

class Tool;
class BTool;

extern template class But<double>;
extern template class BoolBut<double>;
extern template class ChoiceBut<double>;
extern template class ChoiceOffBut<double>;
extern template class PopChoiceBut<double>;
extern template class PAxisBut<double>;
extern template class MsgBut<double>;
extern template class ButGroup<double>;
extern template class Buttons<Tool>;
extern template class Buttons<BTool>;
