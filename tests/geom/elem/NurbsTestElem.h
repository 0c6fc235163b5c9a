#pragma once

// A test element kind for the model tests: the loops of LoopElem with a record of their own, a
// settable type code, a world-copy clone and straight-edge tangents, so that the model can be
// read, written, copied, merged and walked before the library's own kinds exist.
//
// Record after the element header: int32 loop count L (at least 1), L int32 corner counts (at
// least 1 each), then per corner int32 stored point index and 3 reals. Damaged counts fail.

#include "LoopElem.h"

#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"

#include <memory>

template <class T>
class RecElem : public LoopElem<T> {
public:
    e_Elem m_type = e_ElemPolIsland;

    explicit RecElem(Points<T> const& store) : LoopElem<T>(store) {}
    RecElem(Points<T> const& store, std::initializer_list<std::initializer_list<int>> loops,
            e_Elem type = e_ElemPolIsland)
        : LoopElem<T>(store, loops), m_type(type) {}

    static Element<T>* Create(Points<T> const& store) { return new RecElem(store); }

    using Element<T>::Clone;
    using Element<T>::CalcEdgTan;

    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new RecElem(store);
        c->Copy(*this);
        return c;
    }
    void Copy(Element<T> const& src) override {
        LoopElem<T>::Copy(src);
        m_type = static_cast<RecElem const&>(src).m_type;
    }
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override {
        auto* c = static_cast<RecElem*>(Clone(store));
        for (int k = 0; k < this->m_cps.Length(); ++k)
            c->m_cps[k].AllocCsToWorld(this->m_cps[k], cs, mode);
        c->RefreshBox();
        return c;
    }
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override {
        PntTopo a;
        this->CalcPT(a, e.m_elem, e.m_ih, e.m_edg, 0);
        PntTopo b = a;
        b.m_pt = 1;
        out.AlocEdgeTan(this->PC(a).CalcCp(), this->PC(b).CalcCp(), pos);
    }

    e_Elem Type() const override { return m_type; }
    f_Elem Flag() const override { return ElemFlag(m_type); }

    bool Export(MemBlockW& w) const override {
        if (!Element<T>::Export(w)) return false;
        int const loops = static_cast<int>(this->m_loops.size());
        w.WriteNextRaw(&loops, sizeof(loops));
        for (int n : this->m_loops) w.WriteNextRaw(&n, sizeof(n));
        for (int k = 0; k < this->m_cps.Length(); ++k) {
            int const p = this->m_cps[k].m_pnt;
            Vec3<T> const pos = this->m_cps[k].m_cp;
            w.WriteNextRaw(&p, sizeof(p));
            w.WriteNextRaw(&pos, sizeof(pos));
        }
        return true;
    }
    bool Import(MemBlockR& r, double version) override {
        if (!Element<T>::Import(r, version)) return false;
        int loops = 0;
        if (!r.ReadNext(loops) || loops < 1 ||
            static_cast<unsigned long long>(loops) > r.BytesLeft() / sizeof(int))
            return false;
        this->m_loops.clear();
        this->m_cps.Reset();
        long long corners = 0;
        for (int j = 0; j < loops; ++j) {
            int n = 0;
            if (!r.ReadNext(n) || n < 1) return false;
            corners += n;
            if (static_cast<unsigned long long>(corners) >
                r.BytesLeft() / (sizeof(int) + sizeof(Vec3<T>)))
                return false;
            this->m_loops.push_back(n);
        }
        for (long long k = 0; k < corners; ++k) {
            int p = -1;
            Vec3<T> pos;
            if (!r.ReadNext(p) || !r.ReadNext(pos)) return false;
            this->m_cps.AddEmptyM(8).AllocCpPnt(pos, p);
        }
        return true;
    }
};

// Plugs the test kind in under a type code for the lifetime of the guard.
template <class T>
class KindGuard {
public:
    e_Elem m_type;
    typename Nurbs<T>::ElemCreateFn m_old;

    explicit KindGuard(e_Elem type)
        : m_type(type), m_old(Nurbs<T>::SetElemCreate(type, &RecElem<T>::Create)) {}
    ~KindGuard() { Nurbs<T>::SetElemCreate(m_type, m_old); }
    KindGuard(KindGuard const&) = delete;
    KindGuard& operator=(KindGuard const&) = delete;
};

// Appends a test element over the model's store; returns it.
template <class T>
RecElem<T>& AddRecElem(Nurbs<T>& m, std::initializer_list<std::initializer_list<int>> loops,
                       e_Elem type = e_ElemPolIsland) {
    auto* e = new RecElem<T>(m.m_points, loops, type);
    e->m_elem_i = m.m_elems.Length();
    e->RefreshBox();
    m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity,
                                       static_cast<Element<T>*>(e), 4);
    return *e;
}

// Adds a name to a name list.
inline void AddName(Container<DynamicString<char>>& list, char const* name) {
    list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity,
                                  new DynamicString<char>(name), 4);
}
