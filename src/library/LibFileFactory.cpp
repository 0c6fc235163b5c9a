// The one place that knows every concrete library-file class.

#include "library/OldLibFile.h"
#include "library/Shape3D.h"

OldLibFile* OldLibFile::FactoryLibFile(Elements& elements, e_LibType type) {
    switch (LibTypeKind(type)) {
    case 2:
        return new Shape3D(elements, type);
    default:
        // Profile shapes and parameter presets join here as their classes are built.
        return nullptr;
    }
}
