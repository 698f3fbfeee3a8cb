// A test course seen through the race camera: the course of RaceCourse.h, the project's camera-rig
// prefab on a straight camera path beside it, the "FinishCam" marker and, when asked for, the
// game's own start screen (the GameplayUI prefab with its game-flow controller).
#pragma once

#include "game/flow/UiManager.h"
#include "game/race/CamPathScript.h"
#include "game/race/RaceCourse.h"

namespace hr::game::test {

struct CameraCourse {
    TweenController* race = nullptr;
    CamPathScript* camera = nullptr;
    UiManager* startScreen = nullptr;  ///< null: no start screen
    Transform* main() const { return camera->mainCamTransform.get(); }
    Transform* rig() const { return camera->transform(); }
};

/// Builds the course with the camera, and with the game's start screen when `withStartScreen`
/// (it stays up until its startButtonPressed). Call Frame() afterwards.
inline CameraCourse BuildCameraCourse(const CourseSpec& spec, bool withStartScreen = false) {
    CameraCourse c;
    GameObject* finish = GameObject::Create("FinishCam");
    finish->tag = "FinishCam";
    GameObject* rig = Instantiate(Template("RaceCamera"));
    c.camera = rig->GetComponent<CamPathScript>();
    c.camera->camWaypoints = MakePath("CamPath", 10, 10, false, 2);
    c.race = BuildCourse(spec);
    if (withStartScreen) c.startScreen = Instantiate(Template("GameplayUI"))->GetComponent<UiManager>();
    return c;
}

}  // namespace hr::game::test
