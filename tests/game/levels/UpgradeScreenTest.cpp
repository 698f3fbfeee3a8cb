// The upgrade screen: which characters it shows, the presentation, the skin swap and the single
// continue.
#include "anim/Animator.h"
#include "core/Log.h"
#include "game/flow/PlayerArrayScriptableObject.h"
#include "game/flow/PlayerUpgradeManager.h"
#include "game/levels/LevelsTest.h"
#include "game/levels/SavedKeys.h"
#include "render/SkinnedMeshRenderer.h"
#include "render/TextMesh.h"

namespace hr::game::test {
namespace {

// Opens the upgrade scene with a chosen saved level and checks the characters shown, the timed
// presentation and the way on to the next level. The saved level must be in the store before the
// scene opens, because the first frame already fills in the names and materials. The helpers go
// through the manager's static agent, so they read whichever screen is open. The last two tests
// load character tables directly, without the scene.
class UpgradeScreenTest : public LevelsTest {
protected:
    static PlayerUpgradeManager* Agent() { return PlayerUpgradeManager::agent.get(); }
    static std::string TextOf(const Ref<GameObject>& go) { return go->GetComponent<TextMesh>()->text; }
    static Color Skin() { return Agent()->player->sharedMaterial()->color(); }
};

TEST_F(UpgradeScreenTest, ShowsTheEntriesOfTheLevelReachedAndTheNext) {
    struct Case {
        const char* what;
        // The saved level counts from 1, so 2 shows the second entry and then the third. From the
        // last entry on, both sides show that entry, as 3 and 40 do, while 49 is taken as level
        // one.
        int saved;  // -1: nothing saved
        const char* current;
        const char* next;
    } cases[] = {
        {"level one", 1, "ONE", "TWO"},
        {"wrapped back from 49 but not yet stored", 49, "ONE", "TWO"},
        {"nothing saved", -1, "ONE", "TWO"},
        {"next to last entry", 2, "TWO", "THREE"},
        {"the last entry", 3, "THREE", "THREE"},
        {"past the table's end", 40, "THREE", "THREE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Runtime::Get().Reset();
        Prefs::DeleteAll();
        if (c.saved >= 0) Saved({{keys::currentLevel, c.saved}});
        Open("Character_Upgrade");
        // Stops here when the scene made no manager, since every check below dereferences it.
        ASSERT_TRUE(Agent());
        EXPECT_EQ(Agent()->currentPlayerObject.playerName, c.current);
        EXPECT_EQ(Agent()->upgradedPlayerObject.playerName, c.next);
        EXPECT_EQ(TextOf(Agent()->currentPlayerNameText), c.current);
        EXPECT_EQ(TextOf(Agent()->nextPlayerNameText), c.next);
        EXPECT_EQ(TextOf(Agent()->currentPlayerDescriptionText), Agent()->currentPlayerObject.playerDescription);
        EXPECT_EQ(TextOf(Agent()->nextPlayerDescriptionText), Agent()->upgradedPlayerObject.playerDescription);
        EXPECT_EQ(Agent()->player->sharedMaterial(), Agent()->currentPlayerMaterial);
        EXPECT_EQ(Agent()->nextPlayerMaterial, Agent()->upgradedPlayerObject.playerMaterialTexture);
    }
}

TEST_F(UpgradeScreenTest, ThePresentationStartsAFrameLaterAndTheModelTakesTheNextSkin) {
    Saved({{keys::currentLevel, 1}});
    Open("Character_Upgrade");
    EXPECT_FALSE(Agent()->splashImg->activeSelf());
    EXPECT_FALSE(Agent()->playerUpgradeStamp->gameObject()->activeSelf());
    EXPECT_FALSE(Agent()->selectedPlayerModel->enabled());
    // Open has run one frame: the model still wears the first character's red and the presentation
    // parts are off. The next frame switches them on, and after a further 1.1 seconds the skin is
    // the second character's green.
    EXPECT_EQ(Skin(), Color(1, 0, 0, 1));
    Frame();
    EXPECT_TRUE(Agent()->playerUpgradeStamp->gameObject()->activeSelf());
    EXPECT_TRUE(Agent()->playerUpgradeStamp->enabled());
    EXPECT_TRUE(Agent()->selectedPlayerModel->enabled());
    EXPECT_TRUE(Agent()->description2->enabled());
    EXPECT_TRUE(Agent()->description2->gameObject()->activeSelf());
    RunFor(1.1);
    EXPECT_EQ(Skin(), Color(0, 1, 0, 1));
}

TEST_F(UpgradeScreenTest, ContinueLoadsTheLevelReachedOnce) {
    Saved({{keys::currentLevel, 4}});
    Open("Character_Upgrade");
    int loads = 0;
    // Subscribed after Open, so the upgrade scene's own load is not counted.
    auto counter = SceneManager::sceneLoaded().Subscribe([&](Scene*, LoadSceneMode) { ++loads; });
    Agent()->nextLevel();
    EXPECT_TRUE(Agent()->isContinueClicked);
    EXPECT_TRUE(Agent()->splashImg->activeSelf());
    // The second call comes before any frame has run, while isContinueClicked is already set, and
    // must not start another load. Two frames follow so that an extra load would have time to show
    // in the count.
    Agent()->nextLevel();
    Frame();
    Frame();
    EXPECT_EQ(ActiveScene(), "Level4");
    EXPECT_EQ(loads, 1);
    // The handler holds a reference to the local loads, so it has to be removed before the test
    // returns.
    SceneManager::sceneLoaded().Unsubscribe(counter);
}

TEST_F(UpgradeScreenTest, AfterTheWrapContinueOpensLevelOne) {
    Saved({{keys::currentLevel, 49}});
    Open("Character_Upgrade");
    Agent()->nextLevel();
    Frame();
    EXPECT_EQ(ActiveScene(), "Level1");
}

TEST_F(UpgradeScreenTest, TheAutomaticContinueWaitsFiveSeconds) {
    Saved({{keys::currentLevel, 7}});
    Open("Character_Upgrade");
    // The wait is started by method name instead of through the presentation, so the 5 seconds are
    // counted from this call. The limit of 6 leaves room for the load to be seen.
    ASSERT_TRUE(CallMethod(Agent(), "continueGameIfNotClicked", MethodArg::None()));
    EXPECT_NEAR(SecondsUntilScene("Level7", 6), 5, 0.1);
}

TEST_F(UpgradeScreenTest, ABadCharacterTableNamesItsFileAndPlace) {
    auto bad = PlayerArrayScriptableObject::Load("BadRunners");
    ASSERT_FALSE(bad.ok());
    std::string error = bad.ToString();
    EXPECT_NE(error.find("BadRunners.json"), std::string::npos) << error;
    EXPECT_NE(error.find("playerNumber"), std::string::npos) << error;
    auto missing = PlayerArrayScriptableObject::Load("NoSuchTable");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.ToString().find("NoSuchTable"), std::string::npos) << missing.ToString();
}

TEST_F(UpgradeScreenTest, TheGamesTableCoversEveryLevelThatOpensTheScreen) {
    // The fixture folder holds only a small table, so this test switches to the game's own content
    // before loading.
    ASSERT_TRUE(Content::SetDir(Content::DefaultDir()));
    auto loaded = PlayerArrayScriptableObject::Load("Characters");
    ASSERT_TRUE(loaded.ok()) << loaded.ToString();
    // A reference into loaded, which must stay alive for as long as table is used.
    const CharacterTable& table = *loaded;
    EXPECT_GE(table->playerScriptableObjects.size(), 50u);
    for (const auto& p : table->playerScriptableObjects) {
        EXPECT_FALSE(p.playerName.empty());
        EXPECT_FALSE(p.playerDescription.empty());
        EXPECT_TRUE(p.playerMaterialTexture) << p.playerName;
    }
}

}  // namespace
}  // namespace hr::game::test
