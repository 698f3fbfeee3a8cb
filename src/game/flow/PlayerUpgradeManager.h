// The upgrade screen ("Character_Upgrade"), shown between levels after every third one: the
// player's character with its name and description, then an upgrade that presents the next
// character of the table (name, description and skin), and a continue control that loads the level
// the player has reached.
//
// The table is indexed by level number: the current character is entry "currentLevel", the next
// entry "currentLevel" + 1 (the current one again at the end of the table). A saved level outside
// the playable levels, such as the 49 a win of the last level leaves, counts as level 1.
#pragma once

#include <vector>

#include "core/Component.h"
#include "game/flow/PlayerArrayScriptableObject.h"
#include "render/Material.h"

namespace hr {
template <class T>
class TypeBuilder;
class Animator;
class GameObject;
class SkinnedMeshRenderer;
}  // namespace hr

namespace hr::game {

class PlayerUpgradeManager : public Behaviour {
public:
    static inline Ref<PlayerUpgradeManager> agent;  ///< the running screen; the skin swap reads nextPlayerMaterial

    // Animators of the presentation, all switched off until it starts.
    Ref<Animator> playerUpgradeStamp;
    Ref<Animator> selectedPlayerModel;
    Ref<Animator> description1;
    Ref<Animator> description2;
    Ref<Animator> continueAnimator;

    Ref<SkinnedMeshRenderer> player;          ///< the character model
    Ref<GameObject> currentPlayerNameText;    ///< objects carrying a Text or a TextMesh
    Ref<GameObject> currentPlayerDescriptionText;
    Ref<GameObject> nextPlayerNameText;
    Ref<GameObject> nextPlayerDescriptionText;
    MaterialPtr currentPlayerMaterial;
    MaterialPtr nextPlayerMaterial;
    float skinSwapDelay = 1.5f;               ///< seconds into the presentation at which the model takes the next skin; below 0 never

    int currentPlayer = 0;
    PlayerScriptableObject currentPlayerObject;
    PlayerScriptableObject upgradedPlayerObject;
    CharacterTable playerArrayScriptableObject;
    std::vector<PlayerScriptableObject> playerScriptableObject;  ///< kept for older screens; not read

    Ref<GameObject> splashImg;  ///< the loading picture
    bool isContinueClicked = false;

    /// The continue control: the first use loads the level reached; later ones do nothing.
    void nextLevel();
    /// Continues by itself after 5 s unless the control was used (nothing starts it here).
    Routine continueGameIfNotClicked();
    /// One frame after start: the stamp, the model, the descriptions and the continue control come in.
    Routine startPlayerUpgradeAnimations();

    /// The model takes the next character's skin.
    void SwapToNextSkin();

    void Start() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<PlayerUpgradeManager>& b);

private:
    void FillCharacters();
};

}  // namespace hr::game
