#pragma once

// Pick records and event picks.
//
// A pick record (GeomPick<T> and its kinds) names one piece of geometry inside one model by
// indexes only (never pointers), so it stays meaningful while the model is rebuilt from the
// same topology. An index of -1 means none; a parameter or coordinate equal to the largest
// finite value of T means unset.
//
// An event pick (EventPick<T>, GeomEventPick<T>) is one snap candidate of a mouse event: a pick
// record with the candidate's kind, its point, a direction at that point and the distances by
// which candidates are ranked.
//
// Header-only: the geometry libraries create these records in their snap routines.

#include "base/Vec3.h"
#include "geom/elem/SnapMask.h"

#include <limits>
#include <memory>

template <class T>
class BaseViewport;

// The unset value of a pick parameter or coordinate.
template <class T>
constexpr T c_pick_unset = std::numeric_limits<T>::max();

template <class T>
class GeomPick {
public:
    GeomPick() = default;
    GeomPick(GeomPick const&) = default;
    GeomPick& operator=(GeomPick const&) = default;
    virtual ~GeomPick() = default;

    // Takes all fields of this kind from other, which must be of the same kind (not checked).
    virtual void Copy(GeomPick const& other) = 0;
    // A new record of the same kind with the same fields; the caller owns it.
    virtual GeomPick* Clone() const = 0;
    virtual void SetEdgT(T t) = 0;
    virtual void SetEdgPntI(int i) = 0;
    virtual bool IsEdgI() const = 0;
    virtual bool IsEdgPntI() const = 0;
    virtual bool IsEdgStartPntI() const { return false; }
    virtual bool IsEdgEndPntI(int /*n*/) const { return false; }
    virtual bool IsEdgT() const = 0;

    // Kind tests: each kind answers true for its own.
    virtual bool IsPntPick() const { return false; }
    virtual bool IsPntCurPick() const { return false; }
    virtual bool IsPntSurfPick() const { return false; }
    virtual bool IsCurPick() const { return false; }
    virtual bool IsPolPick() const { return false; }
    virtual bool IsPolObjPick() const { return false; }
    virtual bool IsESurfPick() const { return false; }
    virtual bool IsFSurfPick() const { return false; }
    virtual bool IsGSurfPick() const { return false; }

    // Kind-specific predicates.
    virtual bool IsCurSegI() const { return false; }
    virtual bool IsCurSegPntI() const { return false; }
    virtual bool IsCurSegT() const { return false; }
    virtual bool IsPolEdgI() const { return false; }
    virtual bool IsPolEdgPntI() const { return false; }
    virtual bool IsPolEdgT() const { return false; }
    virtual bool IsSurfIh() const { return false; }
    virtual bool IsSurfEdgI() const { return false; }
    virtual bool IsSurfEdgPntI() const { return false; }
    virtual bool IsSurfEdgT() const { return false; }
    virtual bool IsSurfCP() const { return false; }
    virtual bool IsSurfFoot() const { return false; }
    virtual bool IsSurfIsoU() const { return false; }
    virtual bool IsSurfIsoV() const { return false; }

    // Equality of kind, of item, and of item and edge.
    virtual bool IsEqualType(GeomPick const& other) const = 0;
    virtual bool IsEqualItem(GeomPick const& other) const = 0;
    virtual bool IsEqualItemEdg(GeomPick const& other) const = 0;
    virtual void Log(char const* /*title*/) const {}

    virtual int ItemI() const = 0;
    virtual int Ih() const = 0;
    virtual int EdgI() const = 0;
    virtual int EdgPntI() const = 0;
    virtual T EdgT() const = 0;
};

// A pick on a point of a model's point store: the point's index as item.
template <class T>
class PntPick : public GeomPick<T> {
public:
    int m_item = -1;

    PntPick() = default;
    explicit PntPick(int item) : m_item(item) {}

    void Copy(GeomPick<T> const& other) override {
        m_item = static_cast<PntPick const&>(other).m_item;
    }
    GeomPick<T>* Clone() const override { return new PntPick(*this); }
    void SetEdgT(T) override {}
    void SetEdgPntI(int) override {}
    bool IsEdgI() const override { return false; }
    bool IsEdgPntI() const override { return false; }
    bool IsEdgT() const override { return false; }
    bool IsPntPick() const override { return true; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsPntPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsPntPick() && static_cast<PntPick const&>(other).m_item == m_item;
    }
    bool IsEqualItemEdg(GeomPick<T> const&) const override { return false; }
    int ItemI() const override { return m_item; }
    int Ih() const override { return -1; }
    int EdgI() const override { return -1; }
    int EdgPntI() const override { return -1; }
    T EdgT() const override { return c_pick_unset<T>; }
};

// A control point of the point store taken as a point of a curve, and as a point of a surface.
// Each equals only its own kind from its side, while a plain point pick takes either as the same
// point.
template <class T>
class PntCurPick : public PntPick<T> {
public:
    using PntPick<T>::PntPick;
    GeomPick<T>* Clone() const override { return new PntCurPick(*this); }
    bool IsPntCurPick() const override { return true; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsPntCurPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsPntCurPick() && other.ItemI() == this->m_item;
    }
};

template <class T>
class PntSurPick : public PntPick<T> {
public:
    using PntPick<T>::PntPick;
    GeomPick<T>* Clone() const override { return new PntSurPick(*this); }
    bool IsPntSurfPick() const override { return true; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsPntSurfPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsPntSurfPick() && other.ItemI() == this->m_item;
    }
};

// A pick on a curve: the curve element, its segment (edge), a point of the segment and a
// parameter on it.
template <class T>
class CurPick : public GeomPick<T> {
public:
    int m_item = -1;
    int m_edg = -1;
    int m_edgPnt = -1;
    T m_edgT = c_pick_unset<T>;

    CurPick() = default;
    CurPick(int item, int edg, int edgPnt, T t)
        : m_item(item), m_edg(edg), m_edgPnt(edgPnt), m_edgT(t) {}

    void Copy(GeomPick<T> const& other) override { *this = static_cast<CurPick const&>(other); }
    GeomPick<T>* Clone() const override { return new CurPick(*this); }
    void SetEdgT(T t) override { m_edgT = t; }
    void SetEdgPntI(int i) override { m_edgPnt = i; }
    bool IsEdgI() const override { return m_edg != -1; }
    bool IsEdgPntI() const override { return m_edgPnt != -1; }
    bool IsEdgStartPntI() const override { return m_edgPnt == 0; }
    bool IsEdgEndPntI(int n) const override { return m_edgPnt + 1 == n; }
    bool IsEdgT() const override { return m_edgT != c_pick_unset<T>; }
    bool IsCurPick() const override { return true; }
    bool IsCurSegI() const override { return IsEdgI(); }
    bool IsCurSegPntI() const override { return IsEdgPntI(); }
    bool IsCurSegT() const override { return IsEdgT(); }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsCurPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsCurPick() && static_cast<CurPick const&>(other).m_item == m_item;
    }
    bool IsEqualItemEdg(GeomPick<T> const& other) const override {
        if (!other.IsCurPick()) return false;
        CurPick const& o = static_cast<CurPick const&>(other);
        return o.m_item == m_item && o.m_edg == m_edg;
    }
    int ItemI() const override { return m_item; }
    int Ih() const override { return 0; }
    int EdgI() const override { return m_edg; }
    int EdgPntI() const override { return m_edgPnt; }
    T EdgT() const override { return m_edgT; }
};

// One snap candidate of a mouse event.
template <class T>
class EventPick {
public:
    f_SnapMask m_kind = f_SnapNone;
    Vec3<T> m_pnt;      // the snapped position
    Vec3<T> m_norm;     // a direction at the point (face or work-plane normal), zero when none
    T m_vptDist = T(0); // distance of the candidate's viewport position from the event's
    T m_camDist = T(0); // distance from the camera point
    T m_tol = T(0);     // the viewport's snap size when the candidate was made

    EventPick() = default;
    EventPick(f_SnapMask kind, Vec3<T> const& pnt, Vec3<T> const& norm, T vptDist, T camDist, T tol)
        : m_kind(kind), m_pnt(pnt), m_norm(norm), m_vptDist(vptDist), m_camDist(camDist),
          m_tol(tol) {}
    EventPick(EventPick const&) = default;
    EventPick& operator=(EventPick const&) = delete;
    virtual ~EventPick() = default;

    virtual void AllocObjI(int /*i*/) {}
    // A new candidate of the same kind; the caller owns it.
    virtual EventPick* Clone() const = 0;
    virtual bool IsPick() const { return false; }
    virtual bool IsPickValid() const { return false; }
    virtual void Draw(BaseViewport<double>&) const {}
    virtual void DrawPerp(BaseViewport<double>&) const {}
    virtual void DrawRuler(BaseViewport<double>&) const {}
    virtual int ObjI() const { return -1; }
    virtual GeomPick<T> const* GPick() const { return nullptr; }
};

// A candidate on a geometric element: owns its pick record.
template <class T>
class GeomEventPick : public EventPick<T> {
public:
    int m_objI = -1;
    std::unique_ptr<GeomPick<T>> m_pick;

    // Takes ownership of pick (which may be null).
    GeomEventPick(GeomPick<T>* pick, f_SnapMask kind, Vec3<T> const& pnt, Vec3<T> const& norm,
                  T vptDist, T camDist, T tol)
        : EventPick<T>(kind, pnt, norm, vptDist, camDist, tol), m_pick(pick) {}

    void AllocObjI(int i) override { m_objI = i; }
    // The clone's object index starts at -1 again.
    EventPick<T>* Clone() const override {
        return new GeomEventPick(m_pick ? m_pick->Clone() : nullptr, this->m_kind, this->m_pnt,
                                 this->m_norm, this->m_vptDist, this->m_camDist, this->m_tol);
    }
    bool IsPick() const override { return m_pick != nullptr; }
    bool IsPickValid() const override { return m_pick != nullptr && m_pick->ItemI() >= 0; }
    int ObjI() const override { return m_objI; }
    GeomPick<T> const* GPick() const override { return m_pick.get(); }
};
