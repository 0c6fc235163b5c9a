// Writes the seed corpus of the stored-form fuzzer from real exports: one file per reader, each
// a selector byte followed by the exported stream. Usage: stored_form_make_corpus <folder>

#include "SeedFile.h"
#include "StoredFormFuzz.h"

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/MemBlock.h"
#include "base/Vec3.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using String = DynamicString<char>;

// The array pointer that MoveItemToCont hands back replaces the old one, so the container keeps
// following its items if they move. A null item is stored like any other entry. A call with a bare
// nullptr has to spell out T, because T cannot be deduced from it.
template <class T>
void Append(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 1);
}

// Every index with i % 3 == 1 gets a null entry: Strings(6) holds strings at 0, 2, 3 and 5 and
// nulls at 1 and 4. Strings(0) gives an empty container, not a null pointer. The caller takes over
// the returned object.
Container<String>* Strings(int n) {
    auto* c = new Container<String>;
    for (int i = 0; i < n; ++i) {
        if (i % 3 == 1) {
            Append<String>(*c, nullptr);
        } else {
            auto* s = new String;
            s->PrintfAdd(32, "item %d \xC3\xA9", i);
            Append(*c, s);
        }
    }
    return c;
}

// Holds one seed at a time: Begin, then one or more exports into the returned writer, then Save.
// The next Begin replaces both stream and writer, so a seed not yet saved is lost and the earlier
// reference must not be used again.
class SeedWriter {
public:
    explicit SeedWriter(std::string folder) : m_folder(std::move(folder)) {}

    // Starts a seed; the parts exported into Writer() follow the selector byte.
    MemBlockW& Begin(FuzzReader reader, int blockSizeIndex) {
        m_stream = std::make_unique<MemBlock>(1024);
        m_writer = std::make_unique<MemBlockW>(*m_stream);
        unsigned char const selector = FuzzSelector(reader, blockSizeIndex);
        m_writer->WriteNextRaw(&selector, 1);
        return *m_writer;
    }

    bool Save(char const* name) { return WriteStreamFile(m_folder, name, *m_stream); }

private:
    std::string m_folder;
    std::unique_ptr<MemBlock> m_stream;
    std::unique_ptr<MemBlockW> m_writer;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    SeedWriter seeds(argv[1]);
    bool ok = true;

    DynamicArray<int> ints;
    // Runs from -20 to 101, so both signs are stored.
    for (int i = 0; i < 12; ++i) ints.Add(i * i - 20, 1);
    ints.Export(seeds.Begin(fr_ArrayInt, 2));
    ok &= seeds.Save("array_int");

    DynamicArray<double> doubles;
    for (int i = 0; i < 40; ++i) doubles.Add(i * 0.25 - 3.0, 1);
    doubles.Export(seeds.Begin(fr_ArrayDouble, 0));
    ok &= seeds.Save("array_double");

    DynamicArray<Vec3<double>> points;
    for (int i = 0; i < 5; ++i) points.Add(Vec3<double>(i, -i, 0.5 * i), 1);
    points.Export(seeds.Begin(fr_ArrayVec3, 3));
    ok &= seeds.Save("array_vec3");

    String text("name \xC3\xA9 \x7F");
    text.Export(seeds.Begin(fr_String, 1));
    ok &= seeds.Save("string");

    std::unique_ptr<Container<String>> strings(Strings(6));
    strings->Export(seeds.Begin(fr_ContStrings, 4));
    ok &= seeds.Save("container_strings");

    Container<DynamicArray<int>> arrays;
    // Entry 2 is null; the others are separate copies of ints.
    for (int i = 0; i < 4; ++i) Append(arrays, i == 2 ? nullptr : new DynamicArray<int>(ints));
    arrays.Export(seeds.Begin(fr_ContArrays, 0));
    ok &= seeds.Save("container_arrays");

    Container<Container<String>> nested;
    Append(nested, Strings(3));
    Append<Container<String>>(nested, nullptr);
    // Together with the null entry before it, this stores both an absent list and a list with no
    // items.
    Append(nested, Strings(0));
    nested.Export(seeds.Begin(fr_ContContStrings, 2));
    ok &= seeds.Save("container_containers");

    // The writer is kept for all three exports, because another Begin would start a new stream
    // with its own selector.
    MemBlockW& w = seeds.Begin(fr_Sequence, 5);
    text.Export(w);
    doubles.Export(w);
    strings->Export(w);
    ok &= seeds.Save("sequence");

    if (!ok) std::fprintf(stderr, "could not write the corpus to %s\n", argv[1]);
    return ok ? 0 : 1;
}
