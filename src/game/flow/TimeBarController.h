// The drift time bar of the HUD: a full bar in a holder that drops into view when it is switched on
// during a race. Nothing in the game reads it.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class TimeBarController : public Behaviour {
public:
    static inline Ref<TimeBarController> instance;
    Ref<Image> timeBarBG;
    Ref<Image> timeBar;       ///< filled picture
    Ref<Text> timerText;
    float fillValue = 1;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<TimeBarController>& b);

private:
    Routine SettleHolder(Vector3 place);
};

}  // namespace hr::game
