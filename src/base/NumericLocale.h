#pragma once

// Text files of the module always use "." as the decimal point, whatever numeric locale the
// host process runs with (a host may set a comma-decimal locale for its own panels). While a
// CNumericScope lives, the formatted input and output of the calling thread use the "C"
// conventions; the thread's previous locale comes back when the scope ends. Other threads are
// not affected.

#include <locale.h>

class CNumericScope {
public:
    CNumericScope();
    ~CNumericScope();
    CNumericScope(CNumericScope const&) = delete;
    CNumericScope& operator=(CNumericScope const&) = delete;

private:
    locale_t m_previous = nullptr;
};
