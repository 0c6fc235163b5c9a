#pragma once

// Snapping on the bare points of a model's point store.

template <class T>
class Container;
template <class T>
class Event;
template <class T>
class EventPick;
template <class T>
class Points;

// Appends a candidate of kind 0x10000 (a point pick, zero normal) for every stored point of
// store that the event selects: by its mouse-select mode, inside the gesture rectangle (1),
// inside the lasso (2), or else within the viewport's snap size of the cursor (eight pixels
// without a viewport). Points are visited in store order, whether elements use them or not.
template <class T>
void CalcSnapPntNoElem(Points<T> const& store, Container<EventPick<T>>& out, Event<T> const& event);

extern template void CalcSnapPntNoElem(Points<double> const&, Container<EventPick<double>>&,
                                       Event<double> const&);
extern template void CalcSnapPntNoElem(Points<float> const&, Container<EventPick<float>>&,
                                       Event<float> const&);
