// The frame loop (see Runtime.h for the order of one frame) and the bookkeeping behind behaviours,
// routines, delayed calls, deferred destruction and scene loads.
#include "core/Runtime.h"

#include <algorithm>
#include <cmath>

#include "core/Content.h"
#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Presentation.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "reflect/SceneLoader.h"

namespace hr {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // float clocks summed over many frames drift by this much

// A function-local static exists from its first use, so a hook can be added during static
// initialisation of another file. Runtime::Reset runs these hooks but does not clear them, so one
// registration serves every later reset.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

// One started routine. `top` owns the outermost coroutine frame, while `resumePoint` is the
// innermost suspended one; the two differ when the routine is awaiting another. `suspendFrame` and
// `suspendPass` record when the current wait began, so that ResumeRoutines does not end it too
// early.
struct Runtime::RoutineState {
    uint64_t id = 0;
    RefBase owner;
    const Behaviour* ownerPtr = nullptr;  // identity only, for stopping by owner
    Routine top;
    coro::coroutine_handle<> resumePoint;
    detail::WaitKind kind = detail::WaitKind::None;
    double remaining = 0;
    std::function<bool()> until;
    int suspendFrame = 0;
    uint64_t suspendPass = 0;
    bool executing = false;
    bool stopRequested = false;
    bool dead = false;
};

// A delayed call. `due` is measured on the scaled clock `time_`, and a `rate` of zero or less
// means the call fires once.
struct Runtime::InvokeState {
    RefBase owner;
    const Behaviour* ownerPtr = nullptr;
    std::string method;
    double due = 0;
    double rate = -1;
    bool dead = false;
};

// Holds a reference rather than a plain pointer, because the target may be gone by the time the
// request falls due.
struct Runtime::DestroyRequest {
    RefBase target;
    double due = 0;
};

Runtime::Runtime() {}

Runtime& Runtime::Get() {
    static Runtime* rt = new Runtime();  // lives for the process; Reset clears it
    return *rt;
}

// Ids come from one counter shared by all phases, which is why RemoveHook can search by id without
// being told the phase.
int Runtime::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_[static_cast<int>(phase)].push_back({id, std::move(hook)});
    return id;
}

void Runtime::RemoveHook(int id) {
    for (auto& list : hooks_)
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Hook& h) { return h.id == id; }), list.end());
}

void Runtime::AddResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

void Runtime::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i) list[i].fn();
}

// Destroyed behaviours leave null slots until CompactBehaviours runs, so the size of the list may
// be more than the number alive.
size_t Runtime::behaviourCount() const {
    return std::count_if(behaviours_.begin(), behaviours_.end(), [](Behaviour* b) { return b != nullptr; });
}

// ---- the frame ------------------------------------------------------------------------------------

int detail::NextRunStateIndex() {
    static int next = 0;  // numbers state types, which stay what they are for the whole process
    return next++;
}

void Runtime::Frame(double realDelta) {
    // NaN compares false with everything, so the sign test alone would let it through; the finite
    // test catches it. A rejected scale falls back to the one used in the previous frame.
    if (Time::timeScale < 0 || !std::isfinite(Time::timeScale)) Time::timeScale = lastTimeScale_;
    lastTimeScale_ = Time::timeScale;

    // Written as a negated comparison so that NaN, like a negative delta, becomes 0.
    if (!(realDelta >= 0)) realDelta = 0;
    realtime_ += realDelta;
    // Only `realtime_` takes the full delta. With a maximum of 0.1 and a time scale of 0.5, a
    // stall of 2 seconds adds 2 to `realtime_`, 0.1 to `unscaledTime_` and 0.05 to `time_`.
    double dt = std::min(realDelta, static_cast<double>(Time::maximumDeltaTime));
    double scaled = dt * Time::timeScale;
    time_ += scaled;
    unscaledTime_ += dt;
    ++Time::frameCount;
    Time::unscaledDeltaTime = static_cast<float>(dt);
    Time::unscaledTime = static_cast<float>(unscaledTime_);
    Time::realtimeSinceStartup = static_cast<float>(realtime_);
    Time::deltaTime = static_cast<float>(scaled);
    Time::time = static_cast<float>(time_);

    Input::BeginFrame();
    // Queued loads are carried out here, before any behaviour gets a message this frame. A load
    // queued from Update therefore leaves the caller's scene in place until the next frame.
    ProcessSceneLoads();
    RunHooks(FramePhase::FrameStart);

    // Fixed steps from the accumulator of scaled time.
    accumulator_ += scaled;
    const double fixed = Time::fixedDeltaTime;
    // The epsilon goes in before the cast truncates, so a quotient that rounding left just under 5
    // still gives 5 steps. At least one step is allowed even when the maximum delta is shorter
    // than a fixed step.
    const int maxSteps = std::max(1, static_cast<int>(Time::maximumDeltaTime / Time::fixedDeltaTime + kTimeEpsilon));
    int steps = 0;
    // A step also runs when rounding leaves the accumulator a hair short. With a step of 0.02, an
    // accumulator of 0.0199995 passes and ends at -0.0000005, which the clamp after the loop sets
    // back to 0.
    while (accumulator_ >= fixed - kTimeEpsilon && steps < maxSteps) {
        accumulator_ -= fixed;
        ++steps;
        RunFixedStep();
    }
    // When the step limit was reached, the whole steps still owed are dropped and only the
    // fraction is kept: with a step of 0.02, a remainder of 0.05 becomes 0.01. Otherwise a slow
    // frame would pass its backlog on to the following ones.
    if (steps == maxSteps && accumulator_ >= fixed) accumulator_ = std::fmod(accumulator_, fixed);
    if (accumulator_ < 0) accumulator_ = 0;
    lastFixedSteps_ = steps;
    Time::inFixedTimeStep = false;
    // RunFixedStep put the fixed clock into these two fields. Update, LateUpdate and the timed
    // waits in ResumeRoutines need the frame's own values again.
    Time::deltaTime = static_cast<float>(scaled);
    Time::time = static_cast<float>(time_);

    RunHooks(FramePhase::Input);

    SendToBehaviours(UpdateMessage, [](Behaviour* b) { b->Update(); });
    RunHooks(FramePhase::AfterUpdate);
    ResumeRoutines(detail::WaitKind::NextFrame);
    FireInvokes();

    SendToBehaviours(LateUpdateMessage, [](Behaviour* b) { b->LateUpdate(); });
    ResumeRoutines(detail::WaitKind::EndOfFrame);
    // Destruction comes after the last behaviour messages and routines but before the end-of-frame
    // and render hooks, so an object destroyed without delay during Update is already gone when
    // those hooks run.
    ProcessDestroys();
    RunHooks(FramePhase::EndOfFrame);
    RunHooks(FramePhase::Render);
}

// Starts what waits to start, then sends `message` to every started, enabled behaviour on an active
// object, in the order they joined; ones that join meanwhile hear it from the next pass. Only the
// behaviours whose class handles the message are visited: for the others the call would run the
// empty default. `send` is a lambda calling the message, not a member pointer, so the call stays a
// plain virtual call the compiler can see through.
template <class Send>
void Runtime::SendToBehaviours(Message message, Send send) {
    // Running the pending starts first is what guarantees that a behaviour's Start comes before
    // its first Update, LateUpdate or FixedUpdate.
    RunPendingStarts();
    const std::vector<Behaviour*>& list = listeners_[message];
    // Walked by index because a behaviour waking inside `send` may append to the list and
    // reallocate it. One destroyed inside `send` leaves a null slot, which the check below skips.
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->started_ && b->enabled_ && b->gameObject_->activeInHierarchy_) send(b);
    }
}

// Within a step, Time::time and Time::deltaTime show the fixed clock, so code shared between
// Update and FixedUpdate reads the right values in both. Routines waiting for the step resume
// after the physics hooks and so see their results.
void Runtime::RunFixedStep() {
    fixedTime_ += Time::fixedDeltaTime;
    Time::inFixedTimeStep = true;
    Time::fixedTime = static_cast<float>(fixedTime_);
    Time::time = Time::fixedTime;
    Time::deltaTime = Time::fixedDeltaTime;
    SendToBehaviours(FixedUpdateMessage, [](Behaviour* b) { b->FixedUpdate(); });
    RunHooks(FramePhase::Physics);
    ResumeRoutines(detail::WaitKind::FixedUpdate);
}

// The two flags keep a behaviour from being queued twice or started twice, however often it is
// disabled and enabled.
void Runtime::RequestStart(Behaviour* b) {
    if (b->startPending_ || b->started_) return;
    b->startPending_ = true;
    pendingStarts_.push_back(b);
}

void Runtime::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Behaviour*> batch;
        // Start may enable further behaviours, which append to `pendingStarts_`. Swapping the
        // batch out keeps that from disturbing the inner loop, and the outer loop then starts the
        // newcomers in the same call.
        batch.swap(pendingStarts_);
        for (Behaviour*& b : batch) {
            if (!b) continue;  // destroyed meanwhile
            // Cleared before the activity check: a behaviour that is inactive now is dropped from
            // the queue, and RequestStart must be able to queue it again later.
            b->startPending_ = false;
            if (b->started_ || !b->isActiveAndEnabled()) continue;  // re-requested when enabled again
            // Set before the call, so a behaviour that disables and re-enables itself inside Start
            // is not queued for a second one.
            b->started_ = true;
            b->Start();
        }
    }
}

// Awake runs once per component. A behaviour joins the message lists before its Awake, and the
// flag is set before both, so a nested Wake returns at once.
void Runtime::Wake(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    if (c->isBehaviour_) OnBehaviourAwake(static_cast<Behaviour*>(c));
    c->Awake();
}

void Runtime::Enable(Component* c) {
    if (c->enabledCalled_ || c->destroying_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_ || !c->IsEnabledSelf())
        return;
    // `enabledCalled_` pairs each OnEnable with one OnDisable. It is set before the call so that a
    // component switching itself off inside OnEnable still gets its OnDisable; the start requested
    // afterwards is then skipped by RunPendingStarts.
    c->enabledCalled_ = true;
    c->OnEnable();
    if (c->isBehaviour_) RequestStart(static_cast<Behaviour*>(c));
}

void Runtime::Disable(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->OnDisable();
}

// A `listIndex_` of UINT32_MAX means the behaviour is not in the lists. Bit m of
// `ownFrameMessages_` decides whether it joins list m, so a mask of 5 (binary 101) puts it into
// lists 0 and 2. The stored positions let OnBehaviourDestroyed find its slots without a search.
void Runtime::OnBehaviourAwake(Behaviour* b) {
    if (b->listIndex_ != UINT32_MAX) return;
    b->listIndex_ = static_cast<uint32_t>(behaviours_.size());
    behaviours_.push_back(b);
    for (int m = 0; m < MessageCount; ++m) {
        if (!((b->ownFrameMessages_ >> m) & 1)) continue;  // its class has only the empty default
        b->messageIndex_[m] = static_cast<uint32_t>(listeners_[m].size());
        listeners_[m].push_back(b);
    }
}

// Slots are set to null rather than erased, because SendToBehaviours may be walking the lists and
// the other behaviours' stored indices must stay right. The dirty flag leaves closing the gaps to
// CompactBehaviours.
void Runtime::OnBehaviourDestroyed(Behaviour* b) {
    if (b->listIndex_ != UINT32_MAX && b->listIndex_ < behaviours_.size() && behaviours_[b->listIndex_] == b) {
        behaviours_[b->listIndex_] = nullptr;
        behavioursDirty_ = true;
    }
    b->listIndex_ = UINT32_MAX;
    for (int m = 0; m < MessageCount; ++m) {
        uint32_t& at = b->messageIndex_[m];
        if (at < listeners_[m].size() && listeners_[m][at] == b) {
            listeners_[m][at] = nullptr;
            behavioursDirty_ = true;
        }
        at = UINT32_MAX;
    }
    // The queue holds plain pointers, so a behaviour that dies before its Start has to be taken
    // out here.
    for (Behaviour*& p : pendingStarts_)
        if (p == b) p = nullptr;
    StopRoutinesOf(b);
    CancelInvokesOf(b);
}

// Moves the survivors down in place, keeping their order and rewriting their stored indices: [A,
// null, B] becomes [A, B] and B's index goes from 2 to 1. Entries shift, so this must not run
// while a message pass is walking the lists; Frame reaches it through ProcessDestroys, after
// LateUpdate.
void Runtime::CompactBehaviours() {
    if (!behavioursDirty_) return;
    size_t w = 0;
    for (Behaviour* b : behaviours_) {
        if (!b) continue;
        b->listIndex_ = static_cast<uint32_t>(w);
        behaviours_[w++] = b;
    }
    behaviours_.resize(w);
    for (int m = 0; m < MessageCount; ++m) {
        std::vector<Behaviour*>& list = listeners_[m];
        size_t kept = 0;
        for (Behaviour* b : list) {
            if (!b) continue;
            b->messageIndex_[m] = static_cast<uint32_t>(kept);
            list[kept++] = b;
        }
        list.resize(kept);
    }
    behavioursDirty_ = false;
}

// ---- routines ---------------------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Behaviour* owner, Routine routine) {
    // An empty or already finished routine yields the zero handle. Below, only the object's active
    // state is tested, so a disabled behaviour on an active object can still start routines.
    if (!routine.valid() || routine.done()) return {};
    if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Log("StartRoutine: " + (owner && owner->gameObject() ? owner->gameObject()->name : std::string("?")) +
            " is inactive, so the routine cannot start");
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->owner = RefBase(owner);
    state->ownerPtr = owner;
    // Must be read before the move on the next line empties `routine`. The coroutine is suspended
    // at its very beginning, so the first Resume runs it from the top.
    state->resumePoint = routine.handle();
    state->top = std::move(routine);
    // The routine may start others while it runs, and `routines_` may then reallocate. That moves
    // the unique_ptrs but not the states they point to, so this pointer stays good.
    RoutineState* raw = state.get();
    routines_.push_back(std::move(state));
    RoutineHandle handle{raw->id};
    Resume(*raw);
    return handle;
}

// Runs a routine until it waits again or ends. `current_` tells SuspendCurrent which state to
// write to; saving the previous value lets one routine start another from inside itself. Clearing
// `kind` first makes it possible to tell afterwards whether a new wait was recorded.
void Runtime::Resume(RoutineState& r) {
    RoutineState* previous = current_;
    current_ = &r;
    r.executing = true;
    r.kind = detail::WaitKind::None;
    // The resume point is stored without its promise type. Rebuilding the typed handle gives
    // access to `continuation`, and is valid only if the waiting coroutine is itself a Routine.
    auto h = Routine::Handle::from_address(r.resumePoint.address());
    h.resume();
    // A nested routine that finished hands over to the one awaiting it, and so on up.
    while (!r.stopRequested && h.done() && h.promise().continuation) {
        // If A awaits B and B waits a second, the resume point is B. When B later finishes, this
        // moves on to A and resumes it in the same call; should A then wait, SuspendCurrent makes
        // A the new resume point and the loop ends.
        h = Routine::Handle::from_address(h.promise().continuation.address());
        h.resume();
    }
    r.executing = false;
    current_ = previous;
    // The routine is over if its outermost frame finished, if a stop was requested while it ran,
    // or if it came back without recording a wait, since nothing would then resume it. Assigning
    // an empty Routine destroys the frame.
    if (r.top.done() || r.stopRequested || r.kind == detail::WaitKind::None) {
        r.top = Routine();
        r.dead = true;
    }
}

void Runtime::SuspendCurrent(coro::coroutine_handle<> where, detail::WaitKind kind, double amount,
                             std::function<bool()> until) {
    if (!current_) {
        Log("A routine waited without being started through StartRoutine; it will never resume");
        return;
    }
    current_->resumePoint = where;
    current_->kind = kind;
    current_->remaining = amount;
    current_->until = std::move(until);
    current_->suspendFrame = Time::frameCount;
    current_->suspendPass = resumePass_;
}

// Called for fixed steps, for the update phase (as NextFrame, which also serves the timed and
// conditional waits) and for the end of the frame. The count is taken up front, so routines
// started during the pass are not visited until a later one.
void Runtime::ResumeRoutines(detail::WaitKind phase) {
    const uint64_t pass = ++resumePass_;
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        RoutineState& r = *routines_[i];
        if (r.dead || r.executing) continue;
        bool due = false;
        if (phase == detail::WaitKind::FixedUpdate || phase == detail::WaitKind::EndOfFrame) {
            // A wait recorded during this very pass has `suspendPass` equal to `pass` and holds
            // until a later one. Without this, a wait for the end of the frame made at the end of
            // the frame could count as already met. One made during Update has a lower number and
            // is due the same frame.
            due = r.kind == phase && r.suspendPass < pass;
        } else if (r.suspendFrame < Time::frameCount) {
            // Only waits begun in an earlier frame get here, so the frame in which a wait started
            // does not count towards it. A wait of 0.5 seconds with deltas of 0.2 goes to 0.3, 0.1
            // and -0.1, and resumes in the third frame after it began.
            switch (r.kind) {
                case detail::WaitKind::NextFrame: due = true; break;
                case detail::WaitKind::Seconds:
                    r.remaining -= Time::deltaTime;
                    due = r.remaining <= kTimeEpsilon;
                    break;
                case detail::WaitKind::Realtime:
                    r.remaining -= Time::unscaledDeltaTime;
                    due = r.remaining <= kTimeEpsilon;
                    break;
                case detail::WaitKind::Until: due = !r.until || r.until(); break;
                default: break;
            }
        }
        if (due) Resume(*routines_[i]);
    }
    // Dead states are erased only after the loop, so its indices stay valid. One that is still
    // executing is kept because a Resume further up the call stack is using it.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineState>& r) { return r->dead && !r->executing; }),
                    routines_.end());
}

void Runtime::StopRoutinesOf(const Behaviour* b) {
    for (auto& r : routines_) {
        if (r->ownerPtr != b || r->dead) continue;
        // A coroutine's frame must not be destroyed while it is running, as happens when a routine
        // destroys its own owner. The request is noted instead, and Resume drops the frame once
        // control returns to it.
        if (r->executing) {
            r->stopRequested = true;
        } else {
            r->top = Routine();
            r->dead = true;
        }
    }
}

void Runtime::StopRoutine(const Behaviour* owner, RoutineHandle handle) {
    for (auto& r : routines_) {
        if (r->id != handle.id || r->ownerPtr != owner || r->dead) continue;
        if (r->executing) {
            r->stopRequested = true;
        } else {
            r->top = Routine();
            r->dead = true;
        }
    }
}

// ---- delayed calls ------------------------------------------------------------------------------

void Runtime::AddInvoke(Behaviour* owner, const std::string& method, double delay, double rate) {
    auto inv = std::make_unique<InvokeState>();
    inv->owner = RefBase(owner);
    inv->ownerPtr = owner;
    inv->method = method;
    // Counted on the scaled clock, so the call does not come nearer while the time scale is 0. A
    // negative delay counts as none.
    inv->due = time_ + std::max(0.0, delay);
    inv->rate = rate;
    invokes_.push_back(std::move(inv));
}

// A null `method` matches all the owner's calls. Entries are only marked, because a call fired by
// FireInvokes may cancel others while the list is being walked; FireInvokes erases them at its
// end.
void Runtime::CancelInvoke(const Behaviour* owner, const std::string* method) {
    for (auto& inv : invokes_)
        if (inv->ownerPtr == owner && (!method || inv->method == *method)) inv->dead = true;
}

void Runtime::CancelInvokesOf(const Behaviour* b) { CancelInvoke(b, nullptr); }

bool Runtime::IsInvoking(const Behaviour* owner, const std::string* method) const {
    for (auto& inv : invokes_)
        if (!inv->dead && inv->ownerPtr == owner && (!method || inv->method == *method)) return true;
    return false;
}

void Runtime::FireInvokes() {
    for (size_t i = 0; i < invokes_.size(); ++i) {
        InvokeState& inv = *invokes_[i];
        if (inv.dead || time_ + kTimeEpsilon < inv.due) continue;
        auto* owner = static_cast<Behaviour*>(inv.owner.Resolve());
        if (!owner) {
            inv.dead = true;
            continue;
        }
        // The next time is counted from the previous due time, not from now, so a repeating call
        // does not drift. With a rate of 0.1, one due at 1.0 and fired at 1.25 is next due at 1.1
        // and fires again next frame, once per frame until it catches up. A single call is marked
        // dead before it runs, so IsInvoking no longer reports it from inside.
        if (inv.rate > 0)
            inv.due += inv.rate;
        else
            inv.dead = true;
        std::string method = inv.method;  // the call may add invokes and move this one
        // A delayed call to a method that is not there does nothing but say so, as the game expects.
        if (Status called = CallMethod(owner, method, MethodArg::None()); !called) Log("Invoke: " + called.ToString());
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [](const std::unique_ptr<InvokeState>& v) { return v->dead; }),
                   invokes_.end());
}

// ---- destruction --------------------------------------------------------------------------------

void Runtime::QueueDestroy(Object* target, float delay) {
    if (auto* go = dynamic_cast<GameObject*>(target)) go->destroyQueued_ = true;
    destroys_.push_back({RefBase(target), time_ + std::max(0.0f, delay)});
}

void Runtime::ProcessDestroys() {
    // OnDestroy may queue further destructions. Each round takes the due requests out of the list
    // before destroying anything, and the next round picks up the new ones. After 16 rounds the
    // rest wait for the next frame, so a chain that keeps queuing cannot hang this one.
    for (int round = 0; round < 16; ++round) {
        std::vector<RefBase> due;
        auto keep = std::remove_if(destroys_.begin(), destroys_.end(), [&](const DestroyRequest& d) {
            if (time_ + kTimeEpsilon < d.due) return false;
            due.push_back(d.target);
            return true;
        });
        destroys_.erase(keep, destroys_.end());
        if (due.empty()) break;
        for (RefBase& t : due)
            if (Object* o = t.Resolve()) DestroyNow(o);
    }
    CompactBehaviours();
}

void Runtime::DestroyNow(Object* target) {
    if (auto* c = dynamic_cast<Component*>(target)) {
        // A transform cannot be removed on its own; it goes with its object. The flag, set before
        // any callback, turns a second request for the same component made from OnDisable or
        // OnDestroy into a no-op.
        if (c->destroying_ || c == c->transform()) return;
        c->destroying_ = true;
        Disable(c);
        if (c->awoken_) c->OnDestroy();
        if (c->isBehaviour_) OnBehaviourDestroyed(static_cast<Behaviour*>(c));
        auto& list = c->gameObject_->components_;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
        delete c;
        return;
    }
    auto* go = dynamic_cast<GameObject*>(target);
    if (!go) return;
    std::vector<GameObject*> tree;
    WalkTree(go, [&](GameObject* o, int) {
        tree.push_back(o);
        return WalkStep::Into;
    });
    RefBase rootRef(go);
    // The whole tree is disabled first, then told of its destruction, then unregistered, and only
    // then deleted, so an OnDestroy can still reach the other components of the tree. The lists
    // are copied because the callbacks may change them.
    for (GameObject* o : tree)
        for (Component* c : std::vector<Component*>(o->components_)) {
            c->destroying_ = true;
            Disable(c);
        }
    for (GameObject* o : tree)
        for (Component* c : std::vector<Component*>(o->components_))
            if (c->awoken_) c->OnDestroy();
    for (GameObject* o : tree) {
        o->activeInHierarchy_ = false;
        for (Component* c : o->components_)
            if (c->isBehaviour_) OnBehaviourDestroyed(static_cast<Behaviour*>(c));
    }
    // The callbacks above may already have destroyed the root, in which case nothing is left to
    // detach or delete.
    if (!rootRef.Resolve()) return;
    go->transform()->DetachFromParentList();
    go->transform()->parent_ = nullptr;
    go->scene_ = nullptr;
    delete go;
}

// ---- scenes ---------------------------------------------------------------------------------------

Scene* Runtime::NewScene(const std::string& name, const std::string& path, int buildIndex) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->path = path;
    s->buildIndex = buildIndex;
    s->handle = nextSceneHandle_++;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    return raw;
}

std::vector<Scene*> Runtime::liveScenes() {
    std::vector<Scene*> out;
    out.reserve(scenes_.size() + 1);
    for (auto& s : scenes_) out.push_back(s.get());
    out.push_back(keepAliveScene());
    return out;
}

Scene* Runtime::activeScene() {
    if (!active_) {
        active_ = scenes_.empty() ? NewScene("Untitled", "", -1) : scenes_.front().get();
        active_->isLoaded = true;
    }
    return active_;
}

// Kept outside `scenes_`, which is why a Single load, which ends the scenes in that list, leaves
// these objects alive.
Scene* Runtime::keepAliveScene() {
    if (!keepAlive_) {
        keepAlive_ = std::make_unique<Scene>();
        keepAlive_->name = "DontDestroyOnLoad";
        keepAlive_->handle = -1;
        keepAlive_->isLoaded = true;
    }
    return keepAlive_.get();
}

Scene* Runtime::templateScene() {
    if (!templates_) {
        templates_ = std::make_unique<Scene>();
        templates_->name = "Templates";
        templates_->handle = -2;
    }
    return templates_.get();
}

void Runtime::Activate(GameObject* root) {
    root->dormant_ = false;
    GameObject* p = root->parentObject();
    root->activeInHierarchy_ = false;
    root->RefreshActive(p ? p->activeInHierarchy() : true);
}

void Runtime::QueueSceneLoad(SceneRequest request) { sceneRequests_.push_back(std::move(request)); }

bool Runtime::IsSceneLoadQueued(const std::string& name) const {
    // A request made by index is turned into its scene name first, so a load queued either way is
    // found by name.
    for (const SceneRequest& r : sceneRequests_)
        if ((r.buildIndex >= 0 ? Content::SceneNameAt(r.buildIndex) : r.name) == name) return true;
    return false;
}

void Runtime::ProcessSceneLoads() {
    if (sceneRequests_.empty()) return;
    // Requests are sorted into two lists before any loading starts, because waking a scene may
    // queue another load; that one lands in `sceneRequests_` and waits for the next frame. Async
    // requests arrive with one frame to wait: the first pass sets their progress to 0.5 and the
    // next one loads them.
    std::vector<SceneRequest> now;
    std::vector<SceneRequest> later;
    for (auto& r : sceneRequests_) {
        if (r.framesToWait > 0) {
            --r.framesToWait;
            if (r.op) r.op->progress = 0.5f;
            later.push_back(std::move(r));
        } else {
            now.push_back(std::move(r));
        }
    }
    sceneRequests_ = std::move(later);
    for (auto& r : now) {
        // A scene that is missing or bad loads nothing; the game goes on with the scenes it has.
        Status loaded = LoadSceneFile(r);
        if (!loaded) Log(loaded.ToString());
        if (r.op) {
            // A failed load is reported as done too, so that code waiting on the operation does
            // not wait forever; `failed` and `error` tell the outcomes apart.
            r.op->isDone = true;
            r.op->progress = 1;
            r.op->failed = !loaded.ok();
            r.op->error = loaded.ToString();
        }
    }
}

Status Runtime::LoadSceneFile(const SceneRequest& req) {
    std::string name = req.name;
    if (req.buildIndex >= 0) {
        name = Content::SceneNameAt(req.buildIndex);
        if (name.empty()) return Status::At("", "LoadScene: no scene at build index " + std::to_string(req.buildIndex));
    }
    std::string path = Content::ScenePath(name);
    if (path.empty()) return Status::At("", "LoadScene: scene '" + name + "' is not in the build list");
    return LoadSceneNow(path, req.mode);
}

Status Runtime::LoadSceneNow(const std::string& nameOrPath, LoadSceneMode mode) {
    std::string path = nameOrPath;
    // Anything with a slash or ".json" in it is taken as a path; other strings are looked up as
    // scene names.
    if (path.find('/') == std::string::npos && path.find(".json") == std::string::npos) {
        path = Content::ScenePath(nameOrPath);
        if (path.empty()) return Status::At("", "LoadScene: scene '" + nameOrPath + "' is not in the build list");
    }
    Result<SceneDocument> doc = SceneLoader::Load(path);
    if (!doc) return doc.status();
    return LoadSceneDocument(*doc, mode);
}

Status Runtime::LoadSceneDocument(const SceneDocument& doc, LoadSceneMode mode) {
    // The new scene is built dormant first, so a bad one leaves the running scenes as they are.
    Scene* scene = NewScene(doc.name, doc.file, Content::BuildIndexOf(doc.name));
    std::vector<GameObject*> roots;
    if (Status built = SceneLoader::Build(doc, scene, roots); !built) {
        for (GameObject* r : roots) DestroyNow(r);
        std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
        return built;
    }
    if (mode == LoadSceneMode::Single) {
        // The old scenes end before the new one wakes.
        std::vector<std::unique_ptr<Scene>> old;
        for (auto& s : scenes_)
            if (s.get() != scene) old.push_back(std::move(s));
        std::erase_if(scenes_, [](const std::unique_ptr<Scene>& s) { return !s; });
        // The old scenes have left `scenes_` by now, so an OnDestroy below that asks for the
        // active scene gets the new one, the first left in the list.
        active_ = nullptr;
        for (auto& s : old) {
            for (GameObject* r : std::vector<GameObject*>(s->roots)) DestroyNow(r);
            s->isLoaded = false;
        }
        CompactBehaviours();
    }
    if (mode == LoadSceneMode::Single || !active_) active_ = scene;
    scene->isLoaded = true;
    // The scene is already active and marked loaded when its objects wake. The sceneLoaded event
    // follows their activation, while their Start calls still wait in `pendingStarts_`.
    for (GameObject* r : roots) Activate(r);
    sceneLoaded_.Invoke(scene, mode);
    return {};
}

// ---- reset and quit -------------------------------------------------------------------------------

void Runtime::Reset() {
    // Objects are destroyed first, while the scenes and bookkeeping their callbacks may use still
    // exist. Frame hooks in `hooks_` are left registered.
    std::vector<Scene*> all = liveScenes();
    all.push_back(templateScene());
    for (Scene* s : all)
        for (GameObject* r : std::vector<GameObject*>(s->roots)) DestroyNow(r);
    scenes_.clear();
    keepAlive_.reset();
    templates_.reset();
    active_ = nullptr;
    CompactBehaviours();
    routines_.clear();
    invokes_.clear();
    destroys_.clear();
    pendingStarts_.clear();
    sceneRequests_.clear();
    sceneLoaded_.Clear();
    accumulator_ = time_ = unscaledTime_ = realtime_ = fixedTime_ = 0;
    lastFixedSteps_ = 0;
    lastTimeScale_ = 1;
    resumePass_ = 0;
    nextRoutineId_ = 1;
    nextSceneHandle_ = 1;
    current_ = nullptr;
    // Every object is gone, so no component is in a state's lists any more.
    for (auto it = stateOrder_.rbegin(); it != stateOrder_.rend(); ++it) states_[static_cast<size_t>(*it)].reset();
    stateOrder_.clear();
    Time::Reset();
    Input::Reset();
    Screen::SetSize(720, 1280);
    for (auto& h : resetHooks()) h();
}

// Reaches every behaviour that has woken and not been destroyed, including disabled ones and those
// on inactive objects.
void Runtime::Quit() {
    for (size_t i = 0; i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]) b->OnApplicationQuit();
}

// ---- the scene manager's face -------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Only queues the load; the scene changes when the next Frame processes requests. The index of
    // -1 marks a request by name.
    Runtime::Get().QueueSceneLoad({name, -1, mode, nullptr, 0});
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    Runtime::Get().QueueSceneLoad({"", buildIndex, mode, nullptr, 0});
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // The request shares the operation with the caller, and its last value makes it wait one extra
    // frame, so the caller can observe it in progress.
    Runtime::Get().QueueSceneLoad({name, -1, mode, op, 1});
    return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    Runtime::Get().QueueSceneLoad({"", buildIndex, mode, op, 1});
    return op;
}
Scene* SceneManager::GetActiveScene() { return Runtime::Get().activeScene(); }
void SceneManager::SetActiveScene(Scene* scene) {
    if (scene) Runtime::Get().SetActiveScene(scene);
}
int SceneManager::sceneCount() { return static_cast<int>(Runtime::Get().scenes().size()); }
Scene* SceneManager::GetSceneAt(int index) {
    auto& s = Runtime::Get().scenes();
    return index >= 0 && index < static_cast<int>(s.size()) ? s[index].get() : nullptr;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : Runtime::Get().scenes())
        if (s->name == name) return s.get();
    return nullptr;
}
int SceneManager::sceneCountInBuildSettings() { return Content::SceneCount(); }
std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) { return Content::SceneNameAt(buildIndex); }
bool SceneManager::IsLoadQueued(const std::string& name) { return Runtime::Get().IsSceneLoadQueued(name); }
int SceneManager::GetBuildIndexByName(const std::string& name) { return Content::BuildIndexOf(name); }
Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Runtime::Get().sceneLoaded(); }

}  // namespace hr
