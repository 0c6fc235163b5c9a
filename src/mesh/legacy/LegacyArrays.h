#pragma once

// Plain heap arrays and circular integer rings of the legacy mesh algorithms (hole finding,
// merge hole, cap hole, the older repairs).
//
// Every array is a pointer to malloc'd memory with an int count that the caller holds. A
// function that appends or inserts may move the array: it returns the array to use from then on
// and frees the old one. The rings (st_StackInt) are circular doubly linked lists of ints used
// by the ear-clipping triangulators; a ring is named by any of its nodes. Nothing here reports
// an allocation failure (the callers never could handle one) and positions are trusted.
// Single-threaded, no global state.

#include <cstdint>

#include "base/Vec3.h"
#include "mesh/legacy/LegacyMeshEdit.h"

#include <cstdint>

// A host point id with the index it has in the snapshot, sorted by id for binstrom (the
// comparisons order by id, for SortArray).
struct PNTPNTID {
    int index;
    LegacyPointId id;

    bool operator<(PNTPNTID const& o) const { return Key() < o.Key(); }
    bool operator<=(PNTPNTID const& o) const { return Key() <= o.Key(); }
    bool operator>(PNTPNTID const& o) const { return Key() > o.Key(); }
    bool operator>=(PNTPNTID const& o) const { return Key() >= o.Key(); }
    std::uintptr_t Key() const { return reinterpret_cast<std::uintptr_t>(id); }
};

struct st_StackInt {
    int value;
    st_StackInt* next;
    st_StackInt* prev;
};

// Releases any array of this file (they are all malloc'd).
void freeArray(void* a);

// ---- Creation -----------------------------------------------------------------------------------
int* createArray123INT(int n);
int* createArrayX23INT(int a, int n);
PNTPNTID* createArray123PNTPNTID(LegacyPointId const* ids, int n, int capacity);

// ---- Appending ----------------------------------------------------------------------------------
// Grow by one element; the count is raised by one (the LW id forms leave the count to the caller).
int* additempint(int* a, int& count, int v);
double* additempdouble(double* a, int& count, double v);
LegacyPointId* additempLWPntID(LegacyPointId* ids, int count, LegacyPointId id);
LegacyPolygonId* additempLWPolID(LegacyPolygonId* ids, int count, LegacyPolygonId id);
// Grow in steps of 16 elements: a count that is a multiple of 16 (0 included) is full.
int* additempint16(int* a, int& count, int v);
double* additempdouble16(double* a, int& count, double v);
Vec3<double>* additempVector16(Vec3<double>* a, int& count, Vec3<double> const& v);
// Joins b after a into a new array of na + nb rounded up to 16; frees both; na becomes na + nb.
int* addarrayint16(int* a, int& na, int* b, int& nb);
// Grows by step when count reaches capacity.
Vec3<double>* addItemToArrayVector(Vec3<double>* a, int& count, int& capacity,
                                   Vec3<double> const& v, int step);

// ---- Inserting and removing ---------------------------------------------------------------------
int* includeItempint(int* a, int& count, int pos, int v);
LegacyPointId* includeItempLWPntID(LegacyPointId* ids, int count, int pos, LegacyPointId id);
// In place: the caller guarantees room for one more element.
void includeItempIntStatic(int* a, int& count, int pos, int v);
int remitempint(int* a, int count, int pos);
int remitempLWPntID(LegacyPointId* ids, int count, int pos);
// Keeps the first occurrence of every value (entries equal to -1 are always dropped).
int shrinkArrayInt(int* a, int n);

// ---- Reordering ---------------------------------------------------------------------------------
void shiftArrayInt(int* a, int n, int k);
void revArrayInt(int* a, int n);
void revArrayVector(Vec3<double>* v, int n);
void reverseArrayVector(Vec3<double>* v, int n);
// Edges are two-int records.
void flipnormArrayEdge(int (*e)[2], int n);
// Reverse entries 1..n-1: the same polygon wound the other way from the same first point.
void flipnormArrayInt(int* a, int n);
void flipnormArrayLWPntID(LegacyPointId* ids, int n);
void flipnormArrayVector(Vec3<double>* v, int n);
// Reverses the x and y components only; each record keeps its own z.
void reverseArrayVector2D(Vec3<double>* v, int n);

// ---- Searching and sorting ----------------------------------------------------------------------
int findMaxXitemArrayVector(Vec3<double> const* v, int n);
int findMINdouble(double const* d, int n);
int findMAXdouble(double const* d, int n);
void sortVectorArrayT(Vec3<double>* v, double* keys, int n);
void sortPntArrayT(int* a, double* keys, int n);
void sortLWPntIDArrayT(LegacyPointId* ids, double* keys, int n);
// The index stored with id in a PNTPNTID array sorted by id, or -1.
int binstrom(LegacyPointId id, PNTPNTID const* pairs, int n);

// ---- Integer rings ------------------------------------------------------------------------------
st_StackInt* createStackInt(int const* values, int n);
st_StackInt* createStackInt123(int n);
st_StackInt* includeStackInt(st_StackInt* node, int v);
void deleteStackInt(st_StackInt* node);
int* releaseStackInt(st_StackInt* node, int* buffer, int& capacity);
void freeStackInt(st_StackInt* node);
// Number of nodes in the ring (0 for null).
int countStackInt(st_StackInt const* node);
