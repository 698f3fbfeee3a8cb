// A test course seen through the race camera: the course of RaceCourse.h, the project's camera-rig
// prefab on a straight camera path beside it, the "FinishCam" marker and, when asked for, a race
// starter standing in for the start screen.
#pragma once

#include "game/race/CamPathScript.h"
#include "game/race/RaceCourse.h"
#include "game/race/RaceStarter.h"

namespace hr::game::test {

struct CameraCourse {
    TweenController* race = nullptr;
    CamPathScript* camera = nullptr;
    RaceStarter* starter = nullptr;  ///< null: no start screen
    Transform* main() const { return camera->mainCamTransform.get(); }
    Transform* rig() const { return camera->transform(); }
};

/// Builds the course with the camera; `startDelay` >= 0 or a negative value gives a race starter
/// (negative: the start screen stays until startButtonPressed), NaN none. Call Frame() afterwards.
inline CameraCourse BuildCameraCourse(const CourseSpec& spec, float startDelay = std::nanf("")) {
    CameraCourse c;
    GameObject* finish = GameObject::Create("FinishCam");
    finish->tag = "FinishCam";
    GameObject* rig = Instantiate(Template("RaceCamera"));
    c.camera = rig->GetComponent<CamPathScript>();
    c.camera->camWaypoints = MakePath("CamPath", 10, 10, false, 2);
    c.race = BuildCourse(spec);
    if (!std::isnan(startDelay)) {
        c.starter = GameObject::Create("Starter")->AddComponent<RaceStarter>();
        c.starter->startDelay = startDelay;
    }
    return c;
}

}  // namespace hr::game::test
