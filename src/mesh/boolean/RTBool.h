#pragma once

// The real-time boolean: combines a new polygon object (the tool) with every object of a
// volume set that it meets, by one of the modes below, and produces the polygons that replace
// what changed: the new pieces of the volume objects, the surviving pieces of the tool and
// the tool's polygons where they are wholly kept, all over the tool's point numbering. The
// host element ids of the volume objects' polygons that the result replaces are reported so
// that the caller deletes them from the host before writing the result. UVs travel along.
//
// It runs each time a parametric object is rebuilt (boolean objects, primitive previews,
// window and door openings, roof shingles, clones), so it never reports failures: bad or
// empty input leaves the result and the reported list unchanged.

#include "base/DynamicArray.h"

template <class T>
class CSys;
class CVolumes;
class Polys;

// The boolean mode, as a boolean object's panel offers it ("Off", "Add", "Sub", "Int").
enum e_RTBOOL : int {
    e_RTBoolOff = 0, // the tool is added unchanged
    e_RTBoolAdd = 1, // union
    e_RTBoolSub = 2, // the tool is subtracted from the volumes
    e_RTBoolInt = 3, // intersection
    e_RTBoolCut = 4, // the volumes are cut and their cut polygons reported; no piece is added
                     // (the tool is added unchanged when the set is empty)
};

// Combines tool (its points in frame when given) with the objects of vol by mode. result must
// be empty on entry: its polygons use the tool copy's point numbering, whose points are
// appended at the end. touched (may be null) receives the element ids of the host polygons to
// delete. The set keeps its objects; only their cut tables, cut flags and UV map lists change,
// so it serves the next call. An unknown mode does nothing.
void BooleanRT_UV(CVolumes& vol, Polys& result, DynamicArray<int>* touched, Polys const& tool,
                  CSys<double>* frame, e_RTBOOL mode, double tol);
