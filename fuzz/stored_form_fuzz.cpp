// Feeds arbitrary bytes to the readers of the stored forms (value arrays, owning containers,
// strings). Every read must either fail cleanly or give data that writes and reads back the
// same; a failed read leaves no items behind (a string keeps its text or ends empty). The
// sanitizers watch for leaks, out-of-bounds access and undefined behaviour.

#include "FuzzCheck.h"
#include "StoredFormFuzz.h"

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "base/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using String = DynamicString<char>;

constexpr double c_version = 2023.0;

// Something already in the target, so that stale contents would show after a failed read.
template <class T>
void Prefill(DynamicArray<T>& a) {
    for (int i = 0; i < 5; ++i) a.Add(T(), 1);
}
void Prefill(String& s) {
    s.SetString("prefilled");
}
template <class T>
void Prefill(Container<T>& c) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, new T(), 1);
}

template <class X>
void CheckFailed(X const& x) {
    if constexpr (std::is_same_v<X, String>) {
        String before;
        Prefill(before);
        Require(x.IsEqual(before) || x.IsEmpty());
    } else {
        Require(x.Length() == 0);
    }
}

// A successful read must be a fixed point of export and import.
template <class X>
void CheckRoundTrip(X const& x) {
    FuzzBytes const once = ExportedBytes(x);
    MemBlock s(1024);
    MemBlockW(s).WriteNextRaw(once.data(), once.size());
    MemBlockR r(s);
    X again;
    Require(again.Import(r, c_version));
    Require(r.BytesLeft() == 0);
    Require(ExportedBytes(again) == once);
}

template <class X>
bool ReadOne(MemBlock const& s, MemBlockR& r) {
    X x;
    Prefill(x);
    bool const ok = x.Import(r, c_version);
    Require(r.GetPos() <= s.DataSize());
    if (ok) {
        CheckRoundTrip(x);
    } else {
        CheckFailed(x);
    }
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    unsigned char const selector = data[0];
    constexpr int blockSizes = sizeof(FuzzBlockSizes) / sizeof(FuzzBlockSizes[0]);
    MemBlock s(FuzzBlockSizes[(selector >> 4) % blockSizes]);
    MemBlockW(s).WriteNextRaw(data + 1, size - 1);
    MemBlockR r(s);

    switch ((selector & 0x0F) % fr_Count) {
    case fr_ArrayInt:
        ReadOne<DynamicArray<int>>(s, r);
        break;
    case fr_ArrayDouble:
        ReadOne<DynamicArray<double>>(s, r);
        break;
    case fr_ArrayVec3:
        ReadOne<DynamicArray<Vec3<double>>>(s, r);
        break;
    case fr_String:
        ReadOne<String>(s, r);
        break;
    case fr_ContStrings:
        ReadOne<Container<String>>(s, r);
        break;
    case fr_ContArrays:
        ReadOne<Container<DynamicArray<int>>>(s, r);
        break;
    case fr_ContContStrings:
        ReadOne<Container<Container<String>>>(s, r);
        break;
    case fr_Sequence:
        if (ReadOne<String>(s, r) && ReadOne<DynamicArray<double>>(s, r))
            ReadOne<Container<String>>(s, r);
        break;
    default:
        break;
    }
    return 0;
}
