#pragma once

// Controls: the parameter-description interface through which a choice describes its panel to
// a generic user interface (GetDescription, GetParameter, SetParameter of Choice). A user
// interface implements it; this system has none, so only tests and drivers do.

class Controls {
public:
    virtual ~Controls() = default;
    // layout: 1, 2 or 3, as the user interface reads it.
    virtual void AddGroup(int id, int parent, char const* label, int layout) = 0;
    virtual void AddSeparator(int id, int parent) = 0;
    virtual void AddButton(int id, int parent, char const* label) = 0;
    virtual void AddCheck(int id, int parent, char const* label) = 0;
    virtual void AddInt(int id, int parent, char const* label, int min, int max, int step,
                        int flag) = 0;
    // names: a null-terminated list.
    virtual void AddEnum(int id, int parent, char const* label, char const* const* names) = 0;
    // items: a null-terminated list.
    virtual void AddPopup(int id, int parent, char const* label, char const* const* items) = 0;
    virtual void AddNumber(int id, int parent, char const* label, int unit, double value,
                           double min, double max) = 0;
    virtual void AddReserved() {}
    virtual int GetInt(int id) = 0;
    virtual void SetInt(int id, int value) = 0;
    virtual double GetNumber(int id) = 0;
    virtual void SetNumber(int id, double value) = 0;
};
