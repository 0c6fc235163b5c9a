#include "base/NumericLocale.h"

namespace {

// One "C" locale object for the whole process; made on first use and kept to the end.
locale_t NumericCLocale() {
    static locale_t const c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

CNumericScope::CNumericScope() {
    if (locale_t const c = NumericCLocale()) m_previous = uselocale(c);
}

CNumericScope::~CNumericScope() {
    if (m_previous != nullptr) uselocale(m_previous);
}
