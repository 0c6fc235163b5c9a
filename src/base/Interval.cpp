/*
 * Writes and reads an Interval's fields in one matching order.
 */
#include "base/Interval.h"

#include "base/MemBlock.h"

bool Interval::Export(MemBlockW& writer) const {
    return writer.WriteNextRaw(&start, sizeof(start)) && writer.WriteNextRaw(&count, sizeof(count));
}

bool Interval::Import(MemBlockR& reader, double /*version*/) {
    // Staged locally so a failed second read cannot pair a new start with the old count.
    Interval read;
    if (!reader.ReadNext(read.start) || !reader.ReadNext(read.count)) return false;
    *this = read;
    return true;
}
