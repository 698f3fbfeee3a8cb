// The bot's view of a course: deadly parts and trap stages over time, their loops, and a racer's
// run foretold against them.
#include "game/tools/BotSight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "core/GameObject.h"
#include "core/Runtime.h"
#include "core/Transform.h"
#include "game/character/ActionTrigger.h"
#include "game/character/CharStateScript.h"
#include "game/race/CarBodyScript.h"
#include "game/race/CarPositionStatus.h"
#include "game/race/TweenController.h"
#include "game/traps/TrapStatus.h"
#include "tween/PathCurve.h"

namespace hr::game {
namespace {

constexpr double kKeepSeconds = 24;     // history per part: two loops of the slowest trap and more
constexpr double kLongestLoop = 11;     // loops longer than this are not looked for
constexpr double kShortestLoop = 0.05;  // shorter ones are a part at rest
constexpr double kFirstWatch = 6;      // seconds a part is watched before its loop is trusted
constexpr int kPathSearch = 2000;       // points of the path looked at to place an action on it
constexpr double kGlance = 0.5;         // seconds between two looks for new parts and traps
constexpr double kRecheck = 1.0;        // seconds between two checks that a part's loop still holds
constexpr double kRefind = 0.5;         // seconds between two searches for a part's loop
constexpr double kRefindWhole = 2.0;    // and once the whole history kept has been searched in vain
constexpr double kSampleGap = 1.0 / 60 - 1.0 / 480;  // game seconds from one sample to the next, at least
constexpr double kStep = 0.02;          // the racer's run is foretold in physics steps
constexpr double kHorizon = 6;          // seconds of run foretold at most
constexpr double kWindow = 0.03;        // a foretold moment stands for this much time either side
constexpr double kLoopDrift = 0.001;    // and for this share more of the time it was foretold back
constexpr float kMargin = 0.25f;        // room kept between a racer and a deadly part
constexpr float kTrapReach = 3.5f;      // a racer this near a trap's centre is passing it
constexpr float kUnknownReach = 6;      // how far a part not yet understood may reach
// A part or trap this far outside what the racers still have to run can never come near one of
// their runs (which reach at most kUnknownReach beyond a part, plus a body and the curve's bulge
// between waypoints): it is no longer watched.
constexpr float kPassedMargin = 12;
// A racer as a deadly part meets it: its death sensor, a capsule of radius 0.35 from 0.1 to 1.8
// above its feet, taken as three balls whose room (radius and margin) spans the same height.
constexpr float kRacerRadius = 0.35f;
constexpr float kRacerHeights[] = {0.7f, 0.95f, 1.2f};
const Vector3 kRacerCentre{0, 0.95f, 0};
// A car's body (CarRacer's box, 1.5 wide, 1.3 high from 0.05 above the road, 2.6 long) as balls of
// its half width at its middle height, over its path point and 0.55 m ahead of and behind it.
constexpr float kCarRadius = 0.75f;
constexpr float kCarHeights[] = {0.7f};
constexpr float kCarAlong = 0.55f;

double Distance2(const BotSight::Signal::Sample& a, const BotSight::Signal::Sample& b) {
    double d = 0;
    for (int k = 0; k < BotSight::Signal::kWidth; ++k) d += (a.v[k] - b.v[k]) * (a.v[k] - b.v[k]);
    return d;
}

bool Overlap(const ColliderBounds& a, const Vector3& min, const Vector3& max) {
    return a.max().x >= min.x && a.min().x <= max.x && a.max().y >= min.y && a.min().y <= max.y &&
           a.max().z >= min.z && a.min().z <= max.z;
}

/// The point of a collider's shape nearest to `p`, both in the collider object's own space.
Vector3 ShapeClosest(const Collider::LocalShape& shape, const Vector3& p) {
    const Vector3 d = p - shape.center;
    switch (shape.kind) {
        case Collider::LocalShape::Box: {
            const Vector3 half = shape.size * 0.5f;
            return shape.center + Vector3{std::clamp(d.x, -half.x, half.x), std::clamp(d.y, -half.y, half.y),
                                          std::clamp(d.z, -half.z, half.z)};
        }
        case Collider::LocalShape::Sphere: {
            float m = Magnitude(d);
            return m <= shape.radius ? p : shape.center + d * (shape.radius / m);
        }
        case Collider::LocalShape::Capsule: {
            const int axis = shape.direction == 0 ? 0 : shape.direction == 2 ? 2 : 1;
            const float half = std::max(shape.height * 0.5f - shape.radius, 0.f);
            Vector3 core = shape.center;
            core[axis] += std::clamp(d[axis], -half, half);
            Vector3 out = p - core;
            float m = Magnitude(out);
            return m <= shape.radius ? p : core + out * (shape.radius / m);
        }
    }
    return shape.center;
}

bool InAny(const std::vector<ColliderBounds>& triggers, const Vector3& p) {
    for (const ColliderBounds& b : triggers)
        if (b.Contains(p + kRacerCentre)) return true;
    return false;
}

}  // namespace

// ---- signals ------------------------------------------------------------------------------------

void BotSight::Signal::Add(const Sample& s, double keepSeconds) {
    if (!samples.empty()) {
        const double step = Distance2(s, samples.back());
        steps += step;
        if (lead == samples.size() && step == 0) ++lead;
    } else {
        lead = 1;
    }
    samples.push_back(s);
    while (samples.size() > 1 && samples.front().t < s.t - keepSeconds) {
        steps -= Distance2(samples[1], samples[0]);
        samples.pop_front();
        if (lead > 0) --lead;
    }
}

namespace {

/// The mean distance between the samples `lag` apart, from every `stride`-th sample of those from
/// `from` on; above `give` (summed over all it would count) it stops early and returns that much
/// or more.
double LagError(const BotSight::Signal::Samples& samples, size_t from, size_t lag, size_t stride, double give) {
    const size_t n = samples.size();
    const size_t count = (n - from - lag + stride - 1) / stride;
    const double limit = give * double(count);
    const BotSight::Signal::Sample* s = samples.begin();
    double err = 0;
    for (size_t i = from + lag; i < n; i += stride) {
        err += Distance2(s[i], s[i - lag]);
        if (err > limit) return err / double(count);
    }
    return err / double(count);
}

}  // namespace

void BotSight::Signal::FindPeriod() {
    periodAt = samples.empty() ? periodAt : samples.back().t;
    const size_t n = samples.size();
    // A part seen a short while may be resting between two moves: watch it a while first.
    if (n < 8 || samples.back().t - samples.front().t < kFirstWatch) {
        period = 0;
        return;
    }
    // How a part stood before it first moved (a trap waiting for its first run, a pose the trap
    // snaps out of) says nothing of its loop: the loop is looked for from its first move on. A
    // part that has not moved at all is judged by the whole of its rest.
    const size_t from = lead < n ? lead : 0;
    const size_t m = n - from;
    if (m < 8) {
        period = 0;
        return;
    }
    const double dt = (samples.back().t - samples[from].t) / double(m - 1);
    if (!(dt > 0)) {
        period = 0;
        return;
    }
    // The spread of the signal, to judge a loop against: over the samples searched (the rest
    // before them adds nothing but the step out of it).
    const double out = from > 0 ? Distance2(samples[from], samples[from - 1]) : 0;
    const double spread = std::max(steps - out, 0.0) / double(m - 1);
    // Frames rarely fall on the loop's exact length: allow about one frame's movement.
    const double give = spread * 1.5 + 1e-6;
    const size_t shortest = std::max<size_t>(1, size_t(kShortestLoop / dt));
    // A loop is trusted once seen whole and half over again: every sample of its second half
    // compared with the one a loop before it.
    const size_t longest = std::min(m * 2 / 3, size_t(kLongestLoop / dt));
    // Over every pair of samples a lag apart (at least a third of them), so a long rest of the
    // part cannot pass for a short loop.
    auto fits = [&](size_t lag) { return lag >= 1 && lag < m && LagError(samples, from, lag, 1, give) <= give; };
    size_t lag = 0;
    // A loop found before is checked again first, and kept while it still holds.
    if (period > 0) {
        const size_t known = size_t(std::lround(period / dt));
        if (known >= shortest && known <= longest && LagError(samples, from, known, 8, give) <= give) {
            // Still the loop: worked out again only once the history has grown by half.
            if (m * 2 < refinedWith * 3) return;
            lag = known;
        }
    }
    if (lag == 0) {
        // Lags are tried coarsely first (every eighth pair), then the first coarse fit is
        // confirmed at full detail.
        for (size_t l = shortest; l <= longest && lag == 0; ++l)
            if (LagError(samples, from, l, 8, give) <= give * 1.5 && fits(l)) lag = l;
    }
    if (lag == 0) {
        period = 0;
        return;
    }
    if (period <= 0 || lag != size_t(std::lround(period / dt))) {
        // The first lag that fits is the shortest within a frame's movement of the loop: the loop
        // itself is the one that fits best, a little further on. One that fits best beyond the
        // longest lag trusted yet is not trusted either.
        double low = LagError(samples, from, lag, 1, 1e300);
        const size_t last = std::min(m - 1, lag + lag / 8 + 2);
        for (size_t l = lag + 1; l <= last; ++l) {
            const double e = LagError(samples, from, l, 1, low);
            if (e < low) low = e, lag = l;
        }
        if (lag > longest) {
            period = 0;
            return;
        }
    }
    refinedWith = m;
    // A part at rest needs no finer loop.
    if (spread <= 1e-9) {
        period = double(lag) * dt;
        return;
    }
    // The loop's length to a fraction of a frame: the best lag near the loop and near each of its
    // multiples that the history holds half over again, the longest one divided by its count.
    double best = double(lag);
    for (size_t k = 1; k == 1 || k * lag * 3 <= m * 2; k *= 2) {
        const size_t around = size_t(std::lround(best * double(k)));
        size_t at = around;
        double errs[5];
        for (int d = -2; d <= 2; ++d) {
            const size_t l = around + d;
            errs[d + 2] = (l >= 1 && l < m) ? LagError(samples, from, l, 1, 1e300) : 1e300;
        }
        double low = errs[2];
        for (int d = -2; d <= 2; ++d)
            if (errs[d + 2] < low) low = errs[d + 2], at = around + d;
        double frac = 0;
        const int c = int(at) - int(around) + 2;
        if (c > 0 && c < 4) {
            const double a = errs[c - 1], b = errs[c], e = errs[c + 1];
            const double denom = a - 2 * b + e;
            if (denom > 0) frac = std::clamp(0.5 * (a - e) / denom, -0.5, 0.5);
        }
        best = (double(at) + frac) / double(k);
    }
    period = std::max(best, double(shortest)) * dt;
}

double BotSight::Signal::SearchGap() const {
    if (period > 0) return kRecheck;
    // A history as long as it is kept shows no new loop soon: a part that moves without one
    // (carried along with the racers, say) is searched rarely.
    const bool whole = !samples.empty() && samples.back().t - samples.front().t >= kKeepSeconds - 1;
    return whole ? kRefindWhole : kRefind;
}

template <class F>
void BotSight::Signal::Foretell(double t, double window, F&& visit) const {
    if (samples.empty()) return;
    const double last = samples.back().t;
    if (period <= 0) {
        for (const Sample& s : samples) visit(s);
        return;
    }
    double at = t;
    double loops = 0;
    if (at > last) {
        loops = std::ceil((at - last) / period);
        at -= loops * period;
    }
    // Each loop counted back adds a little to how far the foretold moment may be off.
    const double reach = window + loops * period * kLoopDrift;
    auto from = std::lower_bound(samples.begin(), samples.end(), at - reach,
                                 [](const Sample& s, double v) { return s.t < v; });
    for (auto it = from; it != samples.end() && it->t <= at + reach; ++it) visit(*it);
}

void BotSight::Describe(std::ostream& out, const Vector3& near, float reach) const {
    auto line = [&](const GameObject* go, const Signal& seen, const char* what) {
        const Vector3 d = go->transform()->position() - near;
        if (d.x * d.x + d.z * d.z > reach * reach) return;
        char buf[64];
        std::snprintf(buf, sizeof buf, " %s, loop %.3f s, seen %.1f s", what, seen.period,
                      seen.samples.empty() ? 0.0 : seen.samples.back().t - seen.samples.front().t);
        out << "      " << go->Path() << buf << "\n";
    };
    for (const Part& p : parts_)
        if (const Collider* c = p.collider.get()) line(c->gameObject(), p.seen, p.everDeadly ? "part" : "part, not yet deadly");
    for (const Trap& t : traps_)
        if (const TrapStatus* st = t.status.get()) line(st->gameObject(), t.seen, t.cycles ? "trap stage" : "trap, steady");
    for (const Action& a : actions_) {
        const Vector3 d = Vector3{0, 0, 0};
        (void)d;
        auto cost = actionTime_.find(a.kind);
        char buf[96];
        std::snprintf(buf, sizeof buf, "      action %s at %.4f: %s", ActionName(static_cast<ActionCatalogue>(a.kind)), a.fraction,
                      cost == actionTime_.end() ? "not seen taken" : "");
        out << buf;
        if (cost != actionTime_.end() && !cost->second.empty())
            out << cost->second.back().second << " m in " << cost->second.back().first << " s";
        out << "\n";
    }
}

// ---- watching -----------------------------------------------------------------------------------

void BotSight::Clear() {
    parts_.clear();
    traps_.clear();
    actions_.clear();
    instanceTime_.clear();
    actionsFound_ = false;
    follows_.clear();
    glancedAt_ = -1e9;
    sampledAt_ = -1e9;
    runCache_.valid = false;
}

/// Adds the deadly parts and traps not known yet, and notes where runs end.
void BotSight::Glance() {
    // The stop points, the finish and the deadly parts, in one walk over the shown objects.
    std::vector<GameObject*> stops, finishes, deadly;
    WalkWorld([&](GameObject* go, int) {
        if (!go->activeInHierarchy()) return WalkStep::Over;
        if (go->tag == "stop") stops.push_back(go);
        else if (go->tag == "FinishPoint") finishes.push_back(go);
        else if (go->tag == "dead") deadly.push_back(go);
        return WalkStep::Into;
    });
    ends_.clear();
    for (const std::vector<GameObject*>* ends : {&stops, &finishes})
        for (GameObject* go : *ends)
            for (Collider* c : go->GetComponents<Collider>())
                if (c->enabled() && c->isTrigger) ends_.push_back(c->bounds());
    for (GameObject* go : deadly)
        for (Collider* c : go->GetComponents<Collider>()) {
            bool known = false;
            for (const Part& p : parts_) known = known || p.collider.get() == c;
            if (known) continue;
            Part part;
            part.collider = Ref<Collider>(c);
            part.shape = c->localShape();
            parts_.push_back(std::move(part));
        }
    std::vector<TrapStatus*> statuses;
    for (const auto& scene : Runtime::Get().scenes())
        for (GameObject* root : scene->roots)
            for (TrapStatus* st : root->GetComponentsInChildren<TrapStatus>()) statuses.push_back(st);
    for (TrapStatus* st : statuses) {
        bool known = false;
        for (const Trap& t : traps_) known = known || t.status.get() == st;
        if (!known) traps_.push_back(Trap{Ref<TrapStatus>(st), st->gameObject()->transform()->position(), false, {}});
    }
}

// ---- actions ------------------------------------------------------------------------------------

namespace {


/// The speed factor of the path segment a racer at `fraction` of the path `points` runs on, as the
/// race controller sets it: the segment ending at the next waypoint, taken once the racer is within
/// a metre of the waypoint before. A racer an action carries past a waypoint keeps the factor it
/// had in the game; the time that costs (or gains) it is counted as the action's.
double SegmentControl(const std::vector<Vector3>& points, double fraction, const Vector3& at) {
    const int sections = static_cast<int>(points.size()) - 1;
    if (sections < 1) return 0;
    int i = std::clamp(static_cast<int>(std::floor(TweenController::Frac(float(fraction)) * sections)), 0, sections - 1);
    if (i + 1 < sections && Distance(at, points[i + 1]) < 1) ++i;
    const float length = Distance(points[i], points[i + 1]);
    return length > 1e-5f ? 5.0 / length : 0;
}

std::vector<Vector3> PathPoints(const std::vector<Ref<Transform>>& path) {
    std::vector<Vector3> points;
    for (const Ref<Transform>& w : path)
        if (w) points.push_back(w->position());
    return points;
}

}  // namespace

void BotSight::FindActions(const TweenController& race) {
    actionsFound_ = true;
    runCache_.valid = false;
    std::vector<Vector3> points;
    for (const Ref<Transform>& w : race.waypoints)
        if (w) points.push_back(w->position());
    if (points.size() < 2) return;
    for (const auto& scene : Runtime::Get().scenes())
        for (GameObject* root : scene->roots)
            for (ActionTrigger* trigger : root->GetComponentsInChildren<ActionTrigger>()) {
                // The nearest point of the path, in a coarse search and then a fine one.
                const Vector3 at = trigger->transform()->position();
                double best = 0, bestDistance = 1e30;
                for (int k = 0; k < kPathSearch; ++k) {
                    const double f = double(k) / kPathSearch;
                    const Vector3 off = PointOnPath(points, float(f)) - at;
                    const double d = Dot(off, off);
                    if (d < bestDistance) bestDistance = d, best = f;
                }
                for (int k = -kPathSearch / 50; k <= kPathSearch / 50; ++k) {
                    const double f = best + double(k) / (50.0 * kPathSearch);
                    if (f < 0 || f >= 1) continue;
                    const Vector3 off = PointOnPath(points, float(f)) - at;
                    const double d = Dot(off, off);
                    if (d < bestDistance) bestDistance = d, best = f;
                }
                actions_.push_back({best, static_cast<int>(trigger->selectAction)});
            }
    std::sort(actions_.begin(), actions_.end(), [](const Action& a, const Action& b) { return a.fraction < b.fraction; });
    // The path's length, so that what an action costs is kept by the metres past it, the same on
    // every course.
    pathLength_ = 0;
    Vector3 last = PointOnPath(points, 0.f);
    for (int k = 1; k <= kPathSearch; ++k) {
        const Vector3 p = PointOnPath(points, float(double(k) / kPathSearch));
        pathLength_ += Distance(p, last);
        last = p;
    }
}

double BotSight::CostAt(const Cost& cost, double since) {
    if (cost.empty()) return 0;
    // Before the first sample: from the action on at the pace of that first step.
    if (since <= cost.front().first)
        return cost.front().second * (cost.front().first > 0 ? std::max(since, 0.0) / cost.front().first : 1);
    auto it = std::lower_bound(cost.begin(), cost.end(), since,
                               [](const std::pair<double, double>& c, double v) { return c.first < v; });
    if (it == cost.end()) return cost.back().second;
    const auto& b = *it;
    const auto& a = *(it - 1);
    const double span = b.first - a.first;
    return span > 0 ? a.second + (b.second - a.second) * (since - a.first) / span : b.second;
}

int BotSight::RegionOf(double fraction) const {
    int region = -1;
    for (size_t k = 0; k < actions_.size() && actions_[k].fraction <= fraction; ++k) region = static_cast<int>(k);
    return region;
}

/// Each racer out on the course: the time it loses (or gains) against a plain run while it is
/// past an action and before the next one is what that action costs.
void BotSight::FollowRacers(const TweenController& race, double dt) {
    follows_.resize(race.oppCars.size());
    for (size_t i = 0; i < race.oppCars.size(); ++i) {
        const TweenController::OppCar& racer = race.oppCars[i];
        const CarPositionStatus* status = racer.carPos.get();
        const CharStateScript* state = racer.charState.get();
        Follow& f = follows_[i];
        // Out from its release to its stop point: an action may hold it still on the way.
        const bool out = status && status->isRunning && !status->trackFinished && state && !state->crashed;
        const bool crashed = state && state->crashed;
        // The racer's path, taken once as it sets off.
        if (out && !f.out) f.points = PathPoints(racer.finalPath);
        const std::vector<Vector3>& points = f.points;
        // Where along the path the racer's body is: an action's animation carries the body on
        // while the racer's place on the path waits for the action's end. Looked for a little
        // behind and well ahead of where it was, coarsely and then finely.
        double fraction = racer.pathPercentage;
        const GameObject* model = state ? state->movingCharacter.get() : nullptr;
        // Only the actions on the course make the body's place matter: with none, the place on
        // the path is all there is to follow.
        if (out && model && points.size() >= 2 && !actions_.empty()) {
            const Vector3 body = model->transform()->position();
            double best = 1e30;
            auto look = [&](double from, int first, int last, double step) {
                double found = from;
                for (int k = first; k <= last; ++k) {
                    const double at = from + k * step;
                    const Vector3 off = PointOnPath(points, TweenController::Frac(float(at))) - body;
                    const double d = off.x * off.x + off.z * off.z;
                    if (d < best) best = d, found = at;
                }
                return found;
            };
            fraction = look(look(f.out ? f.fraction : fraction, -2, 16, 5e-4), -4, 4, 1e-4);
        }
        const int region = RegionOf(fraction);
        // The action's cost as far as the racer took it (a crash on the way cuts it short).
        if (f.out && f.whole && f.region >= 0 && (region != f.region || !out) && !f.lost.empty()) {
            ++costsSeen_;
            for (Cost* cost : {&actionTime_[actions_[f.region].kind], &instanceTime_[f.region]})
                if (!crashed || cost->empty() || cost->back().first < f.lost.back().first) *cost = f.lost;
        }
        if (!out || crashed) {
            f = Follow{};
            continue;
        }
        if (!f.out || region != f.region) {
            // Measured only from the action on: not for a racer sent off (or brought back) past it.
            f.whole = f.out;
            f.region = region;
            f.extra = 0;
            f.lost.clear();
        } else {
            f.extra += dt;
            if (f.region >= 0) f.lost.emplace_back(f.extra, (fraction - actions_[f.region].fraction) * pathLength_);
        }
        f.out = true;
        f.fraction = fraction;
    }
}

void BotSight::Observe(double now, const TweenController* race) {
    if (now <= now_ && !parts_.empty()) return;  // the game stands still (a hint is up): nothing new
    const double dt = now - now_;
    now_ = now;
    if (race) {
        if (!actionsFound_) FindActions(*race);
        if (dt > 0) FollowRacers(*race, dt);
    }
    // New deadly parts and traps are looked for a few times a second, as a player glances over the
    // course; each known one is sampled every frame, deadly or not.
    const bool glance = now - glancedAt_ >= kGlance || now < glancedAt_;
    if (glance) {
        glancedAt_ = now;
        Glance();
    }
    // The loop search takes samples as evenly spaced in game time: in slow motion, where frames
    // come closer, only about one a normal frame apart is kept.
    if (now - sampledAt_ < kSampleGap && now >= sampledAt_) return;
    sampledAt_ = now;
    // Racers only go on along their paths (a car put back goes back less than a waypoint), so what
    // the whole group has left behind stays behind it.
    Vector3 aheadMin{0, 0, 0}, aheadMax{0, 0, 0};
    const bool ahead = race && CourseAhead(*race, aheadMin, aheadMax);
    auto passed = [&](const Vector3& min, const Vector3& max) {
        const Vector3 m{kPassedMargin, kPassedMargin, kPassedMargin};
        return ahead && !Overlap(ColliderBounds{(aheadMin + aheadMax) * 0.5f, (aheadMax - aheadMin) * 0.5f + m}, min, max);
    };
    for (Part& p : parts_) {
        if (p.passed || (p.everDeadly && passed(p.sweptMin, p.sweptMax))) {
            p.passed = true;
            continue;
        }
        Signal::Sample s{now, {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0}};
        if (Collider* c = p.collider.get()) {
            const Transform* t = c->gameObject()->transform();
            const Vector3 at = t->position();
            // The turn as the part's own right and forward axes: they change smoothly through a
            // whole turn and back to where they were, so a spinning part's loop is one turn.
            const Quaternion q = t->rotation();
            if (!p.turned || q != p.turn) {  // most parts keep their turn from frame to frame
                p.turn = q, p.turned = true;
                p.right = Rotate(q, Vector3{1, 0, 0}), p.forward = Rotate(q, Vector3{0, 0, 1});
            }
            const Vector3 right = p.right, forward = p.forward;
            bool deadly = c->enabled() && c->gameObject()->activeInHierarchy() && c->gameObject()->CompareTag("dead");
            Vector3 size = t->lossyScale();
            s = {now, {at.x, at.y, at.z, right.x, right.y, right.z, forward.x, forward.y, forward.z, size.x, size.y,
                       size.z, deadly ? 10.f : 0.f}};
            if (deadly) {
                ColliderBounds b = c->bounds();
                p.sweptMin = p.everDeadly ? glm::min(p.sweptMin, b.min()) : b.min();
                p.sweptMax = p.everDeadly ? glm::max(p.sweptMax, b.max()) : b.max();
                p.everDeadly = true;
            }
        }
        p.seen.Add(s, kKeepSeconds);
        if (now - p.seen.periodAt >= p.seen.SearchGap()) p.seen.FindPeriod();
    }
    // Traps and their stages.
    for (Trap& t : traps_) {
        if (t.passed || passed(t.position, t.position)) {
            t.passed = true;
            continue;
        }
        TrapStatus* st = t.status.get();
        float stage = st ? float(static_cast<int>(st->currentTrapStage)) : 0.f;
        if (!t.seen.samples.empty() && t.seen.samples.front().v[0] != stage) t.cycles = true;
        if (st) t.position = st->gameObject()->transform()->position();
        t.seen.Add({now, {stage}}, kKeepSeconds);
        if (now - t.seen.periodAt >= t.seen.SearchGap()) t.seen.FindPeriod();
    }
}

bool BotSight::CourseAhead(const TweenController& race, Vector3& min, Vector3& max) {
    bool any = false;
    for (const TweenController::OppCar& racer : race.oppCars) {
        const std::vector<Ref<Transform>>& path = racer.finalPath;
        const int sections = static_cast<int>(path.size()) - 1;
        if (sections < 1) return false;  // a racer without a path: nothing can be ruled out
        const int at = std::clamp(static_cast<int>(std::floor(TweenController::Frac(racer.pathPercentage) * sections)), 0, sections - 1);
        for (int k = std::max(at - 1, 0); k <= sections; ++k) {
            if (!path[k]) return false;
            const Vector3 p = path[k]->position();
            min = any ? glm::min(min, p) : p;
            max = any ? glm::max(max, p) : p;
            any = true;
        }
    }
    return any;
}

// ---- foretelling --------------------------------------------------------------------------------

BotSight::Body BotSight::BodyOf(const GameObject* racer) {
    if (racer && racer->GetComponent<CarBodyScript>())
        return {kCarRadius, {std::begin(kCarHeights), std::end(kCarHeights)}, kCarAlong};
    return {kRacerRadius, {std::begin(kRacerHeights), std::end(kRacerHeights)}, 0};
}

ColliderBounds BotSight::RoomAt(const Vector3& feet, const Body& room) {
    const float reach = room.radius + kMargin;
    return ColliderBounds{feet + kRacerCentre, Vector3{reach, 0.9f + kMargin, reach}};
}

bool BotSight::MeetsPart(const Vector3& feet, double t, const Body& room, double window,
                         const std::vector<const Part*>& near) const {
    const float reach = room.radius + kMargin;
    const ColliderBounds body = RoomAt(feet, room);
    for (const Part* part : near) {
        const Part& p = *part;
        // A part whose loop is not known yet may reach anywhere near where it has been.
        if (p.seen.period <= 0) {
            const Vector3 reach{kUnknownReach, kUnknownReach, kUnknownReach};
            if (Overlap(body, p.sweptMin - reach, p.sweptMax + reach)) return true;
            continue;
        }
        // Far from anywhere the part has been: no need to look closer.
        if (!Overlap(body, p.sweptMin, p.sweptMax)) continue;
        const Collider::LocalShape& shape = p.shape;
        bool meets = false;
        p.seen.Foretell(t, window, [&](const Signal::Sample& s) {
            if (meets || s.v[12] == 0) return;
            const Vector3 at{s.v[0], s.v[1], s.v[2]};
            const Vector3 right{s.v[3], s.v[4], s.v[5]}, forward{s.v[6], s.v[7], s.v[8]};
            const Vector3 up = Cross(forward, right);
            Vector3 scale{s.v[9], s.v[10], s.v[11]};
            for (int k = 0; k < 3; ++k)
                if (std::abs(scale[k]) < 1e-4f) scale[k] = 1e-4f;
            for (float height : room.heights) {
                const Vector3 point = feet + Vector3{0, height, 0};
                const Vector3 d = point - at;
                const Vector3 local{Dot(d, right) / scale.x, Dot(d, up) / scale.y, Dot(d, forward) / scale.z};
                const Vector3 near = ShapeClosest(shape, local);
                const Vector3 world = at + right * (near.x * scale.x) + up * (near.y * scale.y) + forward * (near.z * scale.z);
                meets = meets || Distance(world, point) <= reach;
            }
        });
        if (meets) return true;
    }
    return false;
}

bool BotSight::MeetsRedTrap(const Vector3& racer, double t, double window, const std::vector<const Trap*>& near) const {
    for (const Trap* each : near) {
        const Trap& trap = *each;
        Vector3 d = racer - trap.position;
        if (d.x * d.x + d.z * d.z > kTrapReach * kTrapReach) continue;
        bool red = false;
        trap.seen.Foretell(t, window, [&](const Signal::Sample& s) {
            red = red || s.v[0] == float(static_cast<int>(TrapStatus::trapStage::RED));
        });
        if (red) return true;
    }
    return false;
}

template <class F>
bool BotSight::Foretold(const TweenController& race, int index, double delay, bool wholeBody, F&& meets) const {
    if (index < 0 || index >= static_cast<int>(race.oppCars.size())) return false;
    const TweenController::OppCar& racer = race.oppCars[index];
    const std::vector<Vector3> points = PathPoints(racer.finalPath);
    if (points.size() < 2 || race.waypoints.empty()) return false;
    double length = 0;
    for (size_t k = 1; k < points.size(); ++k) length += Distance(points[k - 1], points[k]);
    const double along = wholeBody && length > 0 ? BodyOf(racer.car.get()).along / length : 0;  // as a fraction of the path
    // The racer's step, as the race controller takes it each physics step.
    const double perSecond = 70.0 / double(race.waypoints.size()) * 0.0001 * 60.0 * racer.carSpeed;
    // A racer still in the group is sent from the front place, which it moves up into (in the
    // quarter second between two releases) when the one before it goes.
    const CarPositionStatus* status = racer.carPos.get();
    const bool moves = status && status->allowMove;
    double fraction = moves || index == 0 ? racer.pathPercentage
                                          : std::max<double>(racer.pathPercentage, race.firstOppPercentage);
    const double start = fraction;
    // Where the run ends: a stop point still waiting for its group, or the finish.
    const std::vector<ColliderBounds>& ends = ends_;
    // The actions on the way hold the racer up by what they were seen to cost.
    int region = RegionOf(fraction);
    bool scouting = false;
    for (const Follow& f : follows_) scouting = scouting || f.out;
    // The run a frame ago, while nothing it was foretold from has changed, is the run now.
    auto sameEnds = [&](const std::vector<ColliderBounds>& a) {
        if (a.size() != ends.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].center != ends[k].center || a[k].extents != ends[k].extents) return false;
        return true;
    };
    RunCache& cache = runCache_;
    if (cache.valid && cache.index == index && cache.wholeBody == wholeBody && cache.fraction == start &&
        cache.perSecond == perSecond && cache.along == along && cache.scouting == scouting &&
        cache.costs == costsSeen_ && cache.points == points && sameEnds(cache.ends)) {
        for (const auto& [run, at] : cache.steps)
            if (meets(at, now_ + delay + run)) return false;
        return cache.reaches;
    }
    cache.valid = false;
    cache.steps.clear();
    auto done = [&](bool reaches) {
        cache = RunCache{true, index, wholeBody, start, perSecond, along, scouting, costsSeen_, points, ends, std::move(cache.steps), reaches};
        return reaches;
    };
    // Past an action the racer's body goes as the last racer seen taking it went: so many metres
    // past the action so many seconds after reaching it, until it reaches the next action.
    const Cost* replay = nullptr;
    double since = 0, from = 0;
    for (double run = 0; run <= kHorizon; run += kStep) {
        const Vector3 at = PointOnPath(points, TweenController::Frac(float(fraction)));
        const double when = now_ + delay + run;
        cache.steps.emplace_back(run, at);
        if (meets(at, when)) return false;
        if (along > 0)  // a long body: its front and back too
            for (double side : {-along, along}) {
                const Vector3 end = PointOnPath(points, TweenController::Frac(float(fraction + side)));
                cache.steps.emplace_back(run, end);
                if (meets(end, when)) return false;
            }
        if (run > 0.2 && InAny(ends, at)) return done(true);
        if (replay) {
            since += kStep;
            if (since <= replay->back().first) {
                fraction = from + CostAt(*replay, since) / pathLength_;
                continue;
            }
            fraction = std::max(fraction, from + replay->back().second / pathLength_);
            replay = nullptr;
        }
        fraction += kStep * perSecond * SegmentControl(points, fraction, at);
        for (int next = RegionOf(fraction); region < next;) {
            ++region;
            // An action not seen taken yet: a racer already out (the first of the group, sent
            // as a scout) shows what it costs; the others wait for that.
            if (actionTime_.find(actions_[region].kind) == actionTime_.end() && scouting) return done(false);
            // This very action as a racer was seen taking it; else one of its kind elsewhere.
            auto seen = instanceTime_.find(region);
            if (seen == instanceTime_.end()) {
                auto kind = actionTime_.find(actions_[region].kind);
                replay = kind == actionTime_.end() || kind->second.empty() ? nullptr : &kind->second;
            } else {
                replay = seen->second.empty() ? nullptr : &seen->second;
            }
            if (replay) {
                from = actions_[region].fraction;
                since = 0;
            }
        }
    }
    return done(true);
}

bool BotSight::SafeToSend(const TweenController& race, int index, double delay) const {
    if (index < 0 || index >= static_cast<int>(race.oppCars.size())) return false;
    const Body body = BodyOf(race.oppCars[index].car.get());
    // The run is foretold first, then looked over moment by moment against only the parts and
    // traps that come anywhere near the whole of it.
    bool reaches = false;
    const std::vector<std::pair<double, Vector3>> run = RunOf(race, index, delay, true, &reaches);
    if (run.empty()) return reaches;
    const ColliderBounds first = RoomAt(run.front().second, body);
    Vector3 lo = first.min(), hi = first.max();
    Vector3 feetLo = run.front().second, feetHi = run.front().second;
    for (const auto& [when, at] : run) {
        const ColliderBounds room = RoomAt(at, body);
        lo = glm::min(lo, room.min()), hi = glm::max(hi, room.max());
        feetLo = glm::min(feetLo, at), feetHi = glm::max(feetHi, at);
    }
    const Vector3 slack{0.01f, 0.01f, 0.01f};  // so that rounding leaves out nothing a moment would meet
    const ColliderBounds all{(lo + hi) * 0.5f, (hi - lo) * 0.5f + slack};
    std::vector<const Part*> parts;
    for (const Part& p : parts_) {
        if (!p.everDeadly) continue;
        const float grow = p.seen.period <= 0 ? kUnknownReach : 0.f;
        const Vector3 reach{grow, grow, grow};
        if (Overlap(all, p.sweptMin - reach, p.sweptMax + reach)) parts.push_back(&p);
    }
    std::vector<const Trap*> traps;
    for (const Trap& t : traps_) {
        if (!t.cycles) continue;  // a stage that never changes says nothing about timing
        const float dx = std::max({feetLo.x - t.position.x, t.position.x - feetHi.x, 0.f});
        const float dz = std::max({feetLo.z - t.position.z, t.position.z - feetHi.z, 0.f});
        if (dx * dx + dz * dz <= kTrapReach * kTrapReach + 0.1f) traps.push_back(&t);
    }
    if (parts.empty() && traps.empty()) return reaches;
    for (const auto& [when, at] : run)
        if (MeetsPart(at, when, body, kWindow, parts) || MeetsRedTrap(at, when, kWindow, traps)) return false;
    return reaches;
}

std::vector<std::pair<double, Vector3>> BotSight::RunOf(const TweenController& race, int index, double delay,
                                                        bool wholeBody, bool* reaches) const {
    std::vector<std::pair<double, Vector3>> run;
    const bool ends = Foretold(race, index, delay, wholeBody, [&](const Vector3& at, double when) {
        run.emplace_back(when, at);
        return false;
    });
    if (reaches) *reaches = ends;
    return run;
}

std::vector<std::pair<double, Vector3>> BotSight::ForetellRun(const TweenController& race, int index, double delay) const {
    return RunOf(race, index, delay, false, nullptr);
}

}  // namespace hr::game
