/*
 * Moves the orientation value to and from memory-block streams.
 */
#include "base/CwAcw.h"

#include "base/MemBlock.h"

bool e_CwAcw::Export(MemBlockW& writer) const {
    return writer.WriteNextRaw(&m_value, sizeof(m_value));
}

bool e_CwAcw::Import(MemBlockR& reader, double /*version*/) {
    // Read into a local so a failed read leaves m_value alone.
    int value = 0;
    if (!reader.ReadNext(value)) return false;
    m_value = value;
    return true;
}
