// The frame loop and the world it runs: every live object, the behaviour list, pending starts,
// routines, delayed calls, deferred destruction and scene loads. One frame:
//   1. clocks: real delta clamped to maximumDeltaTime, scaled by timeScale; queued scene loads
//   2. fixed steps from an accumulator of scaled time: FixedUpdate, physics, contacts, fixed routines
//   3. input: pointer and key events
//   4. Update; tweens; routines waiting a frame, seconds or a condition; delayed calls
//   5. LateUpdate; end-of-frame routines; deferred destruction; end-of-frame hooks; rendering
// Pending Starts run at the start of phases 2, 4 and 5.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Routine.h"
#include "core/Scene.h"
#include "core/Status.h"

namespace hr {

class Behaviour;
class Component;
class GameObject;
struct SceneDocument;

/// Where modules (physics, tweens, input, rendering, saved settings) plug into the frame.
enum class FramePhase {
    FrameStart,  ///< after the clocks and scene loads, before the fixed steps
    Physics,     ///< inside each fixed step, after FixedUpdate
    Input,       ///< phase 3
    AfterUpdate, ///< after Update, before routines (the tweening facility)
    EndOfFrame,  ///< after deferred destruction (saved settings are written here)
    Render,      ///< last
    Count
};

namespace detail {
int NextRunStateIndex();
/// A small number per state type, so a state is found without a lookup by name.
template <class T>
int RunStateIndex() {
    static const int index = NextRunStateIndex();
    return index;
}
}  // namespace detail

class Runtime {
public:
    static Runtime& Get();

    /// Per-run state of a module (its lists of enabled components, caches, counters), made on first
    /// use. Reset drops every state once every object is gone, newest first, so each run starts as
    /// the first one did; a state's destructor must not reach other states.
    template <class T>
    T& State();

    /// Runs one frame with `realDelta` seconds of wall time since the last one.
    void Frame(double realDelta);
    /// Destroys every object and scene and resets clocks, statics and queues: a clean process state.
    void Reset();
    /// Sends OnApplicationQuit to every live behaviour.
    void Quit();

    /// Adds a hook to a phase; hooks of one phase run in order of registration. Returns an id.
    int AddHook(FramePhase phase, std::function<void()> hook);
    void RemoveHook(int id);
    /// Registers a function run by Reset (statics of modules and of the game).
    static void AddResetHook(std::function<void()> hook);

    /// Number of fixed steps the last frame ran.
    int lastFixedSteps() const { return lastFixedSteps_; }
    /// Number of live behaviours in the frame list.
    size_t behaviourCount() const;

    // ---- used by the object model ----
    // The lifecycle of one component, in one place: Wake runs Awake once (a behaviour joins the
    // frame's list first); Enable runs OnEnable when the component is switched on, on an active
    // object, awake and not being destroyed, and asks for its Start; Disable runs OnDisable when
    // OnEnable ran last.
    void Wake(Component* c);
    void Enable(Component* c);
    void Disable(Component* c);
    void OnBehaviourAwake(Behaviour* b);
    void OnBehaviourDestroyed(Behaviour* b);
    void RequestStart(Behaviour* b);
    void StopRoutinesOf(const Behaviour* b);
    void CancelInvokesOf(const Behaviour* b);
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(const Behaviour* owner, RoutineHandle handle);
    void AddInvoke(Behaviour* owner, const std::string& method, double delay, double rate);
    void CancelInvoke(const Behaviour* owner, const std::string* method);
    bool IsInvoking(const Behaviour* owner, const std::string* method) const;
    void QueueDestroy(Object* target, float delay);
    /// Destroys an object tree or a component now (OnDisable, OnDestroy, then free).
    void DestroyNow(Object* target);
    void SuspendCurrent(coro::coroutine_handle<> where, detail::WaitKind kind, double amount,
                        std::function<bool()> until);

    // ---- scenes ----
    struct SceneRequest {
        std::string name;
        int buildIndex = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;  // set for background loads
        int framesToWait = 0;
    };
    void QueueSceneLoad(SceneRequest request);
    bool IsSceneLoadQueued(const std::string& name) const;
    Scene* activeScene();
    Scene* keepAliveScene();
    Scene* templateScene();
    Scene* NewScene(const std::string& name, const std::string& path, int buildIndex);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    /// The scenes whose objects are live: the loaded ones in load order, then the keep-alive one.
    std::vector<Scene*> liveScenes();
    void SetActiveScene(Scene* s) { active_ = s; }
    /// Wakes a tree built dormant (scene load, Instantiate): Awake and OnEnable in tree order.
    void Activate(GameObject* root);
    Event<Scene*, LoadSceneMode>& sceneLoaded() { return sceneLoaded_; }
    /// Loads a scene now, outside the frame (the scene runner's first scene): a build-list name or a
    /// scene file's path. A bad scene leaves nothing of itself behind.
    Status LoadSceneNow(const std::string& nameOrPath, LoadSceneMode mode);
    /// Loads an already parsed scene now (tools, fuzzing).
    Status LoadSceneDocument(const SceneDocument& doc, LoadSceneMode mode);

private:
    Runtime();
    struct RoutineState;
    struct InvokeState;
    struct DestroyRequest;
    struct Hook {
        int id;
        std::function<void()> fn;
    };

    void RunHooks(FramePhase phase);
    void RunPendingStarts();
    /// The frame messages, each with its list of the behaviours whose class has its own handler.
    enum Message { FixedUpdateMessage, UpdateMessage, LateUpdateMessage, MessageCount };
    template <class Send>
    void SendToBehaviours(Message message, Send send);  // defined and used in Runtime.cpp only
    void ProcessSceneLoads();
    void RunFixedStep();
    void ResumeRoutines(detail::WaitKind kind);
    void Resume(RoutineState& r);
    void FireInvokes();
    void ProcessDestroys();
    void CompactBehaviours();
    Status LoadSceneFile(const SceneRequest& req);

    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> listeners_[MessageCount];  // subsets of behaviours_, in its order
    std::vector<Behaviour*> pendingStarts_;
    bool behavioursDirty_ = false;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    RoutineState* current_ = nullptr;
    std::vector<std::unique_ptr<InvokeState>> invokes_;
    std::vector<DestroyRequest> destroys_;

    std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
    int nextHookId_ = 1;

    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes in load order
    std::unique_ptr<Scene> keepAlive_;
    std::unique_ptr<Scene> templates_;
    Scene* active_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<SceneRequest> sceneRequests_;
    Event<Scene*, LoadSceneMode> sceneLoaded_;

    double accumulator_ = 0;
    double time_ = 0, unscaledTime_ = 0, realtime_ = 0, fixedTime_ = 0;
    int lastFixedSteps_ = 0;
    float lastTimeScale_ = 1;  // the scale a negative one set by mistake falls back to
    uint64_t resumePass_ = 0;  // counts resume passes; waits for the fixed step or frame end use it

    std::vector<std::shared_ptr<void>> states_;  // by RunStateIndex
    std::vector<int> stateOrder_;                 // indexes in the order the states were made
};

template <class T>
T& Runtime::State() {
    const size_t i = static_cast<size_t>(detail::RunStateIndex<T>());
    if (i >= states_.size()) states_.resize(i + 1);
    if (!states_[i]) {
        states_[i] = std::make_shared<T>();
        stateOrder_.push_back(static_cast<int>(i));
    }
    return *static_cast<T*>(states_[i].get());
}

}  // namespace hr
