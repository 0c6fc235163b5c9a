#pragma once

// Opt: the options tree, the root of the persistent options, and its global option set
// GlobalOpt; the module global `g_opt` holds the tree from start-up to shutdown (null before).
//
// Least form: the global option set holds only its preset path, the root folder of the shape
// and preset library, as a plain string; the tree holds only the global set. The cell and tag
// machinery of the full tree replaces these plain fields later; the readers go through the
// accessors so that they need not change.
//
// Host user-interface thread only.

#include "base/DynamicString.h"
#include "base/SObject.h"

class GlobalOpt {
public:
    // Tag "PresetPath": the root folder of the shape and preset library; empty when unknown.
    DynamicString<char> m_presetPath;

    // Tag "Units": "System", the unit mode of distance output (an ec_DistUnits value, 0
    // automatic metric), and "Digits", its precision (-1 automatic, else digits after the point).
    int m_unitsSystem = 0;
    int m_unitsDigits = -1;

    char const* PresetPath() const { return m_presetPath.Str(); }
    int UnitsSystem() const { return m_unitsSystem; }
    int UnitsDigits() const { return m_unitsDigits; }
    void SetPresetPath(char const* path) { m_presetPath.SetString(path ? path : ""); }
};

class Opt {
public:
    // Tag "Global".
    GlobalOpt m_global;

    GlobalOpt& Global() { return m_global; }
    GlobalOpt const& Global() const { return m_global; }
};

// The options tree; null before start-up and after shutdown.
extern SObject<Opt> g_opt;
