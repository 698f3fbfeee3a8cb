// The full-screen house advert's countdown and close button.
#include "platform/HouseAdOverlay.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "reflect/Registry.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace hr {

// Runs an advert's countdown on unscaled time and mirrors it in the close button, progress bar and
// text. Awake sets the starting state, Update counts down until finished or closed, and both
// redraw through Refresh. Close reports back through onClose, and only when closable() allows it.
// A countdown of zero or less starts out finished.
void HouseAdOverlay::Awake() {
    remaining = countdownSeconds;
    finished = remaining <= 0;
    createdFrame_ = Time::frameCount;
    Refresh();
}

void HouseAdOverlay::Update() {
    // The frame that created the advert already spent its time before the advert was there.
    if (finished || closed || Time::frameCount == createdFrame_) return;
    remaining -= Time::unscaledDeltaTime;
    // The small tolerance ends the countdown when float rounding leaves a sliver above zero.
    if (remaining <= 1e-6f) {
        remaining = 0;
        finished = true;
    }
    Refresh();
    // Called after Refresh, so the handler finds the finished text and full bar in place. It can't
    // repeat, since finished stops later updates at the top.
    if (finished && onFinished) onFinished();
}

void HouseAdOverlay::Close() {
    if (closed || !closable()) return;
    // Set before the callback, so a Close call made from inside onClose returns at once.
    closed = true;
    if (onClose) onClose();
}

void HouseAdOverlay::Refresh() {
    if (GameObject* button = closeButton.get(); button && button->activeSelf() != closable()) button->SetActive(closable());
    // The bar fills as time passes: 4 s left of 10 gives 0.6. A zero countdown shows a full bar
    // instead of dividing by zero.
    if (Image* bar = progressBar.get())
        bar->SetFillAmount(countdownSeconds > 0 ? 1 - remaining / countdownSeconds : 1);
    Text* text = countdownText.get();
    if (!text) return;
    if (finished) {
        text->text = finishedText;
        return;
    }
    std::string s = countdownFormat;
    // Rounds up, so 2.3 s left reads 3. The small subtraction keeps 3.00001 from reading 4.
    std::string seconds = std::to_string(static_cast<int>(std::ceil(remaining - 1e-4f)));
    // Replaces every {s}, resuming the search after the digits just inserted.
    for (size_t at = s.find("{s}"); at != std::string::npos; at = s.find("{s}", at + seconds.size()))
        s.replace(at, 3, seconds);
    text->text = s;
}

void HouseAdOverlay::Bind(TypeBuilder<HouseAdOverlay>& b) {
    b.Field("countdownSeconds", &HouseAdOverlay::countdownSeconds)
        .Field("closableEarly", &HouseAdOverlay::closableEarly)
        .Field("countdownText", &HouseAdOverlay::countdownText)
        .Field("countdownFormat", &HouseAdOverlay::countdownFormat)
        .Field("finishedText", &HouseAdOverlay::finishedText)
        .Field("progressBar", &HouseAdOverlay::progressBar)
        .Field("closeButton", &HouseAdOverlay::closeButton)
        .Field("rewardType", &HouseAdOverlay::rewardType)
        .Field("rewardAmount", &HouseAdOverlay::rewardAmount)
        .Field("remaining", &HouseAdOverlay::remaining)
        .Field("finished", &HouseAdOverlay::finished)
        .Field("closed", &HouseAdOverlay::closed)
        .Method("Close", &HouseAdOverlay::Close);
}

}  // namespace hr
