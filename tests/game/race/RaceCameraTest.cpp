// The race camera: the start-screen drift, riding the camera path at the last racer's fraction, the
// chase, the shake, the crash and tutorial views, the count-down reset, the field-of-view effects,
// the burst effect and the ride on after a vehicle finish.
#include <cmath>
#include <set>

#include "core/Log.h"
#include "core/Random.h"
#include "game/GameTest.h"
#include "game/race/RaceCameraCourse.h"
#include "game/setpieces/Ship.h"
#include "render/Camera.h"
#include "tween/Tween.h"

namespace hr::game::test {
namespace {

class RaceCamera : public GameTest {};

Vector3 OnCamPath(const CamPathScript* camera, float t) { return PointOnPath(Points(camera->camWaypoints), t); }

TEST_F(RaceCamera, TheRaceControllerPointsTheCameraAtTheLastRacersFollowTarget) {
    CameraCourse c = BuildCameraCourse({.group = 5});
    Frame();
    ASSERT_TRUE(c.camera->target);
    EXPECT_EQ(c.camera->target.get(), c.race->oppCars[4].charState->followTarget->transform());
    EXPECT_EQ(CamPathScript::instance.get(), c.camera);
    // Height and distance as the prefab sets them, kept for the count-down reset.
    EXPECT_FLOAT_EQ(c.camera->ogHeight, 7);
    EXPECT_FLOAT_EQ(c.camera->ogDistance, 8);
    EXPECT_FLOAT_EQ(c.camera->initFOV, 60);
    EXPECT_EQ(c.camera->camTransform.get(), c.main()) << "the shake moves the main camera when none is given";
    EXPECT_EQ(c.camera->cam.get(), Camera::main());
    EXPECT_EQ(Camera::main()->transform()->parent(), c.rig()) << "the main camera's parent is the rig";
    EXPECT_EQ(c.camera->finishPoint.get(), At("FinishCam"));
}

TEST_F(RaceCamera, RidesTheCameraPathAtTheFractionalPartOfTheLastRacersFraction) {
    for (int group : {4, 6}) {
        SCOPED_TRACE("group of " + std::to_string(group));
        Runtime::Get().Reset();
        CameraCourse c = BuildCameraCourse({.group = group});
        Frame();
        c.race->oppCars[group - 1].pathPercentage = 1.37f;
        c.race->oppCars[0].pathPercentage = 0.9f;  // the front racer does not count
        Frame();
        EXPECT_NEAR(c.camera->pathPercentage, 0.37f, 1e-5f);
        EXPECT_VEC_NEAR(c.camera->targetPos, OnCamPath(c.camera, 0.37f), 1e-3f);
    }
}

TEST_F(RaceCamera, TheChaseSettlesBehindThePathPointAtItsHeightLookingAtTheTarget) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    c.race->oppCars[3].pathPercentage = 0.3f;
    RunFor(3);
    const Vector3 point = OnCamPath(c.camera, 0.3f);
    // The racers face +Z, so the rig sits straight back along -Z.
    EXPECT_VEC_NEAR(c.rig()->position(), point + Vector3(0, 7, -8), 1e-2f);
    const Vector3 toTarget = Normalized(c.camera->target->position() - c.rig()->position());
    EXPECT_VEC_NEAR(c.rig()->forward(), toTarget, 1e-3f);
    EXPECT_VEC_NEAR(c.main()->position(), c.rig()->position(), 1e-4f);  // the main camera rides at the rig
}

TEST_F(RaceCamera, TheDriftStartsOnlyAfterMoreThanFourSecondsOnTheStartScreen) {
    CameraCourse c = BuildCameraCourse({}, true);
    Frame();
    RunFor(3.95);
    EXPECT_FALSE(Tween::HasRunningTween(c.main()->gameObject()));
    EXPECT_VEC_NEAR(c.main()->localPosition(), vec3::zero, 1e-6f);
    RunFor(0.2);
    EXPECT_TRUE(Tween::HasRunningTween(c.main()->gameObject()));
    EXPECT_GT(Magnitude(c.main()->localPosition()), 0) << "the main camera glides towards its first look point";
    RunFor(1);
    EXPECT_GE(c.camera->startWait, 4.1f);
    EXPECT_LT(c.camera->startWait, 4.1f + 1.0f / 60) << "the start-screen clock stops once past 4.1 s";

    // Once start is pressed the drift is over: the count-down reset brings the camera home.
    c.startScreen->startButtonPressed();
    RunFor(1.5);
    EXPECT_TRUE(c.race->race);
    EXPECT_VEC_NEAR(c.main()->localPosition(), vec3::zero, 1e-5f);
}

TEST_F(RaceCamera, WithoutAStartScreenTheCameraNeverDrifts) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    RunFor(5);
    EXPECT_FALSE(Tween::HasRunningTween(c.main()->gameObject()));
    EXPECT_FLOAT_EQ(c.camera->startWait, 0);
}

TEST_F(RaceCamera, LookPointsComeInRandomOrderNeverTwiceInARow) {
    CameraCourse c = BuildCameraCourse({}, true);
    Frame();
    const std::vector<Vector3> fixed = {{5, 3, 10}, {2, 0.5f, 0}, {-4.75f, 3, 9}, {-5, -0.25f, 2.7f}};
    ASSERT_EQ(c.camera->lookPoints.size(), 5u);
    for (size_t i = 0; i < fixed.size(); ++i) EXPECT_VEC_NEAR(c.camera->lookPoints[i], fixed[i], 1e-6f);
    const Vector3 r = c.camera->lookPoints[4];
    EXPECT_TRUE(r.x >= -6 && r.x <= 6 && r.y >= 1 && r.y <= 5 && r.z >= -2.5f && r.z <= 10);

    std::set<int> seen;
    int previous = c.camera->currentToPoint;
    for (int i = 0; i < 300; ++i) {
        c.camera->changeToPoint();
        const int now = c.camera->currentToPoint;
        ASSERT_NE(now, previous) << "draw " << i;
        EXPECT_VEC_NEAR(c.camera->toPoint, c.camera->lookPoints[now], 0);
        seen.insert(now);
        previous = now;
    }
    EXPECT_EQ(seen.size(), 5u);

    // A glide of 20 s that arrives moves on to another point.
    RunFor(4.2);
    const int first = c.camera->currentToPoint;
    const Vector3 goal = c.camera->toPoint;
    double glide = 0.2;
    while (c.camera->currentToPoint == first && glide < 25) Frame(), glide += kFrame;
    EXPECT_NEAR(glide, 20, 0.1);
    EXPECT_VEC_NEAR(c.main()->localPosition(), goal, 1e-2f);
    Frame();
    EXPECT_VEC_NEAR(c.main()->localPosition(), goal, 0.05f);  // the next leg starts where this one ended

    // Once the race has started the destination stays put.
    c.startScreen->startButtonPressed();
    RunFor(0.2);
    const int fixedPoint = c.camera->currentToPoint;
    for (int i = 0; i < 20; ++i) c.camera->changeToPoint();
    EXPECT_EQ(c.camera->currentToPoint, fixedPoint);
}

TEST_F(RaceCamera, AShakeOfOneSecondEndsExactlyAtTheOriginalPosition) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    Transform* shaken = c.camera->camTransform.get();
    const Vector3 original = c.camera->originalPos;
    EXPECT_VEC_NEAR(original, shaken->localPosition(), 0);
    c.camera->shakeDuration = 1;
    c.camera->decreaseFactor = 1;
    int shaking = 0;
    for (int frame = 0; frame < 90; ++frame) {
        Frame();
        const Vector3 offset = shaken->localPosition() - original;
        if (Magnitude(offset) > 0) {
            ++shaking;
            EXPECT_LE(Magnitude(offset), c.camera->shakeAmount + 1e-5f);
        }
    }
    EXPECT_NEAR(shaking, 60, 1) << "a shake of 1 at decreaseFactor 1 lasts a second";
    EXPECT_EQ(shaken->localPosition(), original);
    EXPECT_EQ(c.camera->shakeDuration, 0);
}

TEST_F(RaceCamera, DuringAPendingCrashWithoutAPlayerRacerTheRigHoldsStill) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    c.race->oppCars[3].pathPercentage = 0.2f;
    RunFor(0.5);
    // A jolt of the rig (as a release gives) still running when the crash comes.
    TweenDef jolt;
    jolt.time = 0.5f;
    Tween::ShakePosition(c.rig()->gameObject(), Vector3(0.2f, 0.25f, 1), jolt);
    Frame();
    TweenController::isCrashed = true;
    Frame();
    const Vector3 at = c.rig()->position();
    const Quaternion facing = c.rig()->rotation();
    c.race->oppCars[3].pathPercentage = 0.6f;  // the group's fraction jumps on; the rig does not follow
    RunFor(2);
    EXPECT_EQ(c.rig()->position(), at);
    EXPECT_EQ(c.rig()->rotation(), facing);
    EXPECT_FALSE(c.camera->crashTarget);

    TweenController::isCrashed = false;
    RunFor(0.5);
    EXPECT_GT(c.rig()->position().z, at.z + 10) << "the chase goes on after the crash";
}

TEST_F(RaceCamera, APendingCrashWatchesThePlayerRacersCharacterInRealTime) {
    CameraCourse c = BuildCameraCourse({});
    GameObject* player = Instantiate(Template("Racer"), Vector3(0, 0, 40), Identity());
    c.race->playerCar.car = player;
    c.race->playerCar.initialPathPercentage = 50;  // halfway along, far ahead of the rig
    Frame();
    RunFor(1.1);
    Transform* moving = player->GetComponent<CharStateScript>()->movingCharacter->transform();
    ASSERT_EQ(c.camera->crashTarget.get(), moving);
    EXPECT_EQ(c.race->playerCar.carPos->OnCarLanding.size(), 2u) << "the camera listens for the landing";

    TweenController::isCrashed = true;
    Time::timeScale = 0;  // the crash screen may freeze the game; the view goes on
    RunFor(8);
    const Vector3 offset = c.rig()->position() - moving->position();
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 8, 0.3f) << "distance behind the character";
    EXPECT_NEAR(offset.y, 7, 0.2f) << "height above it";
    const Vector3 look = Normalized(moving->position() - c.rig()->position());
    EXPECT_GT(Dot(c.rig()->forward(), look), 0.99f);
    Time::timeScale = 1;
}

TEST_F(RaceCamera, TheCountDownResetEasesHeightDistanceAndTheMainCameraHome) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    c.camera->height = 20;
    c.camera->distance = 30;
    c.camera->normalFollow = false;
    c.main()->SetLocalPosition(Vector3(3, 2, 1));
    c.main()->SetLocalEulerAngles(Vector3(10, 20, 0));
    c.camera->resetToNormalCam();
    EXPECT_TRUE(c.camera->normalFollow);
    RunFor(0.5);
    EXPECT_LT(c.camera->height, 20);
    EXPECT_GT(c.camera->height, 7);
    RunFor(0.9);
    EXPECT_FLOAT_EQ(c.camera->height, 7);
    EXPECT_FLOAT_EQ(c.camera->distance, 8);
    EXPECT_VEC_NEAR(c.main()->localPosition(), vec3::zero, 1e-5f);
    EXPECT_NEAR(Angle(c.main()->localRotation(), Identity()), 0, 1e-2f);
}

TEST_F(RaceCamera, TheTutorialViewTakesTheMainCameraOutOfTheRigAndBringsItBack) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    RunFor(0.5);
    c.camera->showHelpCam();
    EXPECT_TRUE(c.camera->helpEnabled);
    EXPECT_EQ(c.main()->parent(), c.rig()->parent());
    RunFor(1);
    EXPECT_NEAR(c.main()->position().z, c.camera->target->position().z - 12, 0.01f) << "closes in fast";
    EXPECT_GT(c.main()->position().y, 4.5f) << "and sinks slowly";
    RunFor(11);
    Transform* followed = c.camera->target.get();
    Vector3 goal = followed->position() + Vector3(0, 0, -12);  // the target faces +Z
    goal.y = followed->position().y + 2;
    EXPECT_VEC_NEAR(c.main()->position(), goal, 0.05f);
    EXPECT_GT(Dot(c.main()->forward(), Normalized(followed->position() - c.main()->position())), 0.999f);

    c.camera->stopHelpCam();
    EXPECT_FALSE(c.camera->helpEnabled);
    EXPECT_EQ(c.main()->parent(), c.rig());
    RunFor(2.1);
    EXPECT_VEC_NEAR(c.main()->localPosition(), vec3::zero, 1e-4f);
    EXPECT_NEAR(Angle(c.main()->localRotation(), Identity()), 0, 1e-2f);
}

TEST_F(RaceCamera, TheSceneBoundViewsCountDownFinishAndTimeScale) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    RunFor(0.5);
    // The count-down swing: the chase stops, the rig goes 1.5 x distance behind the target at
    // height above the path point, the main camera steps aside.
    Transform* followed = c.camera->target.get();
    Vector3 goal = followed->position() - followed->forward() * (8 * 1.5f);
    goal.y = c.camera->targetPos.y + 7;
    c.camera->countDownCam();
    EXPECT_FALSE(c.camera->normalFollow);
    RunFor(1.1);
    EXPECT_VEC_NEAR(c.rig()->position(), goal, 1e-3f);
    EXPECT_VEC_NEAR(c.main()->localPosition(), Vector3(2, -0.75f, 2.25f), 1e-3f);

    // The finish view slides the main camera in from aside, then levels it over 4 s.
    c.camera->showFinishCam();
    Frame();
    EXPECT_GT(Magnitude(c.main()->localPosition()), 0.1f);
    RunFor(1.1);
    EXPECT_VEC_NEAR(c.main()->localPosition(), vec3::zero, 1e-4f);
    RunFor(4.1);
    EXPECT_NEAR(Angle(c.main()->localRotation(), Identity()), 0, 0.05f);

    Time::timeScale = 0.25f;
    c.camera->delayFinishLook();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.25f);
    Frame();
    EXPECT_FLOAT_EQ(Time::timeScale, 1) << "one frame later";
}

TEST_F(RaceCamera, ThePerfectBlastShowsForOneSecond) {
    CameraCourse c = BuildCameraCourse({});
    GameObject* blast = c.camera->perfectBlast.get();
    blast->SetActive(true);
    Frame();
    EXPECT_FALSE(blast->activeSelf()) << "hidden at start";
    c.camera->perfectDriftBlast();
    EXPECT_TRUE(blast->activeSelf());
    RunFor(0.9);
    EXPECT_TRUE(blast->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(blast->activeSelf());
}

TEST_F(RaceCamera, TheSpeedEffectWidensTheViewAndSettlesAtSeventyFive) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    Camera* lens = c.camera->cam.get();
    ASSERT_TRUE(lens);
    c.camera->playerMoveCamEffect();
    RunFor(0.76);
    EXPECT_NEAR(lens->fieldOfView, 100, 0.5f);
    c.camera->playerMoveCamEffect();  // still running: asked again, nothing new starts
    RunFor(1.05);
    EXPECT_NEAR(lens->fieldOfView, 75, 1e-3f);
    c.camera->resetFOV();
    RunFor(0.8);
    EXPECT_NEAR(lens->fieldOfView, 60, 1e-3f);
}

TEST_F(RaceCamera, AfterTheGroupBoardsAVehicleTheCameraRidesOnToThePathsEnd) {
    CameraCourse c = BuildCameraCourse({});
    Frame();
    c.race->oppCars[3].pathPercentage = 0.5f;
    Frame();
    c.camera->vehicleFollowSpeed = 0.003f;  // a scene value of 30, scaled down on wake
    c.race->isShip = true;
    Ship* ship = GameObject::Create("Ship")->AddComponent<Ship>();
    ship->count = 3;
    Frame();
    EXPECT_NEAR(c.camera->pathPercentage, 0.5f, 1e-5f) << "three aboard: the last racer still leads the camera";
    ship->count = 4;
    ship->allReached = true;  // the ship's count of the whole group
    RunFor(1);
    EXPECT_NEAR(c.camera->pathPercentage, 0.5f + 0.003f * 60, 1e-3f);
    RunFor(5);
    EXPECT_FLOAT_EQ(c.camera->pathPercentage, 1);
}

TEST_F(RaceCamera, TheStartScreensPressAndCountDownStartTheRaceAndResetTheCamera) {
    CameraCourse c = BuildCameraCourse({}, true);
    c.camera->height = 12;  // as if a view change had raised it
    Frame();
    RunFor(1);
    EXPECT_FALSE(c.race->startEffectCalled);
    EXPECT_TRUE(CamPathScript::StartScreenShowing());
    c.startScreen->startButtonPressed();
    EXPECT_TRUE(c.race->startEffectCalled) << "the start press sends the first racer";
    EXPECT_TRUE(c.race->oppCars[0].carPos->allowMove);
    Frame();
    EXPECT_FALSE(CamPathScript::StartScreenShowing()) << "a frame after the press";
    EXPECT_FALSE(c.race->race) << "the race flag waits for the count-down";
    RunFor(0.15);
    EXPECT_TRUE(c.race->race);
    RunFor(1.2);
    EXPECT_FLOAT_EQ(c.camera->height, 7) << "the count-down end reset the camera";
}

TEST_F(RaceCamera, WithoutAFinishCamMarkerTheStartSaysSoAndStopsThere) {
    GameObject* rig = Instantiate(Template("RaceCamera"));
    auto* camera = rig->GetComponent<CamPathScript>();
    camera->camWaypoints = MakePath("CamPath", 3, 10, false);
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("CamPathScript: the scene has no object tagged \"FinishCam\"; the camera's start stops here"));
    EXPECT_EQ(camera->toPoint, vec3::zero) << "the drift's first destination is never picked";
}

TEST_F(RaceCamera, ACameraPathOfFewerThanTwoWaypointsIsReported) {
    GameObject::Create("FinishCam")->tag = "FinishCam";
    GameObject* rig = Instantiate(Template("RaceCamera"));
    rig->GetComponent<CamPathScript>()->camWaypoints = MakePath("CamPath", 1, 10, false);
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains("camWaypoints has 1 of 1 waypoints set; the rig's path needs at least two"));
}

}  // namespace
}  // namespace hr::game::test
