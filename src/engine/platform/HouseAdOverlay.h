// The working part of a full-screen house advert (interstitial or rewarded video), on the root of
// its prefab: a countdown in unscaled seconds shown in a text, and a close button. Without
// `closableEarly` the close button is hidden until the countdown has run out (an interstitial);
// with it the button works from the start (a rewarded video, which then pays nothing). The house
// service creates the advert from its prefab, listens through the two hooks and removes it on close.
#pragma once

#include <functional>
#include <string>

#include "core/Component.h"

namespace hr {

template <class T>
class TypeBuilder;
class GameObject;
class Image;
class Text;

class HouseAdOverlay : public Behaviour {
public:
    float countdownSeconds = 5;          ///< length of the advert, unscaled seconds
    bool closableEarly = false;          ///< close works during the countdown
    Ref<Text> countdownText;             ///< shows countdownFormat, then finishedText
    std::string countdownFormat = "{s}"; ///< "{s}" becomes the whole seconds left
    std::string finishedText;
    Ref<Image> progressBar;              ///< optional: filled by the share of the countdown played
    Ref<GameObject> closeButton;         ///< shown while closing is allowed; its click calls Close
    std::string rewardType = "reward";   ///< what a rewarded video pays when watched to the end
    float rewardAmount = 1;

    float remaining = 0;                 ///< seconds of the countdown left
    bool finished = false;               ///< the countdown ran out
    bool closed = false;

    std::function<void()> onFinished;    ///< the countdown ran out (set by the service)
    std::function<void()> onClose;       ///< the player closed the advert (set by the service)

    /// The close button's click: ends the advert when closing is allowed; otherwise nothing.
    void Close();
    bool closable() const { return finished || closableEarly; }

    void Awake() override;
    void Update() override;
    static void Bind(TypeBuilder<HouseAdOverlay>& b);

private:
    void Refresh();
    int createdFrame_ = -1;
};

}  // namespace hr
