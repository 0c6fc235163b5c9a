#pragma once

// On-screen buttons: a button shows a label in a cell of its group's grid and is bound to a
// tag: a choice button sets the tag's integer to its value, a switch flips the tag's bool.
// Buttons<Tool> is the set of button groups of a tool or of the scene focus: it hit-tests
// presses against the buttons of its enabled groups, remembers the held and the hovered
// button and draws them; a bound "Buttons" option tag that is off hides them all. Least forms
// of the tool framework's buttons.
//
// Layout in pixels: group g has its top-left corner at (c_but_margin, c_but_margin +
// g * c_group_step); the button at grid position (x, y) fills the cell of c_but_w by c_but_h
// pixels x cells right and y cells down from it.

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "cell/Tag.h"
#include "geom/elem/BaseViewport.h"

class BEvent;
class BTool;

inline constexpr int c_but_w = 48;
inline constexpr int c_but_h = 20;
inline constexpr int c_but_margin = 8;
inline constexpr int c_group_step = 120;

template <class T>
class ButGroup;

template <class T>
class But {
public:
    SMaster<But> m_master;
    DynamicString<char> m_name;
    SSlave<Cell> m_tag; // the bound tag
    Vec2<int> m_pos;    // grid cell in the group
    ButGroup<T>* m_group = nullptr;

    But(char const* name, BTag& tag, Vec2<int> const& pos)
        : m_master(this), m_name(name), m_tag(tag), m_pos(pos) {}
    But(But const&) = delete;
    But& operator=(But const&) = delete;
    virtual ~But() { m_master.ClearObj(); }

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<But> const* ThisSMC() const { return &m_master; }
    virtual SSlave<But> const* ThisSLC() const { return &m_master; }
    virtual SMaster<But>* ThisSM() { return &m_master; }
    virtual SSlave<But>* ThisSL() { return &m_master; }

    // The button's action on a press.
    virtual void Press() = 0;
    // Whether the button shows as on.
    virtual bool IsOn() const = 0;

    BTag* TagM() const { return static_cast<BTag*>(m_tag.GetObj()); }
};

template <class T>
class ChoiceBut : public But<T> {
public:
    int m_value;

    ChoiceBut(char const* name, BTag& tag, int value, Vec2<int> const& pos)
        : But<T>(name, tag, pos), m_value(value) {}

    void Press() override {
        BTag* t = this->TagM();
        if (t == nullptr) return;
        if (int* v = t->IntDirt()) *v = m_value;
    }
    bool IsOn() const override {
        BTag* t = this->TagM();
        return t != nullptr && t->Int() == m_value;
    }
};

template <class T>
class BoolBut : public But<T> {
public:
    BoolBut(char const* name, BTag& tag, Vec2<int> const& pos) : But<T>(name, tag, pos) {}

    // Flips the bound bool; a tag of another kind is left alone.
    void Press() override;
    bool IsOn() const override;
};

template <class T>
class ButGroup {
public:
    Container<But<T>> m_buts;
    bool m_enabled = true;
    Vec2<int> m_origin; // top-left pixel

    // Takes the button and gives a reference to it.
    SSlave<But<T>> AddBut(But<T>* but) {
        but->m_group = this;
        m_buts.m_items =
            MoveItemToCont<But<T>>(m_buts.m_items, m_buts.m_count, m_buts.m_capacity, but, 4);
        return SSlave<But<T>>(but);
    }
    // The button whose cell holds the pixel; null when none.
    But<T>* HitBut(Vec2<double> const& pix) const {
        for (int j = 0; j < m_buts.Length(); ++j) {
            But<T>* b = m_buts[j];
            if (b == nullptr) continue;
            double const x0 = m_origin.x + b->m_pos.x * c_but_w;
            double const y0 = m_origin.y + b->m_pos.y * c_but_h;
            if (pix.x >= x0 && pix.x < x0 + c_but_w && pix.y >= y0 && pix.y < y0 + c_but_h)
                return b;
        }
        return nullptr;
    }
};

template <class Tool>
class Buttons {
public:
    SSlave<Tool> m_tool; // the tool the buttons serve; may be empty
    SSlave<Cell> m_show; // the option tag that shows or hides all buttons; may be empty
    Container<ButGroup<double>> m_groups;
    bool m_held = false;
    SSlave<But<double>> m_heldBut;
    SSlave<But<double>> m_hoverBut;

    Buttons(SSlave<Tool> const& tool, SSlave<Cell> const& show) : m_tool(tool), m_show(show) {}
    Buttons(Buttons const&) = delete;
    Buttons& operator=(Buttons const&) = delete;
    virtual ~Buttons() = default;

    // Empties the groups (the held and hovered buttons are forgotten).
    void Reset() {
        m_groups.Reset();
        m_held = false;
        m_heldBut = nullptr;
        m_hoverBut = nullptr;
    }
    // Empties the groups, then makes the three screen groups.
    void AllocScrButtons() {
        Reset();
        for (int g = 0; g < 3; ++g) {
            auto* grp = new ButGroup<double>();
            grp->m_origin = Vec2<int>(c_but_margin, c_but_margin + g * c_group_step);
            m_groups.m_items = MoveItemToCont<ButGroup<double>>(m_groups.m_items, m_groups.m_count,
                                                                m_groups.m_capacity, grp, 3);
        }
    }
    int GroupCount() const { return m_groups.Length(); }
    ButGroup<double>& GroupM(int g) { return *m_groups[g]; }

    // Whether the buttons show: true without an option tag.
    bool IsShown() const;

    // A press on a button of an enabled group presses it and holds it: 1; else 0.
    int MouseDown(BEvent& event);
    // The button under the cursor becomes the hovered one (none when there is none); 0.
    int MouseHover(BEvent& event);
    // Releases the held button.
    void Up() {
        m_held = false;
        m_heldBut = nullptr;
    }
    // Each button of an enabled group as its cell's outline, colour 0 when on, 7 when off;
    // the hovered one also with its cell's diagonal.
    void Draw(BaseViewport<double>& vp) const;

private:
    But<double>* HitBut(BEvent const& event) const;
};

extern template class But<double>;
extern template class ChoiceBut<double>;
extern template class BoolBut<double>;
extern template class ButGroup<double>;
extern template class Buttons<BTool>;
