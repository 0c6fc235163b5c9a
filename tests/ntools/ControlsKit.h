#pragma once

// A user interface of the tests for the choices' parameter descriptions: records every control
// described (kind, label, range, items), answers the getters with the values a test typed, and
// records what the choice shows.

#include "scene/Controls.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class KitControls : public Controls {
public:
    struct Row {
        int id, parent;
        std::string kind, label;
        std::vector<std::string> items;
        double min = 0, max = 0;
        int unit = 0, step = 0, flag = 0;
    };
    std::vector<Row> m_rows;
    std::vector<std::pair<int, int>> m_ints;       // SetInt calls, in order
    std::vector<std::pair<int, double>> m_numbers; // SetNumber calls, in order
    std::map<int, int> m_typedInts;                // what GetInt answers (0 otherwise)
    std::map<int, double> m_typedNumbers;          // what GetNumber answers (0 otherwise)

    void AddGroup(int id, int parent, char const* label, int layout) override {
        m_rows.push_back({id, parent, "group" + std::to_string(layout), label, {}});
    }
    void AddSeparator(int id, int parent) override {
        m_rows.push_back({id, parent, "sep", "", {}});
    }
    void AddButton(int id, int parent, char const* label) override {
        m_rows.push_back({id, parent, "button", label, {}});
    }
    void AddCheck(int id, int parent, char const* label) override {
        m_rows.push_back({id, parent, "check", label, {}});
    }
    void AddInt(int id, int parent, char const* label, int min, int max, int step,
                int flag) override {
        Row r{id, parent, "int", label, {}};
        r.min = min;
        r.max = max;
        r.step = step;
        r.flag = flag;
        m_rows.push_back(r);
    }
    void AddEnum(int id, int parent, char const* label, char const* const* names) override {
        m_rows.push_back(Listed(id, parent, "enum", label, names));
    }
    void AddPopup(int id, int parent, char const* label, char const* const* items) override {
        m_rows.push_back(Listed(id, parent, "popup", label, items));
    }
    void AddNumber(int id, int parent, char const* label, int unit, double, double min,
                   double max) override {
        Row r{id, parent, "number", label, {}};
        r.unit = unit;
        r.min = min;
        r.max = max;
        m_rows.push_back(r);
    }
    int GetInt(int id) override {
        auto const it = m_typedInts.find(id);
        return it != m_typedInts.end() ? it->second : 0;
    }
    void SetInt(int id, int v) override { m_ints.emplace_back(id, v); }
    double GetNumber(int id) override {
        auto const it = m_typedNumbers.find(id);
        return it != m_typedNumbers.end() ? it->second : 0.0;
    }
    void SetNumber(int id, double v) override { m_numbers.emplace_back(id, v); }

    // The row of that id, or null.
    Row const* Find(int id) const {
        for (Row const& r : m_rows)
            if (r.id == id) return &r;
        return nullptr;
    }
    // The last value shown for id (SetInt, else SetNumber); false when none was shown.
    bool Shown(int id, double& v) const {
        for (auto it = m_ints.rbegin(); it != m_ints.rend(); ++it)
            if (it->first == id) {
                v = it->second;
                return true;
            }
        for (auto it = m_numbers.rbegin(); it != m_numbers.rend(); ++it)
            if (it->first == id) {
                v = it->second;
                return true;
            }
        return false;
    }

private:
    static Row Listed(int id, int parent, char const* kind, char const* label,
                      char const* const* items) {
        Row r{id, parent, kind, label, {}};
        for (; items != nullptr && *items != nullptr; ++items) r.items.push_back(*items);
        return r;
    }
};
