#pragma once

// NURBS selection files (".nurbs"): the exchange form of one NURBS model, a one-chunk file of
// the plain gate (sys/CellFile.h) whose chunk is the model cell Nurbs<double> with its data
// version (2020, text "2020.0000") and its record (geom/elem/Nurbs.h) as payload. The save
// command writes the NURBS content of the foreground layers into one, the load command adds a
// file's model to the current layer, and the regression vault keeps its recorded input and
// expected models in files of this form.
//
// Loading refuses what the one-cell reader refuses (a damaged, truncated, unchecked, newer or
// foreign file, a payload the model import refuses) and a model with a stored point or UV
// value that is not finite; nothing is written into the layer then. Loaded points are always
// new points: loading a file twice adds its geometry twice.
//
// Host user-interface thread only; the mesh-edit operations are the caller's, begun and ended
// around these calls.

#include "base/DynamicString.h"
#include "base/Path.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"
#include "sys/CellFile.h"

template <class T>
class Nurbs;
class VirtualGate;

// The chosen path with the extension ".nurbs": a final ".ext" after the last separator (or in a
// path without one) is cut first, so "plan.obj" gives "plan.nurbs", "plan" and "plan.nurbs"
// give "plan.nurbs", "scene.old/plan" gives "scene.old/plan.nurbs".
Path<char> NurbsFilePath(DynamicString<char> const& chosen);

// Reads a model file into an empty model (see above for what is refused).
e_CellFile LoadNurbsFile(VirtualGate& gate, Nurbs<double>& model);
e_CellFile LoadNurbsFile(DynamicString<char> const& path, Nurbs<double>& model);
// Writes the model as a ".nurbs" file at the path, exactly as given; false when the save
// failed (the old file, if any, is then left whole).
bool SaveNurbsFile(DynamicString<char> const& path, Nurbs<double> const& model);

// The save command's work inside its edit: every point and every element-forming polygon of
// the foreground layers, with their "TXUV" maps, surface names and sketch colours, written to
// the path; the layers are not changed. False when the file could not be written.
bool SaveLayersNurbsFile(st_MeshEditOp* op, HostGlobalFunc* global,
                         DynamicString<char> const& path);
// The load command's work inside its edit: the file's model added to the layer (new points,
// new polygons with their tags, UVs, surfaces and sketch colours). Anything but Ok writes nothing;
// neither does a model read whole with a stored point beyond the module's range
// (EditNurbs::IsWithinRange: no tool works on it), which answers Ok with beyond set (when
// given).
e_CellFile LoadNurbsFileToLayer(st_MeshEditOp* op, DynamicString<char> const& path,
                                bool* beyond = nullptr);
