// What the stand-in host's two panel services share: a control's value as the host keeps it,
// reading a user's entry from text, finding a control by its label, and counting the calls into
// the module.
//
// A script or test names controls by label. Labels repeat in some panels (two "Delete"
// buttons, two "Value" fields), so "Label#2" names the second control of that label; a bare
// label that several controls share is ambiguous and refused.
//
// Entries are read as a user types them into a host field: integers, decimals, "50%" for a
// percent (the value 0.5), "30deg" for an angle (kept in radians), three blank-separated
// numbers for a triple, and the entry text or the index for a choice (an entry text is read
// first, so in the list "1", "0.1" the text "1" is the first entry). Anything else is
// refused with a message saying why; nothing here throws.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// None is a control that shows no value (a getter answered null, or the module wrote null).
using SimPanelValue = std::variant<std::monostate, int, double, std::array<double, 3>, std::string>;

enum class SimValueKind { None, Int, Double, Double3, Text };

// How an entry is read for a control of the kind.
struct SimEntryRules {
    SimValueKind kind = SimValueKind::None;
    bool percent = false;             // "50%" allowed
    bool angle = false;               // "30deg" allowed
    std::vector<std::string> entries; // choice entries: an entry text names its index
    bool bounded = false;             // the value must lie within [minimum, maximum]
    int minimum = 0;
    int maximum = 0;
};

std::optional<SimPanelValue> ParsePanelEntry(SimEntryRules const& rules, std::string_view text,
                                             std::string* why);

// The value as text: integers and decimals as %.17g would print them shortest, triples
// blank-separated, texts as they are, "(none)" for no value.
std::string PanelValueText(SimPanelValue const& value);

SimValueKind PanelValueKind(SimPanelValue const& value);

// The name nearest to a misspelt one (fewest letters to add, drop or change, letter case aside),
// or "" when none is near enough to be what was meant.
std::string SimNearestName(std::vector<std::string> const& names, std::string_view name);

// Index of the control that the name picks among the labels, or -1 with the reason (which
// names the nearest label when the name matches none).
int FindPanelLabel(std::vector<std::string> const& labels, std::string_view name, std::string* why);

// Counts a host-to-module call on a panel service (Enter, Leave), so that a panel the module
// destroys inside the call is freed only when the outermost call has returned.
template <class Service>
struct SimCallScope {
    explicit SimCallScope(Service& s) : service(s) { s.Enter(); }
    ~SimCallScope() { service.Leave(); }
    SimCallScope(SimCallScope const&) = delete;
    SimCallScope& operator=(SimCallScope const&) = delete;
    Service& service;
};

// The panels a service made: the live ones and, while a call into the module runs, those the
// module destroyed during it, freed when the outermost call has returned (Enter, Leave). Panel
// answers Id() and IsAlive().
template <class Panel, class PanelId>
class SimPanelList {
public:
    // The live panel of the id, or null for an id this host did not make or has destroyed.
    Panel* Find(PanelId id) {
        for (auto const& p : m_panels)
            if (p->Id() == id && p->IsAlive()) return p.get();
        return nullptr;
    }
    std::vector<Panel*> Panels() { // live panels in creation order
        std::vector<Panel*> out;
        for (auto const& p : m_panels)
            if (p->IsAlive()) out.push_back(p.get());
        return out;
    }
    Panel* Newest() {
        for (auto it = m_panels.rbegin(); it != m_panels.rend(); ++it)
            if ((*it)->IsAlive()) return it->get();
        return nullptr;
    }
    void Enter() { ++m_depth; }
    void Leave() {
        if (--m_depth > 0) return;
        std::erase_if(m_panels, [](auto const& p) { return !p->IsAlive(); });
    }

protected:
    PanelId Adopt(std::unique_ptr<Panel> p) {
        m_panels.push_back(std::move(p));
        return m_panels.back()->Id();
    }
    // Frees a panel marked dead, at once unless a call into the module is running.
    void Release(Panel& p) {
        if (m_depth == 0) std::erase_if(m_panels, [&](auto const& q) { return q.get() == &p; });
    }
    std::vector<std::unique_ptr<Panel>> m_panels;

private:
    int m_depth = 0;
};
