#pragma once

// LwLegacyMeshEdit: the legacy mesh algorithms' view of the host mesh (LegacyMeshEdit) over one
// host mesh-edit operation, which the caller keeps open while the algorithms run. The records
// it hands out are copies of the host's, their point lists and surface names the host's own.

#include "hostsdk/MeshEditOp.h"
#include "mesh/legacy/LegacyMeshEdit.h"

class LwLegacyMeshEdit : public LegacyMeshEdit {
public:
    explicit LwLegacyMeshEdit(st_MeshEditOp* op) : m_op(op) {}

    st_MeshEditOp* Op() const { return m_op; }

    int CountPoints(int layer, int mode) override;
    int CountPolygons(int layer, int mode) override;
    int ScanPoints(LegacyPointScan* fn, void* data, int layer) override;
    int ScanPolygons(LegacyPolygonScan* fn, void* data, int layer) override;
    bool DescribePoint(LegacyPointId id, LegacyPointInfo& out) override;
    bool DescribePolygon(LegacyPolygonId id, LegacyPolygonInfo& out) override;
    bool PolygonNormal(LegacyPolygonId id, double normal[3]) override;
    LegacyPointId NewPoint(double const position[3]) override;
    LegacyPolygonId NewFace(char const* surface, int count, LegacyPointId const* points) override;
    int RemovePoint(LegacyPointId id) override;
    int RemovePolygon(LegacyPolygonId id) override;
    int WriteColour(LegacyPolygonId id, char const* name) override;

private:
    st_MeshEditOp* m_op;
};
