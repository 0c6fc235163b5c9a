/*
 * Serves the element tool's panel: builds it from one row table and routes each control's read and
 * write either to the vector tool's two points or, for other ids, to the library block. Points are
 * converted on the way, since the handles hold world positions and the panel shows work-plane
 * ones. GetElement and SetElement are the callbacks handed to the panel, and both go through the
 * form that joins the rows to the two local functions.
 */
#include "servers/arch/ElementServer.h"

#include "servers/arch/ArchServerKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "scene/Hnd.h"
#include "tool/construct/VectorTool.h"

// The panel function table of the element tool's panel.
st_XPanelFuncs* xpanfElement = nullptr;

namespace {

constexpr auto c_element_rows = ServerRowsOf(
    c_server_lib_block_rows, c_arch_row_instances.EndsGroup(),
    RowPosition(e_ElementCtlStart, "Start Point"), RowPosition(e_ElementCtlEnd, "End Point"));

// The live position of a handle in work-plane coordinates; null without the handle.
void* ElementHndPos(VectorTool& t, Hnd* h) {
    return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
}

// The two points, the instances switch and the library block.
void* ElementGetOwn(st_ElementData& d, unsigned long id) {
    switch (id) {
    case e_ElementCtlStart:
        return ElementHndPos(*d.tool, d.tool->m_pivotHnd.m_obj);
    case e_ElementCtlEnd:
        return ElementHndPos(*d.tool, d.tool->m_dirHnd.m_obj);
    default:
        return ServerGetLib(d.lib, id);
    }
}

bool ElementSetOwn(st_ElementData& d, unsigned long id, void* value) {
    VectorTool& t = *d.tool;
    switch (id) {
    case e_ElementCtlStart:
    case e_ElementCtlEnd:
        // A null value or a failed conversion leaves the point where it is, yet the id still
        // counts as handled.
        if (value != nullptr) {
            double const* w = t.ConvHndPosUCStoLW(static_cast<double const*>(value));
            if (w != nullptr) {
                // Copied out of the converter's returned pointer before a handle is changed, so
                // the new position does not hang on that storage.
                Vec3<double> const p(w[0], w[1], w[2]);
                if (id == e_ElementCtlStart)
                    t.ChangePivotHnd(p);
                else
                    t.ChangeDirHnd(p);
            }
        }
        return true;
    default:
        return ServerSetLib(d.lib, id, value);
    }
}

constexpr ServerForm<st_ElementData> c_element_form{c_element_rows, &ElementGetOwn, &ElementSetOwn};

} // namespace

void* PanelElement(void* inst) {
    auto* d = static_cast<st_ElementData*>(inst);
    // Static: built at the first opening and kept for later ones.
    static ServerRowTables const tables(c_element_rows, {});
    st_XPanelFuncs* funcs = nullptr;
    void* panel = ServerPanel(funcs, tables.Desc(&GetElement, &SetElement, 0), inst);
    xpanfElement = funcs;
    // The thumbnail callbacks act on this server's library.
    LwLibPanelBind(funcs, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panel;
}

void* GetElement(void* inst, unsigned long id) {
    return c_element_form.Get(inst, id);
}

int SetElement(void* inst, unsigned long id, void* value) {
    return c_element_form.Set(inst, id, value);
}
