// The developer's way back to the loader.
#include "game/levels/ChangeScene.h"

#include "core/Scene.h"
#include "reflect/Registry.h"

namespace hr::game {

void ChangeScene::nextScene() {
    SceneManager::LoadScene(0);
    ++sceneNumber;
}

void ChangeScene::Bind(TypeBuilder<ChangeScene>& b) {
    b.Static("sceneNumber", &ChangeScene::sceneNumber).Method("nextScene", &ChangeScene::nextScene);
}

}  // namespace hr::game
