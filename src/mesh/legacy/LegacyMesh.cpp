#include "mesh/legacy/LegacyMesh.h"

#include <cstdlib>
#include <cstring>

st_MESH* allocmesh(int capacity) {
    auto* m = static_cast<st_MESH*>(std::calloc(1, sizeof(st_MESH)));
    m->capacity = capacity > 0 ? capacity : 1;
    m->flag = static_cast<int*>(std::calloc(std::size_t(m->capacity), sizeof(int)));
    m->pntCount = static_cast<int*>(std::calloc(std::size_t(m->capacity), sizeof(int)));
    m->pol = static_cast<int**>(std::calloc(std::size_t(m->capacity), sizeof(int*)));
    return m;
}

void addpolytomesh(st_MESH* m, int const* idx, int n, int flag, int step) {
    if (m->count >= m->capacity) {
        int const cap = m->capacity + (step > 0 ? step : 16);
        m->flag = static_cast<int*>(std::realloc(m->flag, sizeof(int) * std::size_t(cap)));
        m->pntCount = static_cast<int*>(std::realloc(m->pntCount, sizeof(int) * std::size_t(cap)));
        m->pol = static_cast<int**>(std::realloc(m->pol, sizeof(int*) * std::size_t(cap)));
        m->capacity = cap;
    }
    int* copy = static_cast<int*>(std::malloc(sizeof(int) * std::size_t(n > 0 ? n : 1)));
    if (n > 0) std::memcpy(copy, idx, sizeof(int) * std::size_t(n));
    m->flag[m->count] = flag;
    m->pntCount[m->count] = n;
    m->pol[m->count] = copy;
    ++m->count;
}

void addstacktomesh(st_MESH* m, st_StackInt* ring, int flag, int step) {
    int cap = 0;
    int* buf = releaseStackInt(ring, nullptr, cap);
    addpolytomesh(m, buf, cap, flag, step);
    freeArray(buf);
}

void clearmesh(st_MESH* m) {
    for (int i = 0; i < m->count; ++i) std::free(m->pol[i]);
    m->count = 0;
}

void freemesh(st_MESH* m) {
    if (!m) return;
    clearmesh(m);
    std::free(m->flag);
    std::free(m->pntCount);
    std::free(m->pol);
    std::free(m);
}
