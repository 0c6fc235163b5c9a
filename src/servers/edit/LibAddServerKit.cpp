/*
 * Carries out the button work of the library panels and gives captured polygons their materials.
 * Each button function changes the library first and then passes it to LibAddShowLists, which
 * reads the current indices afresh and writes them to the panel. The material pass is separate: it
 * reads the model's tables once and applies them to the working object and its parts.
 */
#include "servers/edit/LibAddServerKit.h"

#include "base/DynamicArray.h"
#include "host/LwElements.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"

namespace {

void LibAddSetValue(st_XPanelFuncs const* xpanf, XPanelId panel, unsigned long id, int* value) {
    if (xpanf != nullptr && xpanf->writeValue != nullptr && panel != nullptr)
        xpanf->writeValue(panel, id, value);
}

} // namespace

void LibAddShowLists(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib,
                     bool withFolder) {
    if (xpanf == nullptr || panel == nullptr || lib == nullptr || lib->current == nullptr) return;
    // The values shown are copies: the host keeps the pointer only for the call.
    int file = lib->current->fileIndex;
    // With 3 files, index 2 is shown, while 3 or -1 passes a null value; an empty folder therefore
    // shows no shape.
    LibAddSetValue(xpanf, panel, c_server_lib_shape,
                   file >= 0 && file < lib->files.Length() ? &file : nullptr);
    int folder = lib->current->dirIndex;
    if (withFolder) LibAddSetValue(xpanf, panel, c_server_lib_folder, &folder);
    if (xpanf->refresh != nullptr) xpanf->refresh(panel);
}

bool LibAddStore(CShapeLibrary& lib, OldLibFile* shape) {
    if (shape == nullptr) return false;
    // On success the library holds the pointer, so deleting it here as well would free it twice.
    if (lib.movePreset_LOCK(nullptr, shape)) return true;
    delete shape;
    return false;
}

void LibAddDeleteShape(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib) {
    if (lib == nullptr) return;
    lib->delPreset_LOCK();
    LibAddShowLists(xpanf, panel, lib, false);
}

void LibAddNewFolder(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib) {
    if (lib == nullptr) return;
    lib->AddLibDir_LOCK();
    LibAddShowLists(xpanf, panel, lib, true);
}

void LibAddDeleteFolder(st_XPanelFuncs const* xpanf, XPanelId panel, CShapeLibrary* lib) {
    if (lib == nullptr) return;
    lib->DelLibDir_LOCK();
    LibAddShowLists(xpanf, panel, lib, true);
}

namespace {

void LibAddMapPolys(Polys& polys, DynamicArray<int> const& materials,
                    DynamicArray<int> const& second) {
    for (int i = 0; i < polys.m_pols.Length(); ++i) {
        Pol* p = polys.m_pols[i];
        // Skipping polygons that already have a material keeps repeated passes harmless; the
        // element bounds protect the table lookup below.
        if (p == nullptr || p->m_matI >= 0 || p->m_elemI < 0 || p->m_elemI >= materials.Length())
            continue;
        p->m_matI = materials[p->m_elemI];
        // The second table may be shorter: with 5 materials and 3 second entries, element 4 gets
        // its material and -1 here.
        p->m_extraI = p->m_elemI < second.Length() ? second[p->m_elemI] : -1;
    }
}

} // namespace

void LibAddMapMaterials(LwElements& model, GObj& work) {
    DynamicArray<int> materials, second;
    model.ReadMat(materials, second);
    LibAddMapPolys(work.m_polys, materials, second);
    for (int k = 0; k < work.m_volumes.objects.Length(); ++k)
        if (CutEdgLeg* part = work.m_volumes.objects[k]) LibAddMapPolys(*part, materials, second);
}
