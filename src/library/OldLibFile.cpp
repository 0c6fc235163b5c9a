/*
 * Maps library type numbers to kind, folder and extension, and builds and checks the names below
 * the library root. One table answers the type questions, and numbers outside it get neutral
 * answers instead of an out-of-range read. RenderAbsPath only joins; a caller with names from
 * outside has to ask IsLibraryRelativePath first, as ShinglesPreset::LoadFile does.
 */
#include "library/OldLibFile.h"

#include "base/NumericLocale.h"
#include "base/WrapIndex.h"
#include "mesh/polys/ShpInst.h"

#include <cctype>
#include <cstdarg>
#include <cstring>

namespace {

struct LibDesc {
    int kind;
    char const* folder;
    char const* ext;
};

// The type number is the row index, so the order of rows is fixed by stored type numbers. Types 2
// to 9 share kind and extension and differ only in folder.
constexpr LibDesc c_libDesc[c_libTypeCount] = {
    {0, "/ShapeLib1D", ".s1d"},      {1, "/ShapeLib2D", ".s2d"},
    {2, "/ShapeLib3D", ".s3d"},      {2, "/ShapeLibWindow", ".s3d"},
    {2, "/ShapeLibDoor", ".s3d"},    {2, "/ShapeLibFence", ".s3d"},
    {2, "/ShapeLibColumn", ".s3d"},  {2, "/ShapeLibShingle", ".s3d"},
    {2, "/ShapeLibElement", ".s3d"}, {2, "/ShapeLibFurniture", ".s3d"},
    {3, "/ShingleRoof", ".psr"},
};

bool InTable(e_LibType type) {
    return int(type) >= 0 && int(type) < c_libTypeCount;
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Appends part after out with exactly one "/" at the seam; an empty part adds nothing.
void JoinSeam(Path<char>& out, char const* part) {
    if (part == nullptr || *part == '\0') return;
    int const n = out.CharCount();
    bool const outSlash = n > 0 && out[n - 1] == '/';
    bool const partSlash = part[0] == '/';
    // "a/" with "/b" drops one slash, "a" with "b" gains one. An empty out gains none, so a
    // relative part stays relative.
    if (outSlash && partSlash)
        ++part;
    else if (!outSlash && !partSlash && n > 0)
        out.AddString("/");
    out.AddString(part);
}

} // namespace

int LibTypeKind(e_LibType type) {
    return InTable(type) ? c_libDesc[type].kind : -1;
}

char const* LibTypeFolder(e_LibType type) {
    return InTable(type) ? c_libDesc[type].folder : "";
}

char const* LibTypeExt(e_LibType type) {
    return InTable(type) ? c_libDesc[type].ext : "";
}

e_LibType WrapLibType(int n) {
    return e_LibType(WrapIndex(n, c_libTypeCount));
}

bool IsLibraryRelativePath(char const* name) {
    if (name == nullptr) return false;
    if (IsSeparator(name[0])) return false;
    // A colon names a drive ("C:"), a stream or a device on some systems; shape names never
    // need one.
    if (std::strchr(name, ':') != nullptr) return false;
    char const* c = name;
    while (*c) {
        char const* end = c;
        while (*end && !IsSeparator(*end)) ++end;
        // Only a whole component counts: "a/../b" is refused, "a..b" passes.
        if (end - c == 2 && c[0] == '.' && c[1] == '.') return false;
        c = *end ? end + 1 : end;
    }
    return true;
}

int WFScanf(FILE* f, char const* format, ...) {
    // Has to live until the conversion is done; it goes out of scope on return.
    CNumericScope const c;
    va_list args;
    va_start(args, format);
    int const r = std::vfscanf(f, format, args);
    va_end(args);
    return r;
}

int WFPrintf(FILE* f, char const* format, ...) {
    CNumericScope const c;
    va_list args;
    va_start(args, format);
    int const r = std::vfprintf(f, format, args);
    va_end(args);
    return r;
}

void st_FileIdentifier::RenderAbsPath(Path<char>& out, char const* root) const {
    // Appends without clearing out, so the caller passes an empty path.
    if (root != nullptr) out.AddString(root);
    out.AddString(LibTypeFolder(type));
    JoinSeam(out, folder.Str());
    JoinSeam(out, file.Str());
}

// The root is not compared, so equal names below different roots match.
bool OldLibFile::IsEqualPresetPath(ShpInst const& inst) const {
    return inst.libType == m_id.type && inst.dir.IsEqual(m_id.folder) &&
           inst.part.IsEqual(m_id.file);
}
