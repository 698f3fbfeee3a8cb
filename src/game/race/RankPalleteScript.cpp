/*
 * Runs the rank panel as a list filled from the top. Awake publishes the panel in the static
 * instance and blanks the names; RankingManager::PostResults then calls postRank once per line,
 * with i keeping the place between calls.
 */
#include "game/race/RankPalleteScript.h"

#include "game/race/OpponentsNameScript.h"
#include "game/race/RankingManager.h"
#include "platform/Haptics.h"
#include "reflect/Registry.h"
#include "ui/Text.h"

namespace hr::game {

void RankPalleteScript::PlayerTime::Bind(TypeBuilder<PlayerTime>& b) {
    b.Field("playerName", &PlayerTime::playerName).Field("playerTime", &PlayerTime::playerTime);
}

void RankPalleteScript::Bind(TypeBuilder<RankPalleteScript>& b) {
    b.Static("instance", &RankPalleteScript::instance)
        .Field("racerRankPallete", &RankPalleteScript::racerRankPallete)
        .Field("i", &RankPalleteScript::i)
        .Field("wincolor", &RankPalleteScript::wincolor)
        .Field("lostcolor", &RankPalleteScript::lostcolor);
}

void RankPalleteScript::Awake() {
    instance = this;
    i = 0;
    for (PlayerTime& line : racerRankPallete)
        if (Text* name = line.playerName.get()) name->text = "--";
}

void RankPalleteScript::OnDestroy() {
    // A panel destroyed after another has taken over the instance must not clear the newer one.
    if (instance.get() == this) instance = nullptr;
}

void RankPalleteScript::postRank(bool isPlayer, bool winColor) {
    if (i >= static_cast<int>(racerRankPallete.size())) return;
    Text* name = racerRankPallete[i].playerName.get();
    if (isPlayer) {
        Haptics::Heavy();
        if (name) {
            name->text = "You";
            name->color = winColor ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
        }
    } else {
        const RankingManager* ranking = RankingManager::instance.get();
        if (name && ranking && i < static_cast<int>(ranking->raceCars.size()))
            name->text = OpponentsNameScript::getRandomName();
    }
    // Advances even when no name was written, so a missing Text leaves its own line unfilled
    // without shifting the later ones.
    ++i;
}

}  // namespace hr::game
