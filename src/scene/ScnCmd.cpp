/*
 * Runs the collapse and convert commands: the selection is copied into a list of references, which
 * the scene then converts.
 */
#include "scene/ScnCmd.h"

#include "scene/Scene.h"

#include <memory>

namespace {

// The references of the selected nodes; empty when the platform gives no list.
void ScnCmdSelected(Container<SSlave<Wrap>>& out, Scene& scene) {
    // The list belongs to the caller, so the unique_ptr deletes it on return.
    std::unique_ptr<Wraps> sel(scene.GetSelWraps());
    if (!sel) return;
    for (int i = 0; i < sel->Count(); ++i) {
        SSlave<Wrap> ref;
        sel->GetSL(ref, i);
        out.m_items = MoveItemToCont<SSlave<Wrap>>(out.m_items, out.m_count, out.m_capacity,
                                                   new SSlave<Wrap>(ref), 8);
    }
}

} // namespace

char const* CollapseCmd::ModifyScene(Scene& scene) {
    Container<SSlave<Wrap>> nodes;
    // Gathered before the conversion starts, so no selection list is being walked while nodes are
    // replaced.
    ScnCmdSelected(nodes, scene);
    scene.ConvertToVemro(nodes);
    return "Collapse";
}

char const* ConvertCmd::ModifyScene(Scene& scene) {
    Container<SSlave<Wrap>> nodes;
    ScnCmdSelected(nodes, scene);
    scene.ConvertToMesh(nodes);
    return "Convert";
}
