// The one place that knows every concrete library-file class.

#include "library/OldLibFile.h"
#include "library/ParamPreset.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"

// The kind, not the type, picks the class: type 4 has kind 2, so a Shape3D is built with type 4.
// ShinglesPreset sets its type itself.
OldLibFile* OldLibFile::FactoryLibFile(Elements& elements, e_LibType type) {
    switch (LibTypeKind(type)) {
    case 0:
        return new Shape1D(elements, type);
    case 1:
        return new Shape2D(elements, type);
    case 2:
        return new Shape3D(elements, type);
    case 3:
        return new ShinglesPreset();
    default:
        return nullptr;
    }
}
