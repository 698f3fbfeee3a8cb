// What the timed trap scripts share: the wiring to the trap's status, crossing trigger and near-miss
// zones, the one material all of a trap's warning lights show, and the start routine of the traps
// that watch one moving part (every member but TrapPipe_Script, which watches a row of parts).
//
// Start routine (GateTrap::StartTrap):
//   1. record the shut point: the watched part's local coordinate (members that watch one)
//   2. trapShut = false, trapOpen = true
//   3. wait 1 s
//   4. status.perfect = true; every light gets one new material copied from status.redMat
//   5. subscribe nearMissTriggered to every near-miss zone and status.trapCossed to the crossing trigger
//   6. open point = shut point - moving part's moveDistance (members that watch one)
// Until step 4 there is no shared light material, and light changes are left undone.
#pragma once

#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "game/traps/TrapStatus.h"
#include "render/Material.h"

namespace hr {
class MeshRenderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class TrapCrossedScript;
class NearMissScript;
class TrapTweenScript;

/// The one material every warning light of a trap (or of one pipe) shows.
class TrapLights {
public:
    /// Gives every light that exists one new material copied from `from`; later changes go to it.
    void Share(const std::vector<Ref<MeshRenderer>>& lights, const MaterialPtr& from);
    /// Copies every property of `m` into the shared material at once.
    void Set(const MaterialPtr& m);
    /// Moves the shared material's properties `fraction` of the way toward those of `m`.
    void BlendToward(const MaterialPtr& m, float fraction);
    const MaterialPtr& material() const { return shared_; }

private:
    MaterialPtr shared_;
};

/// (v - from) / (to - from): 0 at `from`, 1 at `to`. Equal end points give 1, never a division by 0.
float TravelFraction(float v, float from, float to);

/// Base of every timed trap script.
class TimedTrap : public Behaviour {
public:
    Ref<TrapStatus> statusRef;                         ///< the trap's status
    Ref<TrapCrossedScript> trapCrossedTrigger;         ///< the trap's crossing trigger
    std::vector<Ref<NearMissScript>> nearMissTriggers; ///< the trap's near-miss zones

    /// The first near miss of an uncrossed trap: sets the status's nearMiss and pops the text.
    void nearMissTriggered();
    void OnDestroy() override;

protected:
    /// Step 5 of the start routine.
    void WireHandlers();
    void SetStage(TrapStatus::trapStage stage);
    /// The status's material for a stage (null without a status).
    MaterialPtr StageMaterial(TrapStatus::trapStage stage) const;

private:
    std::vector<std::pair<Ref<NearMissScript>, Event<>::Token>> zoneTokens_;
    Ref<TrapCrossedScript> wiredTrigger_;
    Event<>::Token triggerToken_ = 0;
};

/// Base of the members that watch (at most) one moving part.
class GateTrap : public TimedTrap {
public:
    std::vector<Ref<MeshRenderer>> warningLightMeshes;  ///< all show one shared material
    Ref<TrapTweenScript> movingPart;                    ///< the part watched
    float shutPoint = 0;  ///< the watched coordinate (or scale) at the shut end of the travel
    float openPoint = 0;  ///< ... and at the open end
    bool trapShut = false;
    bool trapOpen = false;

    void Start() override;

protected:
    enum class Axis { none, y, z };
    /// Which local coordinate of the moving part the member watches.
    virtual Axis watchedAxis() const { return Axis::none; }
    /// Step 1 extras (before the wait), and the end of the routine.
    virtual void OnShutPointRecorded() {}
    virtual void OnStarted() {}

    Routine StartTrap();
    /// Steps 4 and 5 of the start routine: perfect, the shared light material, the handlers.
    void Arm();
    /// The watched local coordinate of the moving part (which must be set).
    float Watched() const;
    /// Puts the lights to the stage's material at once.
    void SetLights(TrapStatus::trapStage stage);
    /// Blends the lights toward yellow by 3 x the frame time.
    void BlendLightsTowardYellow();
    /// The per-frame rule shared by the traps whose part slides between a shut and an open end.
    void RunGateCycle(bool reachedOpen, bool leftShut, bool reachedShut, bool leftOpen);

    TrapLights lights_;
};

// ---- registration of the shared fields, in their declared order -----------------------------
template <class T>
void BindTrapHead(TypeBuilder<T>& b) {
    b.template Field<Ref<TrapStatus>>("statusRef", &T::statusRef)
        .template Field<Ref<TrapCrossedScript>>("trapCrossedTrigger", &T::trapCrossedTrigger)
        .template Field<std::vector<Ref<NearMissScript>>>("nearMissTriggers", &T::nearMissTriggers);
}
template <class T>
void BindLights(TypeBuilder<T>& b) {
    b.template Field<std::vector<Ref<MeshRenderer>>>("warningLightMeshes", &T::warningLightMeshes);
}
template <class T>
void BindMovingPart(TypeBuilder<T>& b) {
    b.template Field<Ref<TrapTweenScript>>("movingPart", &T::movingPart);
}
template <class T>
void BindTravel(TypeBuilder<T>& b) {
    b.template Field<float>("shutPoint", &T::shutPoint)
        .template Field<float>("openPoint", &T::openPoint)
        .template Field<bool>("trapShut", &T::trapShut)
        .template Field<bool>("trapOpen", &T::trapOpen);
}
/// Every field of a one-part member in order, and the near-miss handler.
template <class T>
void BindGateTrap(TypeBuilder<T>& b) {
    BindTrapHead(b);
    BindLights(b);
    BindMovingPart(b);
    BindTravel(b);
    b.Method("nearMissTriggered", static_cast<void (T::*)()>(&T::nearMissTriggered));
}

}  // namespace hr::game
