#pragma once

// What the arc and circle tools share beyond the construction-tool base: reading and writing the
// numbers of their "Size" sets in the three ways the tools use (with dirtying, with a notice to
// the linked option tags only, quietly), the typed value of a tag, the legacy-name lookup of
// their older size tags, and drawing a preview chain from the tool frame.
//
// Host user-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "scene/PanelTypes.h"

template <class T>
class BaseSegment;

// Byte-for-byte equal names; false when either is null.
bool ArcCircSameName(char const* a, char const* b);

// The value of tag i of cell as T when it is exactly of T's class; null otherwise.
template <class T>
T* ArcCircTagValue(HCell& cell, int i) {
    if (i < 0 || i >= cell.TagCount()) return nullptr;
    Cell* const v = cell.TagM(i).GetM();
    return v != nullptr && v->CellSKey() == T::c_skey ? static_cast<T*>(v) : nullptr;
}

// The number of a distance or double tag; 0 for any other value.
double ArcCircDbl(BTag const& tag);
// Writes the number through the dirtying access: the tag, its owners and its links see it, and
// the tool places its handles again from it at the next refresh.
void ArcCircSetDirt(BTag& tag, double v);
// Writes the number quietly, then marks the live linked tags that are not dirty yet (dropping
// dead links): the options see the change, the tool does not re-place its handles.
void ArcCircSetLinked(BTag& tag, double v);
// Writes the number quietly.
void ArcCircSetQuiet(BTag& tag, double v);

// Takes each segment from the tool frame to world and draws it: as lines, or dotted with a dot
// every 5 pixels.
void ArcCircDrawSegs(BaseViewport<double>& vp, Container<BaseSegment<double>>& segs,
                     CSys<double> const& cs, e_Col c, bool dotted);

// ---- Panels ------------------------------------------------------------------------------------

class NumPanel;
class TagPath;

// The enable condition "the integer at the path equals value", read through the panel at every
// evaluation (an enumeration's value or an IntCell's; any other cell reads as 0).
PanelCondition* ArcCircIntIs(void (*build)(TagPath&), int value);
// The path CsTool / "DepthType" (the base's 2D/3D choice), which both tools' panels offer.
void ArcCircDepthTypePath(TagPath& p);
// The integer at the path as the panel reaches it; 0 when it is no integer.
int ArcCircPanelInt(NumPanel& panel, void (*build)(TagPath&));
