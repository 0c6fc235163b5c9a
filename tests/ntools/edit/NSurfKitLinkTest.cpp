// The grid surface polygon kit of the polygon set tests, built once into this program too (the
// round-edge kit of the smart-mesh tests makes its patches with it).
#include "tests/mesh/polys/NSurfKitTest.cpp"
