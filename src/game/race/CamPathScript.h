// The race camera, on the camera rig whose child is the main camera. During the race the rig rides
// its own camera path at the path fraction of the group's last racer and chases a target on that
// racer; on the start screen the main camera drifts slowly around the group; while a crash waits
// for its screen the rig watches the player racer (or holds still); a tutorial hint takes the main
// camera out of the rig for a view of its own. It also shakes, plays a short burst effect and eases
// the field of view.
//
// What each flag controls, frame by frame:
//   shakeDuration > 0   Update jitters camTransform round originalPos (and puts it back there at the end)
//   start screen up     Update drifts the main camera between lookPoints once startWait passes 4 s
//   isCrashed           LateUpdate runs the crash view and nothing else
//   normalFollow        LateUpdate places the rig behind targetPos and turns it to the target
//   helpEnabled         LateUpdate brings the main camera (outside the rig) behind the target
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Camera;
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CarPositionStatus;

class CamPathScript : public Behaviour {
public:
    // ---- fields, in the order the level designer sees them ----
    Ref<GameObject> perfectBlast;                ///< burst effect shown for 1 s by perfectDriftBlast
    Ref<GameObject> increaseFlyingPowerEffect;   ///< shown by the powers when a flying charge is won
    Ref<GameObject> increaseBlastPowerEffect;    ///< shown by the powers when a blast charge is won
    std::vector<Ref<Transform>> camWaypoints;    ///< the camera's own path
    Ref<Transform> mainCamTransform;             ///< the main camera, a child of the rig
    Ref<Transform> target;                       ///< what the chase looks at: the last racer's follow target
    float distance = 5;                          ///< chase distance behind the path point
    float height = 5;                            ///< chase height above the path point
    float rotationDamping = 1;
    float heightDamping = 6;
    float wantedRotationAngle = 0;               ///< smoothed yaw of the chase, degrees
    Vector3 targetPos{0, 0, 0};                  ///< point on the camera path at pathPercentage
    bool helpEnabled = false;                    ///< the tutorial view is on
    std::vector<Vector3> lookPoints;             ///< rig-local places of the start-screen drift (5)
    Vector3 toPoint{0, 0, 0};                    ///< the drift's present destination
    int currentToPoint = 0;                      ///< index of toPoint in lookPoints
    Ref<GameObject> finishPoint;                 ///< the object tagged "FinishCam"
    bool normalFollow = true;                    ///< the chase runs
    Ref<Transform> crashTarget;                  ///< the player racer's moving character, if there is one
    float ogHeight = 0;                          ///< height as the scene set it
    float ogDistance = 0;                        ///< distance as the scene set it
    Ref<Camera> cam;                             ///< the main camera's camera
    float vehicleFollowSpeed = 1;                ///< path fraction per 60 frames x 10000 after a ship finish (scaled down on wake)
    Ref<Transform> camTransform;                 ///< what the shake moves; the main camera when empty
    float shakeDuration = 0;                     ///< seconds of shake left (at decreaseFactor 1)
    float shakeAmount = 0.7f;                    ///< shake radius
    float decreaseFactor = 1;                    ///< shake decay per second
    Vector3 originalPos{0, 0, 0};                ///< camTransform's local position when enabled
    float pathPercentage = 0;                    ///< the rig's fraction along camWaypoints
    float accelFOV = 100;                        ///< field of view at the peak of playerMoveCamEffect
    float initFOV = 0;                           ///< the main camera's field of view at start
    float startWait = 0;                         ///< seconds on the start screen, up to 4.1
    static inline Ref<CamPathScript> instance;

    /// The chase height, as a property.
    float Height() const { return height; }
    void Height(float value) { height = value; }

    // ---- views ----
    /// End of the count-down: the chase from the rig's own view, height and distance eased back.
    void resetToNormalCam();
    /// Takes the main camera out of the rig for the tutorial view.
    void showHelpCam();
    /// Puts the main camera back into the rig and eases it home.
    void stopHelpCam();
    /// Swings the rig in behind the target for a count-down.
    void countDownCam();
    /// A short slide of the main camera at the finish, then a slow turn back level.
    void showFinishCam();
    /// Sets the time scale back to 1 one frame later.
    void delayFinishLook();

    // ---- effects ----
    /// Shows perfectBlast for 1 s.
    void perfectDriftBlast();
    /// Widens the field of view to accelFOV and brings it back to 75.
    void playerMoveCamEffect();
    /// Eases the field of view back to initFOV.
    void resetFOV();
    void setFOV(float value);

    // ---- receivers of tweens and bindings ----
    /// Picks the next drift destination, never the present one (only while the start screen is up).
    void changeToPoint();
    /// Turns the main camera to the target, then sets height.
    void setHeight(float value);
    void setDistance(float value);
    void resetCamParent();
    void turnOff_DriftMapCam();
    void playerLanded();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<CamPathScript>& b);

    /// The start screen is up: the game-flow controller exists and has not taken the start press.
    static bool StartScreenShowing();
    /// Every racer of the group has boarded a vehicle finish, which carries them off.
    static bool GroupAboardShip();

private:
    void Shake();
    void PreRaceDrift();
    void FollowFraction();
    void CrashView();
    void Chase();
    void HelpView();
    Routine WatchPlayerRacer();
    Routine ShowPerfectBlast();
    Routine endCamAnim();
    Routine TimeScaleBackNextFrame();
    GameObject* MainCamera() const;
    GameObject* TargetParent() const;

    std::vector<Vector3> pathPoints_;         // this frame's positions of camWaypoints
    bool shaking_ = false;                    // a shake ran last frame
    bool holdingStill_ = false;               // a crash without a player racer holds the rig here:
    Vector3 heldPosition_{0, 0, 0};
    Quaternion heldRotation_{1, 0, 0, 0};
    Ref<CarPositionStatus> landingSource_;    // whose landing event we listen to
    Event<>::Token landingToken_ = 0;
};

}  // namespace hr::game
