// What the stand-in host's two panel services share: a control's value as the host keeps it,
// reading a user's entry from text, and finding a control by its label.
//
// A script or test names controls by label. Labels repeat in some panels (two "Delete"
// buttons, two "Value" fields), so "Label#2" names the second control of that label; a bare
// label that several controls share is ambiguous and refused.
//
// Entries are read as a user types them into a host field: integers, decimals, "50%" for a
// percent (the value 0.5), "30deg" for an angle (kept in radians), three blank-separated
// numbers for a triple, and the entry text or the index for a choice. Anything else is
// refused with a message saying why; nothing here throws.
#pragma once

#include <array>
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

// Index of the control that the name picks among the labels, or -1 with the reason.
int FindPanelLabel(std::vector<std::string> const& labels, std::string_view name, std::string* why);
