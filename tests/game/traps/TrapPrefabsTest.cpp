// The trap prefabs as a level designer drops them on a course: each loads, is wired to its own
// parts, keeps every deadly part in its body, and shows on its lamps the cycle its member promises
// (red, yellow and green for the watching members; red only for the always-red ones).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "TrapTestSupport.h"
#include "game/traps/TimedTrap.h"
#include "game/traps/TrapCrossedScript.h"
#include "game/traps/TrapParentObject.h"
#include "game/traps/TrapPipe_Script.h"
#include "physics/BoxCollider.h"
#include "reflect/SceneLoader.h"

namespace hr::game::test {
namespace {

struct PrefabCase {
    const char* prefab;
    const char* lamp;     // a lamp of the trap, under Body
    bool cycles;          // shows all three stages; otherwise red only
};

const PrefabCase kPrefabs[] = {
    {"Trap1", "Arch/Lamp L", true},    {"Trap3", "Arch/Lamp L", true},  {"Trap6", "Arch/Lamp R", false},
    {"Trap7", "Arch/Lamp L", false},   {"Trap8", "Arch/Lamp R", false}, {"Trap10", "Arch/Lamp L", false},
    {"Trap13", "Arch/Lamp R", false},  {"Trap23", "Arch/Lamp L", true}, {"Trap26", "Arch/Lamp R", true},
    {"TrapPipe", "Lamp 2", true},
};

class TrapPrefabsTest : public TrapTest, public ::testing::WithParamInterface<PrefabCase> {};

void VisitTree(GameObject* go, const std::function<void(GameObject*)>& visit) {
    visit(go);
    for (Transform* child : go->transform()->children()) VisitTree(child->gameObject(), visit);
}

TEST_P(TrapPrefabsTest, LoadsWiredAndShowsItsCycleOnItsLamps) {
    const PrefabCase& c = GetParam();
    Result<GameObject*> made = SceneLoader::Template(c.prefab);
    ASSERT_TRUE(made.ok()) << made.ToString();
    GameObject* prefab = *made;
    GameObject* trap = Instantiate(prefab, Vector3(0, 0, 20), Quaternion(1, 0, 0, 0));
    auto* root = trap->GetComponent<TrapParentObject>();
    ASSERT_NE(root, nullptr);
    GameObject* body = root->trapParent.get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(root->trapMainParent.get(), trap);
    ASSERT_NE(root->blastTrapEffect.get(), nullptr);
    EXPECT_TRUE(root->blastTrapEffect->isTemplate());

    // Deadly parts live in the body (so a blast hides them); the crossing trigger switches them off.
    auto* crossing = trap->transform()->Find("Crossing")->gameObject()->GetComponent<TrapCrossedScript>();
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(crossing->blastTemplate.get(), nullptr);
    EXPECT_TRUE(crossing->gameObject()->GetComponent<BoxCollider>()->isTrigger);
    EXPECT_FALSE(crossing->deactiveDeadTriggers.empty());
    for (const Ref<GameObject>& dead : crossing->deactiveDeadTriggers) {
        ASSERT_TRUE(dead);
        EXPECT_TRUE(dead->transform()->IsChildOf(body->transform())) << dead->Path();
    }
    int deadly = 0;
    VisitTree(trap, [&](GameObject* go) {
        if (go->CompareTag("dead")) {
            ++deadly;
            EXPECT_TRUE(go->transform()->IsChildOf(body->transform())) << go->Path();
        }
    });
    EXPECT_GT(deadly, 0);

    Transform* lamp = body->transform()->Find(c.lamp);
    ASSERT_NE(lamp, nullptr) << c.lamp;
    std::set<std::string> shown;
    for (double t = 1.1; t < 16; t += 0.05) {
        RunUntil(t);
        for (const char* shape : {"Red", "Yellow", "Green"})
            if (lamp->Find(std::string("Lamp/") + shape)->gameObject()->activeSelf()) shown.insert(shape);
    }
    if (c.cycles) {
        EXPECT_EQ(shown, (std::set<std::string>{"Green", "Red", "Yellow"}));
    } else {
        EXPECT_EQ(shown, (std::set<std::string>{"Red"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Prefabs, TrapPrefabsTest, ::testing::ValuesIn(kPrefabs),
                         [](const ::testing::TestParamInfo<PrefabCase>& info) { return std::string(info.param.prefab); });

}  // namespace
}  // namespace hr::game::test
