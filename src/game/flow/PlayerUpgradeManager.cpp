// The upgrade screen.
#include "game/flow/PlayerUpgradeManager.h"

#include <algorithm>

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/TextMesh.h"
#include "ui/Text.h"

namespace hr::game {
namespace {

// Fills whichever of the two text components the object carries, or both, so a label may sit on
// the canvas or in the 3D scene.
void SetText(const Ref<GameObject>& go, const std::string& text) {
    if (!go) return;
    if (auto* t = go->GetComponent<Text>()) t->text = text;
    if (auto* t = go->GetComponent<TextMesh>()) t->text = text;
}

void SwitchOn(const Ref<Animator>& a) {
    if (a) a->SetEnabled(true);
}

}  // namespace

// The order matters: the level picks the table entries, and FillCharacters sets the next skin that
// the presentation later puts on the model.
void PlayerUpgradeManager::Start() {
    if (splashImg) splashImg->SetActive(false);
    agent = this;
    currentPlayer = LevelManager::PlayableLevelOrFirst(Prefs::GetInt(keys::currentLevel, 0));
    FillCharacters();
    StartRoutine(startPlayerUpgradeAnimations());
}

void PlayerUpgradeManager::FillCharacters() {
    const auto* table = playerArrayScriptableObject.get();
    // Without a usable table the labels and materials keep the values they already have, and the
    // presentation still runs.
    if (!table || table->playerScriptableObjects.empty()) return;
    const auto& entries = table->playerScriptableObjects;
    const int last = static_cast<int>(entries.size()) - 1;
    // A table shorter than the levels shows its last character rather than none.
    const int here = std::min(currentPlayer, last);
    currentPlayerObject = entries[static_cast<size_t>(here)];
    // In a table of 10, level 4 shows entries 4 and 5, level 9 shows entry 9 twice, and so does
    // level 12, which was first lowered to 9.
    upgradedPlayerObject = entries[static_cast<size_t>(here + 1 <= last ? here + 1 : here)];

    SetText(currentPlayerNameText, currentPlayerObject.playerName);
    SetText(currentPlayerDescriptionText, currentPlayerObject.playerDescription);
    currentPlayerMaterial = currentPlayerObject.playerMaterialTexture;
    // A character without a skin leaves the model's present material on.
    if (player && currentPlayerMaterial) player->SetSharedMaterial(currentPlayerMaterial);
    SetText(nextPlayerNameText, upgradedPlayerObject.playerName);
    SetText(nextPlayerDescriptionText, upgradedPlayerObject.playerDescription);
    nextPlayerMaterial = upgradedPlayerObject.playerMaterialTexture;
}

// Brings in all the presentation's animators together, then swaps the skin after the delay. Any
// animator may be missing; its step is skipped.
Routine PlayerUpgradeManager::startPlayerUpgradeAnimations() {
    co_await next_frame();
    // Switching on the animator alone would not show a stamp whose object is inactive, so the
    // object is activated as well.
    if (playerUpgradeStamp) playerUpgradeStamp->gameObject()->SetActive(true);
    SwitchOn(playerUpgradeStamp);
    SwitchOn(selectedPlayerModel);
    SwitchOn(description1);
    SwitchOn(continueAnimator);
    SwitchOn(description2);
    if (description2) description2->gameObject()->SetActive(true);
    // A negative delay ends the routine here, with the controls already in; the swap then needs an
    // outside call to SwapToNextSkin.
    if (skinSwapDelay < 0) co_return;
    co_await wait_seconds(skinSwapDelay);
    SwapToNextSkin();
}

// Registered by name, so it can also be triggered from outside the routine. Repeating it sets the
// same material again, and without a next skin the model stays as it is.
void PlayerUpgradeManager::SwapToNextSkin() {
    if (player && nextPlayerMaterial) player->SetSharedMaterial(nextPlayerMaterial);
}

// Both the continue control and continueGameIfNotClicked end up here, and isContinueClicked lets
// just the first of them load a scene.
void PlayerUpgradeManager::nextLevel() {
    if (isContinueClicked) return;
    isContinueClicked = true;
    // The picture goes up before the load is requested, so that it covers the change of scene.
    if (splashImg) splashImg->SetActive(true);
    // Reads the saved level again instead of using currentPlayer, which FillCharacters uses as a
    // table index. A saved 7, if playable, loads "Level7".
    const int level = LevelManager::PlayableLevelOrFirst(Prefs::GetInt(keys::currentLevel, 1));
    SceneManager::LoadScene("Level" + std::to_string(level));
}

Routine PlayerUpgradeManager::continueGameIfNotClicked() {
    co_await wait_seconds(5);
    // Tested after the wait, as the player may have pressed continue during the 5 s.
    if (!isContinueClicked) nextLevel();
}

void PlayerUpgradeManager::OnDestroy() {
    // Another screen may have taken over agent by now, and its entry must survive this one's end.
    if (agent.get() == this) agent = nullptr;
}

// The strings are the names by which scenes fill the fields and by which buttons or delayed calls
// reach the methods, so they have to stay in step with the content. FillCharacters is left out, as
// only Start calls it.
void PlayerUpgradeManager::Bind(TypeBuilder<PlayerUpgradeManager>& b) {
    b.Static("agent", &PlayerUpgradeManager::agent)
        .Field("playerUpgradeStamp", &PlayerUpgradeManager::playerUpgradeStamp)
        .Field("selectedPlayerModel", &PlayerUpgradeManager::selectedPlayerModel)
        .Field("description1", &PlayerUpgradeManager::description1)
        .Field("description2", &PlayerUpgradeManager::description2)
        .Field("continueAnimator", &PlayerUpgradeManager::continueAnimator)
        .Field("player", &PlayerUpgradeManager::player)
        .Field("currentPlayerNameText", &PlayerUpgradeManager::currentPlayerNameText)
        .Field("currentPlayerDescriptionText", &PlayerUpgradeManager::currentPlayerDescriptionText)
        .Field("nextPlayerNameText", &PlayerUpgradeManager::nextPlayerNameText)
        .Field("nextPlayerDescriptionText", &PlayerUpgradeManager::nextPlayerDescriptionText)
        .Field("currentPlayerMaterial", &PlayerUpgradeManager::currentPlayerMaterial)
        .Field("nextPlayerMaterial", &PlayerUpgradeManager::nextPlayerMaterial)
        .Field("skinSwapDelay", &PlayerUpgradeManager::skinSwapDelay)
        .Field("currentPlayer", &PlayerUpgradeManager::currentPlayer)
        .Field("currentPlayerObject", &PlayerUpgradeManager::currentPlayerObject)
        .Field("upgradedPlayerObject", &PlayerUpgradeManager::upgradedPlayerObject)
        .Field("playerArrayScriptableObject", &PlayerUpgradeManager::playerArrayScriptableObject)
        .HiddenField("playerScriptableObject", &PlayerUpgradeManager::playerScriptableObject)
        .Field("splashImg", &PlayerUpgradeManager::splashImg)
        .Field("isContinueClicked", &PlayerUpgradeManager::isContinueClicked)
        .Method("nextLevel", &PlayerUpgradeManager::nextLevel)
        .Method("continueGameIfNotClicked", &PlayerUpgradeManager::continueGameIfNotClicked)
        .Method("startPlayerUpgradeAnimations", &PlayerUpgradeManager::startPlayerUpgradeAnimations)
        .Method("SwapToNextSkin", &PlayerUpgradeManager::SwapToNextSkin);
}

}  // namespace hr::game
