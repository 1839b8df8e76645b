#include "builder/Track_Path.h"

#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Oakrun::Builder {

using Engine::Vec2;

namespace {

constexpr float kTwoPi = Engine::kPi * 2.0f;

Vec2 rightOf(Vec2 d) {
    return {d.y, -d.x};
}

float angleOf(Vec2 v) {
    return std::atan2(v.y, v.x);
}

Vec2 unitAt(float a) {
    return {std::cos(a), std::sin(a)};
}

// The outward normal of the straight run from circle a to circle b with the belt's inside on its left, or
// false when one circle holds the other.
bool tangentNormal(const Track_Circle& a, const Track_Circle& b, Vec2& n) {
    const Vec2 d = b.centre - a.centre;
    const float l = Engine::length(d);
    if (l < 1e-6f) return false;
    const float k = (a.radius - b.radius) / l;
    if (std::fabs(k) >= 1.0f) return false;
    const Vec2 u = d / l;
    n = u * k + rightOf(u) * std::sqrt(1.0f - k * k);
    return true;
}

} // namespace

Track_Outline Outline_Around(const std::vector<Track_Circle>& circles) {
    Track_Outline outline;
    const int count = static_cast<int>(circles.size());
    if (count < 2) return outline;
    int start = 0;
    for (int i = 1; i < count; ++i) {
        const float bottom = circles[i].centre.y - circles[i].radius;
        const float best = circles[start].centre.y - circles[start].radius;
        if (bottom < best - 1e-4f || (bottom < best + 1e-4f && circles[i].centre.x < circles[start].centre.x))
            start = i;
    }
    // Gift wrapping: from each circle the next is the one whose straight run turns the least from where the
    // belt arrived (the nearest of those that turn alike: a road wheel grazed on the way).
    int current = start;
    float arrive = -Engine::kPi * 0.5f; // the bottom point
    for (int guard = 0; guard <= count * 2; ++guard) {
        int next = -1;
        float bestSweep = 0, bestDistance = 0;
        Vec2 bestNormal{};
        for (int j = 0; j < count; ++j) {
            if (j == current) continue;
            const Track_Circle &a = circles[current], &b = circles[j];
            if (Engine::distance(a.centre, b.centre) < 1e-5f && std::fabs(a.radius - b.radius) < 1e-5f)
                continue; // the same wheel twice
            Vec2 n;
            if (!tangentNormal(a, b, n)) continue;
            float sweep = Engine::wrap(angleOf(n) - arrive, kTwoPi);
            if (sweep > kTwoPi - 1e-4f) sweep = 0;
            const float dist = Engine::distance(a.centre + n * a.radius, b.centre + n * b.radius);
            if (next < 0 || sweep < bestSweep - 1e-5f || (sweep < bestSweep + 1e-5f && dist < bestDistance)) {
                next = j;
                bestSweep = sweep;
                bestDistance = dist;
                bestNormal = n;
            }
        }
        if (next < 0) return {};
        const Track_Circle& a = circles[current];
        Track_Outline::Turn turn;
        turn.circle = current;
        turn.from = arrive;
        turn.sweep = bestSweep;
        turn.in = a.centre + unitAt(arrive) * a.radius;
        turn.out = a.centre + bestNormal * a.radius;
        outline.turns.push_back(turn);
        current = next;
        arrive = angleOf(bestNormal);
        if (current == start) {
            // Back at the start: the first turn began at the bottom point; it really begins where we arrive.
            Track_Outline::Turn& first = outline.turns.front();
            const float end = first.from + first.sweep;
            first.from = arrive;
            first.sweep = Engine::wrap(end - arrive, kTwoPi);
            if (first.sweep > kTwoPi - 1e-4f) first.sweep = 0;
            first.in = circles[start].centre + unitAt(arrive) * circles[start].radius;
            return outline;
        }
    }
    return {};
}

Track_Polyline Sample_Outline(const Track_Outline& outline, const std::vector<Track_Circle>& circles,
                              float arcStep, float sagPerMetre) {
    Track_Polyline path;
    if (outline.empty()) return path;
    auto add = [&](Vec2 p) {
        if (!path.points.empty() && Engine::distance(path.points.back(), p) < 1e-6f) return;
        path.points.push_back(p);
    };
    const std::size_t n = outline.turns.size();
    // Start at the lowest circle's bottom point, so that the chain's first joint lies on the bottom run.
    const Track_Outline::Turn& first = outline.turns.front();
    const float bottom = -Engine::kPi * 0.5f;
    const float startAt = Engine::wrap(bottom - first.from, kTwoPi) <= first.sweep + 1e-5f
                              ? Engine::wrap(bottom - first.from, kTwoPi)
                              : 0.0f;
    for (std::size_t i = 0; i <= n; ++i) {
        const Track_Outline::Turn& t = outline.turns[i % n];
        const Track_Circle& c = circles[t.circle];
        float a0 = 0, a1 = t.sweep;
        if (i == 0) a0 = startAt;
        if (i == n) a1 = startAt;
        const int steps = std::max(1, static_cast<int>(std::ceil((a1 - a0) / arcStep)));
        for (int k = 0; k <= steps; ++k)
            add(c.centre + unitAt(t.from + a0 + (a1 - a0) * static_cast<float>(k) / steps) * c.radius);
        if (i == n) break;
        // The straight run to the next turn, sagging between two rollers under the top run.
        const Track_Outline::Turn& next = outline.turns[(i + 1) % n];
        const bool sags = c.support && circles[next.circle].support && t.out.x > next.in.x;
        if (sags && sagPerMetre > 0) {
            const Vec2 d = next.in - t.out;
            const float sag = Engine::length(d) * sagPerMetre;
            const Vec2 inward = -rightOf(Engine::normalized(d)); // the belt's inside is on its left
            const int m = 24;
            for (int k = 1; k < m; ++k) {
                const float s = static_cast<float>(k) / m;
                add(t.out + d * s + inward * (4.0f * sag * s * (1.0f - s)));
            }
        }
    }
    if (path.points.size() > 1 && Engine::distance(path.points.front(), path.points.back()) < 1e-6f)
        path.points.pop_back();
    path.along.resize(path.points.size());
    float s = 0;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        path.along[i] = s;
        s += Engine::distance(path.points[i], path.points[(i + 1) % path.points.size()]);
    }
    path.length = s;
    return path;
}

namespace {

// Where along the polyline (segment index, fraction) the first point at distance `reach` from `from` lies,
// searching forward from (segment, t); false when the search has gone once round.
bool nextAtDistance(const Track_Polyline& path, Vec2 from, float reach, std::size_t& segment, float& t,
                    float& travelled) {
    const std::size_t n = path.points.size();
    for (std::size_t steps = 0; steps <= n; ++steps) {
        const Vec2 a = path.points[segment % n], b = path.points[(segment + 1) % n];
        const Vec2 d = b - a;
        const Vec2 f = a - from;
        // |f + d u|² = reach², u in [t, 1]
        const float A = Engine::dot(d, d), B = 2 * Engine::dot(f, d), C = Engine::dot(f, f) - reach * reach;
        const float disc = B * B - 4 * A * C;
        if (A > 0 && disc >= 0) {
            const float root = std::sqrt(disc);
            for (float u : {(-B - root) / (2 * A), (-B + root) / (2 * A)}) {
                if (u >= t && u <= 1.0f) {
                    travelled += (u - t) * std::sqrt(A);
                    t = u;
                    return true;
                }
            }
        }
        travelled += (1.0f - t) * std::sqrt(A);
        segment = (segment + 1) % n;
        t = 0;
    }
    return false;
}

// Lays `count` links of length `pitch` from the first point; the distance along the path covered.
float lay(const Track_Polyline& path, int count, float pitch, std::vector<Vec2>* joints) {
    std::size_t segment = 0;
    float t = 0, travelled = 0;
    Vec2 at = path.points.front();
    if (joints) joints->assign(1, at);
    for (int k = 0; k < count; ++k) {
        if (!nextAtDistance(path, at, pitch, segment, t, travelled)) return 2 * path.length;
        const Vec2 a = path.points[segment], b = path.points[(segment + 1) % path.points.size()];
        at = a + (b - a) * t;
        if (joints && k + 1 < count) joints->push_back(at);
    }
    return travelled;
}

} // namespace

Track_Chain Close_Chain(const Track_Polyline& path, int count) {
    Track_Chain chain;
    if (count < 3 || path.points.size() < 3 || !(path.length > 0)) return chain;
    // Chords are never longer than the path they span, so links of length/count reach the start or pass it;
    // shorter links fall short. Halve the interval until the last link closes.
    float hi = path.length / static_cast<float>(count), lo = hi * 0.8f;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (lay(path, count, mid, nullptr) < path.length)
            lo = mid;
        else
            hi = mid;
    }
    chain.pitch = 0.5f * (lo + hi);
    lay(path, count, chain.pitch, &chain.joints);
    return chain;
}

} // namespace Brackenfold::Oakrun::Builder
