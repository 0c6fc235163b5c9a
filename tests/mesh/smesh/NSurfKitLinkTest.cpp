// The grid surface polygon kit of the polygon set tests, built once into this program too.
#include "../polys/NSurfKitTest.cpp"
