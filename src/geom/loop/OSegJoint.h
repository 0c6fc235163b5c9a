#pragma once

// The joining of the offset engine's records: how an offset segment is brought to a corner
// point, and the record replacement that the division of inverted stretches uses. The joint
// members themselves are declared in the [joints] blocks of OSeg.h, OffsetLoop.h and OLoops.h
// (their mode arguments are int32 values of e_OSegExtend); their bodies live in OSegJoint.cpp
// and OffsetLoopJoint.cpp.

template <class T>
class OSeg;
template <class T>
class ObjectArray;

// How an offset segment is extended to a new end point (a corner). Only a record whose offset
// was made from a non-zero distance (kind 0) is extended with the engine's mode; every other
// record (a source taken as its own offset, a line record) is extended with mode 0, so a
// source segment or a line record never has an end point moved.
enum e_OSegExtend : int {
    e_OSegExtendLine = 0,     // always add a straight extension line
    e_OSegExtendMoveLSeg = 1, // move the end control point of a line; a line after any other
    e_OSegExtendMove = 2,     // always move the end control point
};

// Appends a record that takes record i's place in its ring and returns its index: a record
// forming a ring of one is replaced by a new ring of one; otherwise i's previous record (when
// there is one) is linked to the new record and the new record to i's next (when there is
// one). Record i keeps its own links but is no longer reached from its loop. i out of range:
// the record is appended unlinked. The array grows when it has no room.
template <class T>
int ReplaceFastEmptyFnc(ObjectArray<OSeg<T>>& osegs, int i);

extern template int ReplaceFastEmptyFnc<double>(ObjectArray<OSeg<double>>&, int);
extern template int ReplaceFastEmptyFnc<float>(ObjectArray<OSeg<float>>&, int);
