// The promotion canvas: three frames (one AppPromoButton each) kept across scene loads, first
// instance kept. The end screens ask it for one advert at one of its anchors (`ShowAd(anchor)`:
// the frame after the current one, if its animated picture is ready, once per screen) and hide the
// adverts when play goes on (`HideAd`). A hide before any advert was ever placed leaves the canvas
// up, so the first advert can still arrive; after that a hide switches the canvas off.
//
// Parking a frame or button means moving it to (3453, 3453, 3455), off screen. Only frames whose
// picture is a decoded animated GIF count as ready; still pictures are never placed.
#pragma once

#include <vector>

#include "core/Component.h"

namespace hr {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace hr

namespace hr::game {

class AppPromoButton;
class AppPromoFrame;

class AppPromoCanvas : public Behaviour {
public:
    std::vector<Ref<AppPromoFrame>> appPromoFrames;  ///< the three frames, by index
    Ref<Transform> gameLostTransform;                ///< anchors of the end screens' adverts
    Ref<Transform> gameWonTransform;
    Ref<Transform> gameCrashTransform;
    Ref<Transform> gamePauseTransform;
    bool isAdShowing = false;                        ///< this end screen has had its advert

    static Ref<AppPromoCanvas> instance;
    static bool MenuButtonsClicked;                  ///< the race was started from the start screen

    /// An end screen's advert at `adTransform`: the placements' rotation pauses.
    void ShowAd(Transform* adTransform);
    /// The rotation on the current placement, from its next frame on.
    void ShowAd();
    void HideAd();
    Routine changeAD(int index, float delay, Ref<Transform> adTransform);

    void Start() override;
    static void Bind(TypeBuilder<AppPromoCanvas>& b);

    // Frame steps shared with the placements; all accept frames that are gone.
    static AppPromoButton* ButtonOf(const AppPromoFrame* frame);
    /// The frame's button holds a decoded animation.
    static bool IsAdReady(const AppPromoFrame* frame);
    /// Sizes the frame from the placement's rectangle, moves it to the anchor, refreshes it.
    static void PlaceFrame(AppPromoFrame* frame, const Transform* anchor);
    /// Shows the button's four pictures.
    static void ActivatePictures(AppPromoButton* button);
    /// Fetches the button's picture again (nothing when it never had an address).
    static void FetchPictureAgain(AppPromoButton* button);
    /// Parks every frame's button (world position).
    static void ParkButtons(const std::vector<Ref<AppPromoFrame>>& frames);
    /// The frame at `index`, or null.
    static AppPromoFrame* FrameAt(const std::vector<Ref<AppPromoFrame>>& frames, int index);
};

}  // namespace hr::game
