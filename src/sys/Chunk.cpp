/*
 * Builds chunks with their header values set and the payload still empty, for the caller to fill.
 */
#include "sys/Chunk.h"

Chunk::Chunk(unsigned long long key, DynamicString<char> const& version,
             unsigned long long reserved64, unsigned int reserved32)
    : m_key(key), m_version(version), m_reserved64(reserved64), m_reserved32(reserved32) {}

Chunk::Chunk(unsigned long long key, double version, unsigned long long reserved64,
             unsigned int reserved32)
    : m_key(key), m_reserved64(reserved64), m_reserved32(reserved32) {
    // Digits past the fourth decimal are rounded away: 1.23456 becomes "1.2346".
    m_version.Printf(64, "%.4f", version);
}
