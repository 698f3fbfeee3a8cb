// The follow camera and its finish sweep, the look-at components and the camera stopper.
#include <cmath>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "game/GameTest.h"
#include "game/cameras/CamController.h"
#include "game/cameras/CustomFollow.h"
#include "game/cameras/LabelLookAt.h"
#include "game/cameras/LookAt.h"
#include "game/cameras/StopCamera.h"
#include "game/race/CamPathScript.h"
#include "game/race/TweenController.h"
#include "physics/BoxCollider.h"
#include "physics/Rigidbody.h"
#include "reflect/SceneLoader.h"
#include "render/Camera.h"

namespace hr::game::test {
namespace {

// The arguments are copied to locals so that each expression is evaluated once, and the do/while
// makes the macro a single statement that is usable after an if. The failure text names the
// original expressions.
#define EXPECT_VEC_NEAR(a, b, tol)                    \
    do {                                              \
        Vector3 a_ = (a), b_ = (b);                   \
        EXPECT_NEAR(a_.x, b_.x, tol) << #a " vs " #b; \
        EXPECT_NEAR(a_.y, b_.y, tol) << #a " vs " #b; \
        EXPECT_NEAR(a_.z, b_.z, tol) << #a " vs " #b; \
    } while (0)

class Cameras : public GameTest {
protected:
    /// A follow camera 30 units off, and the race controller whose player record sets its pace.
    CustomFollow* MakeFollow(Transform* followed) {
        GameObject::Create("Race")->AddComponent<TweenController>();
        GameObject* go = GameObject::Create("FollowCam");
        go->transform()->SetPosition(Vector3(20, 30, 25));
        auto* follow = go->AddComponent<CustomFollow>();
        // The component is built by hand here, without a scene to fill in its references, so the
        // camera and the target must be assigned before the first frame.
        follow->cam = go->AddComponent<Camera>();
        follow->target = followed;
        follow->rotationDamping = 2;
        follow->heightDamping = 3;
        return follow;
    }
    // The yaw is in degrees.
    static Transform* MakeTarget(const Vector3& at, float yaw) {
        Transform* t = GameObject::Create("Target")->transform();
        t->SetPositionAndRotation(at, Euler(0, yaw, 0));
        return t;
    }
    static GameObject* RaceCameraAt(const Vector3& at) {
        Result<GameObject*> made = SceneLoader::Template("RaceCamera");
        EXPECT_TRUE(made.ok()) << made.ToString();
        GameObject* rig = Instantiate(*made);
        rig->transform()->SetPosition(at);
        return rig;
    }
};

TEST_F(Cameras, TheFollowCameraSettlesTwiceItsHeightAboveAndItsDistanceBehind) {
    Transform* followed = MakeTarget(Vector3(3, 1, 4), 30);
    CustomFollow* follow = MakeFollow(followed);
    LogCapture quiet;  // the bare race controller reports its missing course
    // Damped motion only closes in on its resting place, so the run is long enough for the
    // remainder to fall below the tolerances.
    RunFor(12);
    Transform* t = follow->transform();
    const Vector3 behind = Vector3(3, 1, 4) - Rotate(Euler(0, 30, 0), vec3::forward) * 10.0f;
    // The height of 11 is the target's own 1 plus 10. The horizontal place is 10 units back along
    // the target's heading, so it turns with the target's yaw.
    EXPECT_VEC_NEAR(t->position(), Vector3(behind.x, 11, behind.z), 1e-3f);
    EXPECT_NEAR(t->eulerAngles().y, 30, 1e-2f);
    // A dot product above 0.99999 means the view direction is within about 0.26 degrees of the
    // target.
    EXPECT_GT(Dot(t->forward(), Normalized(followed->position() - t->position())), 0.99999f);
    // The view stops widening at 80: at the rate in the next test, 12 seconds without a limit
    // would give 60 + 142.8.
    EXPECT_FLOAT_EQ(follow->cam->fieldOfView, 80);
}

TEST_F(Cameras, TheFollowCameraKeepsItsPaceWhateverTheTimeScale) {
    Vector3 place[2];
    float fieldOfView[2];
    const float scales[2] = {1, 0.5f};
    for (int i = 0; i < 2; ++i) {
        Runtime::Get().Reset();
        LogCapture quiet;
        CustomFollow* follow = MakeFollow(MakeTarget(Vector3(0, 0, 0), -45));
        Time::timeScale = scales[i];
        // After one second the camera is still on its way, so a pace that followed the time scale
        // would show as a different place. After a long run both would have settled alike.
        RunFor(1);
        place[i] = follow->transform()->position();
        fieldOfView[i] = follow->cam->fieldOfView;
    }
    EXPECT_VEC_NEAR(place[1], place[0], 1e-4f);
    EXPECT_FLOAT_EQ(fieldOfView[1], fieldOfView[0]);
    // The view widens by the player racer's speed (7) x 1.7 per real second.
    EXPECT_NEAR(fieldOfView[0], 60 + 7 * 1.7f, 1e-3f);
}

TEST_F(Cameras, TheFinishSweepBlendsTowardsTheSideOfTheRacer) {
    struct Case {
        float pathPercentage;
        Vector3 place, angles;
        float fraction;  // 0: nothing changes
    };
    // Up to and including 0.95 nothing moves. From there the blend grows tenfold: 0.015 further
    // gives 0.15, and 0.03 further gives 0.3. Past 0.98 a second stretch begins with its own place
    // and angles and counts anew, so 0.99 is 0.01 into it: 0.01 x 0.25 / 0.019, about 0.13.
    const Case cases[] = {
        {0.5f, {}, {}, 0},
        {0.95f, {}, {}, 0},
        {0.965f, {7, 0, 3.5f}, {0, -52, 0}, 0.15f},
        {0.98f, {7, 0, 3.5f}, {0, -52, 0}, 0.3f},
        {0.99f, {12, 0, 7}, {0, -90, 12.8f}, 0.01f * 0.25f / 0.019f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pathPercentage);
        // finishCam blends from wherever the lens stands, so every case needs a fresh lens at the
        // same starting pose.
        Runtime::Get().Reset();
        GameObject* go = GameObject::Create("FollowCam");
        go->AddComponent<CustomFollow>();
        auto* sweep = go->AddComponent<CamController>();
        // The lens is a child of the camera object because the sweep works on its local position
        // and rotation.
        Transform* lens = GameObject::Create("Lens", go->transform())->transform();
        const Vector3 start(1, 2, -3);
        const Quaternion startRotation = Euler(10, 0, 0);
        lens->SetLocalPosition(start);
        lens->SetLocalRotation(startRotation);
        sweep->camTransform = lens;
        // The component finds the CustomFollow beside it during this frame; the test does not
        // assign it.
        Frame();
        EXPECT_EQ(sweep->customFollow.get(), go->GetComponent<CustomFollow>());
        sweep->finishCam(k.pathPercentage);
        EXPECT_VEC_NEAR(lens->localPosition(), Lerp(start, k.place, k.fraction), 1e-4f);
        EXPECT_NEAR(Angle(lens->localRotation(), Slerp(startRotation, Euler(k.angles), k.fraction)), 0, 0.05f);
    }
}

TEST_F(Cameras, LookAtFacesItsTargetAndLeavesTheRotationAloneWithoutOne) {
    GameObject* go = GameObject::Create("Looker");
    go->transform()->SetRotation(Euler(0, 77, 0));
    auto* look = go->AddComponent<LookAt>();
    RunFor(0.5);
    EXPECT_NEAR(Angle(go->transform()->rotation(), Euler(0, 77, 0)), 0, 1e-3f);
    Transform* mark = MakeTarget(Vector3(-5, 0, 5), 0);
    look->target = mark;
    // One frame is enough: this component turns to its target at once, without damping.
    Frame();
    EXPECT_VEC_NEAR(go->transform()->forward(), Normalized(Vector3(-5, 0, 5)), 1e-4f);
}

TEST_F(Cameras, ALabelTurnsAboutTheVerticalOnlyToFaceACameraFortyDegreesAbove) {
    // The race camera 20 units from the label, 40 degrees above it; looking from the camera the
    // label lies at a yaw of 60 degrees.
    const float yaw = 60, pitch = 40, range = 20;
    const Vector3 level = Rotate(Euler(0, yaw, 0), vec3::forward);
    const Vector3 label(4, 1, 6);
    // The eye is 20 x cos 40, about 15.3, back along the level direction and 20 x sin 40, about
    // 12.9, up, which keeps the distance at 20.
    const Vector3 eye = label - level * (range * std::cos(pitch * kDeg2Rad)) + Vector3(0, range * std::sin(pitch * kDeg2Rad), 0);
    LogCapture quiet;  // no "FinishCam" in this scene
    GameObject* rig = RaceCameraAt(eye);
    GameObject* sign = GameObject::Create("Label");
    sign->transform()->SetPosition(label);
    auto* turner = sign->AddComponent<LabelLookAt>();

    RunFor(0.9);
    EXPECT_FALSE(turner->lookAt) << "idle for its first second";
    EXPECT_NEAR(Angle(sign->transform()->rotation(), Identity()), 0, 1e-4f);
    // Together with the 0.9 s above this makes 1.1 s, just past the idle second.
    RunFor(0.2);
    ASSERT_TRUE(turner->lookAt);
    EXPECT_EQ(turner->camRef.get(), rig->GetComponent<CamPathScript>()->mainCamTransform.get());

    RunFor(5);
    const Quaternion q = sign->transform()->rotation();
    // The label takes the yaw of the view towards it, 60 degrees, so its forward axis points away
    // from the camera. The 40 degrees of pitch must not leak in, which the upright check below
    // confirms.
    EXPECT_NEAR(Angle(q, Euler(0, yaw, 0)), 0, 0.1f) << "settles on the camera's yaw, not some 30 degrees off";
    EXPECT_VEC_NEAR(Rotate(q, vec3::up), vec3::up, 1e-4f);
    // A rotation with its tilt removed must still have unit length to be a valid rotation.
    EXPECT_NEAR(std::sqrt(Dot(q, q)), 1, 1e-5f);
}

TEST_F(Cameras, OnlyAColliderTaggedStopCamFreezesTheRaceCamera) {
    for (const char* tag : {"Player", "opponent", "stopCam"}) {
        SCOPED_TRACE(tag);
        Runtime::Get().Reset();
        LogCapture quiet;
        auto* camera = RaceCameraAt(Vector3(0, 10, -10))->GetComponent<CamPathScript>();
        GameObject* zone = GameObject::Create("StopZone");
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(4, 4, 4);
        zone->AddComponent<StopCamera>();
        GameObject* mover = GameObject::Create("Mover");
        mover->tag = tag;
        // The mover begins well outside the box, which reaches 2 units each way from its centre.
        // The first run thus shows the camera still enabled, and the later move to the origin
        // counts as an entry.
        mover->transform()->SetPosition(Vector3(0, 0, 20));
        mover->AddComponent<BoxCollider>();
        auto* body = mover->AddComponent<Rigidbody>();
        // Being kinematic and free of gravity, the mover stays where the test puts it, yet still
        // has the body that trigger events call for.
        body->isKinematic = true;
        body->useGravity = false;
        RunFor(0.1);
        EXPECT_TRUE(camera->enabled());
        mover->transform()->SetPosition(vec3::zero);
        RunFor(0.1);
        EXPECT_EQ(camera->enabled(), std::string(tag) != "stopCam");
    }
}

}  // namespace
}  // namespace hr::game::test
