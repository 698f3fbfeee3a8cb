// A placement: a rectangle in a screen where a rotating promotion advert is shown. The first
// placement of a run creates the promotion canvas with its three frames (which then live across
// scene loads); every placement then shows the frames whose animated pictures are ready, one after
// another, every `changeAdAfterSeconds` seconds, in index order. The statics below are shared by all
// placements and by the canvas (AppPromoCanvas), which also shows one advert at a time on the end
// screens.
//
// Rotation on the placement (`changeAD`): wait; hide what is shown; unless the rotation is off
// (`isAdActive`) or the canvas hidden, move to the next frame; show it if its advert is ready and
// come back after `changeAdAfterSeconds`, else fetch its picture again and try the next one a second
// later. `ShowAdNumber` starts at 2, so the first placement of a run shows frame 0 first.
#pragma once

#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"

namespace hr {
template <class T>
class TypeBuilder;
class Transform;
}  // namespace hr

namespace hr::game {

class AppPromoCanvas;
class AppPromoFrame;

class AppPromoTransform : public Behaviour {
public:
    Ref<AppPromoCanvas> appPromoCanvasTemplate;  ///< the canvas to create, with its three frames
    bool isAndroid = true;                       ///< which server and store the buttons use
    int changeAdAfterSeconds = 5;                ///< seconds an advert stays before the next
    std::string AppID;                           ///< this game's identifier ("" takes the run setting)
    bool DeletePrefs = false;                    ///< development switch: the buttons clear the saved settings
    bool showingAds = false;                     ///< the first ready advert has been acted on

    static int ShowAdNumber;                     ///< the frame shown or about to be; advanced modulo 3
    static std::vector<Ref<AppPromoFrame>> appPromoFramesStatic;
    static Ref<AppPromoTransform> instance;      ///< the most recent placement
    static Ref<AppPromoCanvas> appPromoCanvas;   ///< the canvas the placements work with
    static Ref<Transform> framePosition;         ///< where the rotation places its frame
    static float width;                          ///< the placement rectangle's size, for all frame layout
    static float height;
    static bool isAppAndroid;
    static std::string AppIDStatic;
    static int changeAdAfterSecondsStatic;
    static bool DeletePrefsStatic;
    static bool isAdActive;                      ///< the rotation may run
    static bool isAdReadyStatic;                 ///< an advert has been placed by adReady
    static bool hideAfterAdReady;                ///< a hide came before any advert was placed

    /// AppPromoButton::adReadyEvent, while this placement is enabled.
    void adReady(int index);
    Routine setFrame();
    Routine changeAD(int index, int delay);
    void showAd() { isAdActive = true; }
    void HideAd() { isAdActive = false; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Bind(TypeBuilder<AppPromoTransform>& b);

private:
    uint64_t adReadyToken_ = 0;
};

}  // namespace hr::game
