// The race controller: owns the group of racers, places them in formation on their paths at start,
// moves every released racer along its path curve each physics step, turns the hold on the touch
// pedal into releases, regroups the group at stop points and ends the level at the finish.
//
// A racer's movement is one number, its fraction along its path (`pathPercentage`); its position
// and heading follow from that number and the path curve through the waypoints' current positions.
//
// Per racer:  standing (carPos.allowMove clear) -> running (released, or restarted after a stop)
//             -> standing (stop point; crash) -> ... -> finished (carPos.trackFinished, for good).
// Per stop point the group goes: all waiting (currentOpp 0, allowMoveFlag 0) -> racer 0 released
// -> ... -> racer G-1 released (further holds do nothing) -> arrivals counted up to G -> regroup:
// the formation is stepped forward beyond the stop point and every detector is re-armed.
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"
#include "render/RenderTypes.h"

namespace hr {
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class CarPositionStatus;
class CharStateScript;
class GunManManager;
class TouchpadController;

class TweenController : public Behaviour {
public:
    /// One racer: its object, its place along its path and the components it carries.
    struct TweenCar {
        Ref<GameObject> car;               ///< the racer's object (its root)
        float carSpeed = 7;                ///< speed factor of the path step; 7 for every racer of the group
        float actualSpeed = 0;             ///< carSpeed saved while an action scales it
        float initialPathPercentage = 0;   ///< start place, in percent of the whole path
        float pathPercentage = 0;          ///< fraction along the path; the curve takes its fractional part
        float speedControlFactor = 0;      ///< referenceDistance / length of the current waypoint segment
        int fromWayPointIndex = 0;
        int toWayPointIndex = 0;
        float referenceDistance = 5;       ///< segment length at which speedControlFactor is 1
        float carStartLerp = 0;            ///< 1 while the racer may move, 0 while it stands
        Ref<CharStateScript> charState;
        int turnDirection = 0;             ///< -1, 0 or 1: which way the path turns ahead
        float dirTurnAmount = 0;           ///< signed amount of that turn
        Vector3 startPoint{0, 0, 0};       ///< where the racer was placed at start
        Ref<CarPositionStatus> carPos;
        Ref<Transform> lookTargetTransform;///< the marker on the path a little ahead of the racer
        bool finishReached = false;        ///< the finish stance has been played

        static void Bind(TypeBuilder<TweenCar>& b);
    };

    /// A racer of the group: a TweenCar with an optional path of its own.
    struct OppCar : TweenCar {
        std::vector<Ref<Transform>> customWayPoints;  ///< empty: the controller's waypoints
        Color pathColor = Color::White();             ///< colour the editor draws the custom path in
        std::vector<Ref<Transform>> finalPath;        ///< the path followed, chosen at start

        static void Bind(TypeBuilder<OppCar>& b);
    };

    // ---- fields, in the order the level designer sees them ----
    int totalNumberOfPlayers = 4;          ///< the group's size as the traps and powers count it
    static inline Event<> OnAllOppCrossed; ///< the whole group has crossed a trap
    static inline Ref<TweenController> instance;
    Ref<GameObject> lookAtCube;            ///< template of the look-target marker
    Ref<TouchpadController> touchpad;      ///< the level's touch pedal
    std::vector<Ref<Transform>> waypoints; ///< default path of every racer
    Ref<GameObject> TrapToBlast;           ///< the deadly object the blast sensor met last
    TweenCar playerCar;                    ///< optional single racer, set up when its car is given
    std::vector<OppCar> oppCars;           ///< the group, 4 to 6 racers; their objects are created at start
    float finishPercentage = 0.75f;        ///< path fraction shown as the finish (0.8 from start)
    float lookAhead = 3;                   ///< look-ahead distance in 0.0025 of the path fraction
    bool race = false;                     ///< racers move only while set
    bool driftHelpEnabled = true;
    bool flipHelpEnabled = true;
    bool isLevelComplete = false;          ///< the finish has begun
    bool moveToStartPoint = true;          ///< snap the racers to their start points at start
    float opponentAllowTime = 0.15f;       ///< seconds of the release clock between releases
    int countGunMan = 0;                   ///< finishers of a shooting finish
    float touchTimer = 0;                  ///< the release clock, seconds
    float startDriveTime = 0.1f;           ///< seconds of the player racer's start tween
    bool startEffectCalled = false;
    float originalPlayerSpeed = 0;         ///< the player racer's carSpeed at start
    int boostPower = 3;                    ///< speed the boost adds per call
    int currentOpp = 0;                    ///< racer released last, or released next after a regroup
    int opponentReached = 0;               ///< arrivals at the current stop point
    int PrevOpponentReached = 0;
    int allowMoveFlag = 0;                 ///< 1: racer currentOpp is out; the next release advances first
    static inline bool isCrashed = false;  ///< a racer crashed; the pedal is blocked until the continue
    int fevermodeFlag = 0;                 ///< blast-power run: 0 off, 2 running, -1 winding down
    bool isShip = false;
    bool hideShipObj = false;
    float firstOppPercentage = 0;          ///< path fraction of the formation's front place
    Ref<GameObject> oppTemplate;           ///< template of a racer; carries a CharStateScript
    std::vector<Ref<Transform>> spawnPoints;  ///< one per racer: where its object is created
    TextureRef _commontexture;
    TextureRef _1texture;
    TextureRef _2texture;
    Vector3 _pos{0, 0, 0};                 ///< scratch: the start point of the racer being set up
    bool isTouchDown = false;              ///< the current hold has been acknowledged
    bool isTouchDownClick = false;         ///< a hold started less than 1.5 s ago

    // ---- racers' movement switches ----
    /// Lets a stopped racer run again (nothing if it already runs).
    void allowOppMove(TweenCar& oppCar);
    /// Brings a crashed racer back: its animation state from before the crash and the flag `animName`.
    void allowOppMoveAfterCrash(TweenCar& oppCar, const std::string& animName);
    /// Stops a running racer; `instanStop` stops it at once instead of at the next physics step.
    void stopOppMovement(TweenCar& oppCar, bool instanStop);
    /// The first release of the level (once): the start press or the player racer's start tween.
    void startEffect();
    /// The race begins: racers move from now on (the end of the count-down).
    void beginRace();
    /// The whole group has crossed a trap: raises OnAllOppCrossed.
    void AllOppCrossed();
    /// Starts the run animation of every racer of the group.
    void startOpponents();

    // ---- release and regrouping ----
    void IncrementOpp();
    /// Releases the racer at currentOpp and moves the next one up to the front place.
    void MoveOpponentToTarget();
    /// One racer has arrived at a stop point; `tr` loses its tag once the whole group is in.
    void CounOpponentReached(GameObject* tr);
    void MoveForward1(float val);
    void MoveForward2(float val);
    void MoveForward3(float val);
    void MoveForward4(float val);
    void MoveForward5(float val);
    void ToFirstPos_2(float v);
    void ToFirstPos_3(float v);
    void ToFirstPos_4(float v);
    void ToFirstPos_5(float v);
    void ToFirstPos_6(float v);

    // ---- finish and boost ----
    /// Ends the level once.
    void finishRace();
    /// The finish pose of a racer that has come in (once per racer; `isPlayer` has no effect).
    void playFinishStance(TweenCar& tweenCar, bool isPlayer);
    /// Each call adds boostPower to the player racer's speed; false restores its start speed.
    void boostPlayer(bool switchOn);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<TweenController>& b);

    /// The fractional part used to take a point on a path (inline: the bot takes it by the thousand).
    static float Frac(float t) { return t - std::floor(t); }
    /// Index of the path point nearest to `point` (the first one on equal distances).
    static int NearestWaypoint(std::span<const Vector3> path, const Vector3& point);

private:
    // set-up, in the order Start runs it
    std::string SetUpProblem() const;
    void AddSharedScreens();
    void CreateRacers();
    void ResetRaceState();
    void SetUpPlayerCar();
    void ApplyFormation();
    void SetUpOpponent(int j);
    void PlaceOnPath(TweenCar& racer, const std::vector<Ref<Transform>>& path);
    // every step and frame
    bool PedalTouched() const;
    Routine EndTouchDownClick();
    void PlayCommanderVoice();
    void StepRacer(OppCar& racer);
    void moveCar_3(TweenCar& racer, std::span<const Vector3> path);
    void SettleFinished(TweenCar& racer);
    void AdvanceSegment(TweenCar& racer, const std::vector<Ref<Transform>>& path);
    std::span<const Vector3> PathPoints(const std::vector<Ref<Transform>>& path);
    // finish
    void GunManStance(TweenCar& tweenCar, GunManManager& gunmen);
    // regrouping helpers
    void SetPathPercentage(int racer, float value);
    Routine FinishSequence();
    void ShakeCameraParent(float seconds);

    bool setUp_ = false;                  // Start found the content complete and created the racers
    std::vector<Vector3> defaultPoints_;  // this step's positions of `waypoints`
    std::vector<Vector3> customPoints_;   // this step's positions of a custom path
};

}  // namespace hr::game
