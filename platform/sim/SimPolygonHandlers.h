// The stand-in host's custom polygon types.
//
// Activate runs a module's "PolygonHandler" servers with version 5 and the instance-function
// table, creates each handler record through createInstance and allocates one handler instance
// for the mesh through the record's allocate. Polygons are routed to the record whose type id
// equals theirs. For a redraw the host asks meshValid first and then drawWire; a render request
// calls renderMesh; after the mesh changed, Update(1) calls each record's changed. The
// destructor releases the instances and destroys the records. The handlers read the mesh
// through the polygon-type access, which sees only live items.
#pragma once

#include "SimMesh.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/PolygonHandler.h"

#include <array>
#include <vector>

class SimCallLog;

// What a handler drew: moves and lines in call order.
struct SimWire {
    struct Stroke {
        bool move;
        std::array<float, 3> position;
    };
    std::vector<Stroke> strokes;
};

class SimPolygonHandlers {
public:
    SimPolygonHandlers(SimMesh& mesh, SimCallLog* log = nullptr);
    ~SimPolygonHandlers();
    SimPolygonHandlers(SimPolygonHandlers const&) = delete;
    SimPolygonHandlers& operator=(SimPolygonHandlers const&) = delete;

    // One server; answers the activation's result (a refused activation adds nothing).
    int Activate(HostActivateFunc* activate, HostGlobalFunc* global);
    // Every "PolygonHandler" server of a table ended by an all-null record; answers the count.
    int ActivateAll(st_HostServer const* table, HostGlobalFunc* global);

    bool Handles(HostId type) const { return Find(type) != nullptr; }
    int MeshValid(HostPolygonId pol);
    SimWire DrawWire(HostPolygonId pol);
    st_LWGPolMeshInfo RenderMesh(HostPolygonId pol, void** result = nullptr);
    void Update(int kind);

    st_LWPolygonTypeAccess* Access() { return &m_access; }
    SimMesh& Mesh() { return m_mesh; }

private:
    struct Handler {
        st_HostInstanceFuncs funcs{};
        st_HostPolygonType* record = nullptr;
        void* instance = nullptr;
    };
    Handler const* Find(HostId type) const;
    Handler const* Route(HostPolygonId pol);

    SimMesh& m_mesh;
    SimCallLog* m_log;
    st_LWPolygonTypeAccess m_access{};
    std::vector<Handler> m_handlers;
};
