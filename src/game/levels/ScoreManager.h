// The coin total: the saved total plus this run's earnings. Earnings are saved only when a level is
// won (the race controller calls saveScore at the finish), so a crash and restart drops them.
#pragma once

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class ScoreManager : public Behaviour {
public:
    static inline Ref<ScoreManager> instance;

    int totalCoins = 0;  ///< the saved total from Start on, plus what this run earned

    void updateTotalScore(int score);  ///< adds to the total (score popups, coin pickups)
    void saveScore();                  ///< saves "totalCoins"

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<ScoreManager>& b);
};

}  // namespace hr::game
