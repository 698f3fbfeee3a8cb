// The older level-progress screen.
#include "game/levels/LevelProgress.h"

#include <algorithm>
#include <cstdio>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "game/levels/LevelManager.h"
#include "game/levels/SavedKeys.h"
#include "platform/Prefs.h"
#include "reflect/Registry.h"
#include "render/RenderTypes.h"
#include "tween/Tween.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace hr::game {
namespace {

const Vector3 kMarkerOffset{50, 100, 0};  // the marker stands above and to the right of a picture

// Pads to two digits below 100 and prints three from 100 on, so 7 gives "07" and 100 gives "100".
// The buffer holds the digits and sign of a 32-bit int, and snprintf cuts off at its size in any
// case.
std::string MarkerNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, n < 100 ? "%02d" : "%03d", n);
    return text;
}

}  // namespace

void LevelProgress::Awake() { totalLevels = static_cast<int>(level_Pics.size()); }

void LevelProgress::Start() {
    currentLevelNumber = Prefs::GetInt(keys::SelectedLevel, 1);
    displayLevelNumber = Prefs::GetInt(keys::DisplayLevel, 1);
    ShowLevelNumbers();
    for (const Ref<GameObject>& bg : rwTitleBgs)
        if (bg) bg->SetActive(true);
    // Replaces whatever the scene put in this bound field. It has to happen before
    // WalkToSelectedLevel, which divides by the value and uses it as the length of a picture row.
    totalLevelsInSet = 4;
    WalkToSelectedLevel();
}

void LevelProgress::ShowLevelNumbers() {
    // The markers count up from the start of a block of ten: for a display level of 17, first is
    // 17 - 7 + 1 = 11, and the markers read 11, 12, 13 and so on.
    const int first = displayLevelNumber - displayLevelNumber % 10 + 1;
    for (size_t i = 0; i < LP_Pointers.size(); ++i)
        if (Text* t = LP_Pointers[i].get()) t->text = MarkerNumber(first + static_cast<int>(i));
}

void LevelProgress::WalkToSelectedLevel() {
    if (!testLevel) selectedLevel = Prefs::GetInt(keys::SelectedLevel, 1);
    const int T = totalLevelsInSet;
    // A level below 1 (a damaged store) would index before the first picture: walk to level 1.
    const int L = std::max(selectedLevel, 1);
    const int row = (L - 1) / T + 1;
    // Zero-based picture indices: level 6 walks from picture 4 to picture 5.
    int target = L - 1, start = L - 2;
    if (row >= 4) {
        Log("beginningLevelNumber " + std::to_string(T * (row - 3) + 1));
        // From row 4 on, the target stays in the third row, indices 8 to 11. Level 14 has m = 2,
        // so it walks from 8 to 9. Level 16 has m = 0, which stands for the last picture of the
        // row, so it walks from 10 to 11. Level 13 starts at 7, the end of the second row.
        const int m = L % T;
        target = m != 0 ? m + 2 * T - 1 : 3 * T - 1;
        start = m != 0 ? m + 2 * T - 2 : 3 * T - 2;
    }
    if (L == 1) start = target;  // level 1 has no picture before it
    const int count = static_cast<int>(locationPic_holders.size());
    // Without pictures or a player no walk begins, and the level load that hangs on the walk's end
    // does not begin either.
    if (count == 0 || !player) return;
    RectTransform* to = locationPic_holders[std::min(target, count - 1)].get();
    RectTransform* from = locationPic_holders[std::clamp(start, 0, count - 1)].get();
    if (!to || !from) return;

    player->SetPosition(from->position() + kMarkerOffset);
    if (screen) {
        Vector3 p = screen->position();
        // Shifts the screen by the target's distance from 40% of the width: at width 1000 a target
        // at x = 700 moves it 300 to the left. The cap on the anchored x below keeps a target near
        // the left edge from pulling the screen past its zero position.
        p.x -= to->position().x - 0.4f * float(Screen::width);
        screen->SetPosition(p);
        Vector2 anchored = screen->GetAnchoredPosition();
        if (anchored.x > 0) screen->SetAnchoredPosition({0, anchored.y});
    }
    TweenDef def;
    def.time = 2;
    def.easeType = EaseType::easeInOutQuad;
    Ref<LevelProgress> self(this);
    def.onComplete = [self](const std::any&) {
        if (self) self->LoadLevel();
    };
    // The destination is read only now, after the shift above, so the marker heads for where the
    // picture stands on the shifted screen.
    Tween::MoveTo(player->gameObject(), to->position() + kMarkerOffset, def);
}

// Invoke finds the method by its name, so this string and the one in Bind have to change together.
void LevelProgress::LoadLevel() { Invoke("LoadScene", 0.6f); }

void LevelProgress::LoadScene() {
    // Reads the saved level again instead of using selectedLevel, so testLevel changes the walk
    // but not the level that loads. A saved 49 loads Level1.
    const int level = LevelManager::PlayableLevelOrFirst(Prefs::GetInt(keys::SelectedLevel, 1));
    SceneManager::LoadScene("Level" + std::to_string(level));
}

void LevelProgress::Bind(TypeBuilder<LevelProgress>& b) {
    b.Field("LP_Pointers", &LevelProgress::LP_Pointers)
        .Field("locationPic_holders", &LevelProgress::locationPic_holders)
        .Field("player", &LevelProgress::player)
        .Field("screen", &LevelProgress::screen)
        .Field("rwTitleBgs", &LevelProgress::rwTitleBgs)
        .Field("level_Pics", &LevelProgress::level_Pics)
        .Field("testLevel", &LevelProgress::testLevel)
        .Field("selectedLevel", &LevelProgress::selectedLevel)
        .Field("totalLevels", &LevelProgress::totalLevels)
        .Field("currentLevelNumber", &LevelProgress::currentLevelNumber)
        .Field("displayLevelNumber", &LevelProgress::displayLevelNumber)
        .Field("totalLevelsInSet", &LevelProgress::totalLevelsInSet)
        .Method("LoadLevel", &LevelProgress::LoadLevel)
        .Method("LoadScene", &LevelProgress::LoadScene);
}

}  // namespace hr::game
