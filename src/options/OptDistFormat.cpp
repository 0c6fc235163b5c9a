/*
 * Turns a distance into text through the installed unit formatter, or plainly without one, and
 * appends it to a name.
 */
#include "options/OptDistFormat.h"

#include "options/Opt.h"

#include <charconv>

namespace {

OptDistFormatter s_optDistFormatter = nullptr;

// The shortest text that reads back as the same double, whatever the locale.
void OptPlainDist(DynamicString<char>& out, double value) {
    char text[32];
    // The last byte is held back for the terminator; the shortest form of a double needs at most
    // 24 characters, so r.ptr stays inside the buffer.
    std::to_chars_result const r = std::to_chars(text, text + sizeof(text) - 1, value);
    *r.ptr = '\0';
    out.SetString(text);
}

} // namespace

void OptSetDistFormatter(OptDistFormatter formatter) {
    s_optDistFormatter = formatter;
}

void OptPrintGlobalDist(DynamicString<char>& name, double value) {
    GlobalOpt const* const global = g_opt.m_obj != nullptr ? &g_opt.m_obj->Global() : nullptr;
    int const system = global != nullptr ? global->UnitsSystem() : 0;
    int const digits = global != nullptr ? global->UnitsDigits() : -1;
    DynamicString<char> text;
    if (s_optDistFormatter != nullptr)
        s_optDistFormatter(text, value, system, digits);
    else
        OptPlainDist(text, value);
    name.AddString(text.Str());
}
