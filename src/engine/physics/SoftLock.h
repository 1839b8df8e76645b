#pragma once

// The soft lock: a stiff spring-damper on one joint axis written as the axis locked at the spring's target
// with an error reduction and a constraint-force mixing of its own, an implicit spring that is stable at any
// stiffness and rests exactly at the static deflection. With h the step, k and c the spring and damper in SI
// units (per metre, or per radian) and D the row's inverse effective mass:
//
//     ERP = hk / (hk + c),    CFM = 1 / (h·D·(hk + c)).
//
// The library applies CFM as λ(1 + CFM) instead of putting it on the row's diagonal, so its row iteration
// converges like CFMⁿ: the soft lock is used while CFM ≤ 0.3, i.e. for stiff springs; a weaker spring is the
// library's own explicit spring (see ARCHITECTURE.md "Joints").

#include <algorithm>

namespace Brackenfold::Engine {

inline constexpr float kRadiansPerDegree = 0.01745329252f;
// The largest CFM a soft lock may have.
inline constexpr float kMaxSoftLockCfm = 0.3f;

// A joint axis's spring or damper as the soft lock takes it: angular axes give theirs per degree, the formula
// wants them per radian; negative values count as none.
inline float springInSi(float value, bool angular) {
    return std::max(0.0f, value) / (angular ? kRadiansPerDegree : 1.0f);
}

struct SoftLock {
    float erp = 0;
    float cfm = 1;
    bool soft = false; // CFM small enough for the soft lock; otherwise the explicit spring
};

// k and c in SI units (springInSi), D the row's inverse effective mass (0: nothing can move, never soft).
inline SoftLock softLock(float h, float k, float c, float inverseMass) {
    const float hk = h * k;
    SoftLock s;
    s.cfm = inverseMass > 0 ? 1.0f / (h * inverseMass * (hk + c)) : 1;
    s.erp = hk / (hk + c);
    s.soft = s.cfm <= kMaxSoftLockCfm;
    return s;
}

} // namespace Brackenfold::Engine
