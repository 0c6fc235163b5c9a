#include "mesh/legacy/LegacyArrays.h"

#include "base/WrapIndex.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

template <class T>
T* Alloc(int n) {
    return static_cast<T*>(std::malloc(sizeof(T) * std::size_t(n > 0 ? n : 1)));
}

// New array of count + 1 with v appended; the old one freed.
template <class T>
T* GrowByOne(T* a, int count, T const& v) {
    T* b = Alloc<T>(count + 1);
    if (count > 0) std::memcpy(b, a, sizeof(T) * std::size_t(count));
    b[count] = v;
    std::free(a);
    return b;
}

template <class T>
T* GrowBy16(T* a, int& count, T const& v) {
    if (count % 16 == 0) {
        T* b = Alloc<T>(count + 16);
        if (count > 0) std::memcpy(b, a, sizeof(T) * std::size_t(count));
        std::free(a);
        a = b;
    }
    a[count++] = v;
    return a;
}

template <class T>
T* InsertCopy(T* a, int count, int pos, T const& v) {
    T* b = Alloc<T>(count + 1);
    if (pos > 0) std::memcpy(b, a, sizeof(T) * std::size_t(pos));
    b[pos] = v;
    if (count > pos) std::memcpy(b + pos + 1, a + pos, sizeof(T) * std::size_t(count - pos));
    std::free(a);
    return b;
}

template <class T>
int RemoveAt(T* a, int count, int pos) {
    for (int j = pos; j + 1 < count; ++j) a[j] = a[j + 1];
    return count - 1;
}

template <class T>
void Reverse(T* a, int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(a[i], a[j]);
}

template <class T>
void ReverseKeepFirst(T* a, int n) {
    if (n > 1) Reverse(a + 1, n - 1);
}

template <class T>
void ExchangeSort(T* payload, double* keys, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (keys[j] < keys[i]) {
                std::swap(keys[i], keys[j]);
                std::swap(payload[i], payload[j]);
            }
}

} // namespace

void freeArray(void* a) {
    std::free(a);
}

int* createArray123INT(int n) {
    return createArrayX23INT(0, n);
}

int* createArrayX23INT(int a, int n) {
    int* r = Alloc<int>(n);
    for (int i = 0; i < n; ++i) r[i] = a + i;
    return r;
}

PNTPNTID* createArray123PNTPNTID(LegacyPointId const* ids, int n, int capacity) {
    PNTPNTID* r = Alloc<PNTPNTID>(capacity > n ? capacity : n);
    for (int i = 0; i < n; ++i) r[i] = {i, ids[i]};
    return r;
}

int* additempint(int* a, int& count, int v) {
    a = GrowByOne(a, count, v);
    ++count;
    return a;
}

double* additempdouble(double* a, int& count, double v) {
    a = GrowByOne(a, count, v);
    ++count;
    return a;
}

LegacyPointId* additempLWPntID(LegacyPointId* ids, int count, LegacyPointId id) {
    return GrowByOne(ids, count, id);
}

LegacyPolygonId* additempLWPolID(LegacyPolygonId* ids, int count, LegacyPolygonId id) {
    return GrowByOne(ids, count, id);
}

int* additempint16(int* a, int& count, int v) {
    return GrowBy16(a, count, v);
}

double* additempdouble16(double* a, int& count, double v) {
    return GrowBy16(a, count, v);
}

Vec3<double>* additempVector16(Vec3<double>* a, int& count, Vec3<double> const& v) {
    return GrowBy16(a, count, v);
}

int* addarrayint16(int* a, int& na, int* b, int& nb) {
    int const n = na + nb;
    int* r = Alloc<int>((n + 15) / 16 * 16);
    if (na > 0) std::memcpy(r, a, sizeof(int) * std::size_t(na));
    if (nb > 0) std::memcpy(r + na, b, sizeof(int) * std::size_t(nb));
    std::free(a);
    std::free(b);
    na = n;
    return r;
}

Vec3<double>* addItemToArrayVector(Vec3<double>* a, int& count, int& capacity,
                                   Vec3<double> const& v, int step) {
    if (count >= capacity) {
        capacity += step > 0 ? step : 1;
        a = static_cast<Vec3<double>*>(
            std::realloc(a, sizeof(Vec3<double>) * std::size_t(capacity)));
    }
    a[count++] = v;
    return a;
}

int* includeItempint(int* a, int& count, int pos, int v) {
    a = InsertCopy(a, count, pos, v);
    ++count;
    return a;
}

LegacyPointId* includeItempLWPntID(LegacyPointId* ids, int count, int pos, LegacyPointId id) {
    return InsertCopy(ids, count, pos, id);
}

void includeItempIntStatic(int* a, int& count, int pos, int v) {
    for (int j = count; j > pos; --j) a[j] = a[j - 1];
    a[pos] = v;
    ++count;
}

int remitempint(int* a, int count, int pos) {
    return RemoveAt(a, count, pos);
}

int remitempLWPntID(LegacyPointId* ids, int count, int pos) {
    return RemoveAt(ids, count, pos);
}

int shrinkArrayInt(int* a, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] == -1) continue;
        for (int j = i + 1; j < n; ++j)
            if (a[j] == a[i]) a[j] = -1;
    }
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (a[i] != -1) a[k++] = a[i];
    return k;
}

void shiftArrayInt(int* a, int n, int k) {
    if (n <= 1) return;
    k = WrapIndex(k, n);
    if (k == 0) return;
    // Three reversals rotate in place without a scratch array.
    Reverse(a, n);
    Reverse(a, k);
    Reverse(a + k, n - k);
}

void revArrayInt(int* a, int n) {
    Reverse(a, n);
}

void revArrayVector(Vec3<double>* v, int n) {
    Reverse(v, n);
}

void reverseArrayVector(Vec3<double>* v, int n) {
    Reverse(v, n);
}

void flipnormArrayEdge(int (*e)[2], int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        std::swap(e[i][0], e[j][0]);
        std::swap(e[i][1], e[j][1]);
    }
}

void flipnormArrayInt(int* a, int n) {
    ReverseKeepFirst(a, n);
}

void flipnormArrayLWPntID(LegacyPointId* ids, int n) {
    ReverseKeepFirst(ids, n);
}

void flipnormArrayVector(Vec3<double>* v, int n) {
    ReverseKeepFirst(v, n);
}

void reverseArrayVector2D(Vec3<double>* v, int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        std::swap(v[i].x, v[j].x);
        std::swap(v[i].y, v[j].y);
    }
}

int findMaxXitemArrayVector(Vec3<double> const* v, int n) {
    if (n <= 0) return -1;
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (v[i].x > v[best].x) best = i;
    return best;
}

int findMINdouble(double const* d, int n) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (d[i] < d[best]) best = i;
    return best;
}

int findMAXdouble(double const* d, int n) {
    int best = 0;
    for (int i = 1; i < n; ++i)
        if (d[i] > d[best]) best = i;
    return best;
}

void sortVectorArrayT(Vec3<double>* v, double* keys, int n) {
    ExchangeSort(v, keys, n);
}

void sortPntArrayT(int* a, double* keys, int n) {
    ExchangeSort(a, keys, n);
}

void sortLWPntIDArrayT(LegacyPointId* ids, double* keys, int n) {
    ExchangeSort(ids, keys, n);
}

int binstrom(LegacyPointId id, PNTPNTID const* pairs, int n) {
    if (n <= 0 || !pairs) return -1;
    auto const key = reinterpret_cast<std::uintptr_t>(id);
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        int const mid = (lo + hi) / 2;
        auto const m = reinterpret_cast<std::uintptr_t>(pairs[mid].id);
        if (m == key) return pairs[mid].index;
        if (key > m)
            lo = mid + 1;
        else
            hi = mid;
    }
    return reinterpret_cast<std::uintptr_t>(pairs[lo].id) == key ? pairs[lo].index : -1;
}

st_StackInt* createStackInt(int const* values, int n) {
    st_StackInt* first = nullptr;
    for (int i = 0; i < n; ++i) {
        if (!first) {
            first = static_cast<st_StackInt*>(std::malloc(sizeof(st_StackInt)));
            *first = {values[i], first, first};
        } else {
            includeStackInt(first, values[i]); // before the first: at the end of the ring
        }
    }
    return first;
}

st_StackInt* createStackInt123(int n) {
    int* v = createArray123INT(n);
    st_StackInt* r = createStackInt(v, n);
    std::free(v);
    return r;
}

st_StackInt* includeStackInt(st_StackInt* node, int v) {
    if (!node) return nullptr;
    auto* s = static_cast<st_StackInt*>(std::malloc(sizeof(st_StackInt)));
    *s = {v, node, node->prev};
    node->prev->next = s;
    node->prev = s;
    return s;
}

void deleteStackInt(st_StackInt* node) {
    if (!node) return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    std::free(node);
}

int countStackInt(st_StackInt const* node) {
    if (!node) return 0;
    int n = 1;
    for (st_StackInt const* s = node->next; s != node; s = s->next) ++n;
    return n;
}

int* releaseStackInt(st_StackInt* node, int* buffer, int& capacity) {
    int const n = countStackInt(node);
    if (n > capacity) {
        std::free(buffer);
        buffer = Alloc<int>(n + 16);
    }
    capacity = n;
    st_StackInt const* s = node;
    for (int i = 0; i < n; ++i, s = s->next) buffer[i] = s->value;
    return buffer;
}

void freeStackInt(st_StackInt* node) {
    if (!node) return;
    st_StackInt* s = node->next;
    while (s != node) {
        st_StackInt* next = s->next;
        std::free(s);
        s = next;
    }
    std::free(node);
}
