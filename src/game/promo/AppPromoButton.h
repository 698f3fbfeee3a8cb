// The cross-promotion client, one in each of the three promotion frames. On start it walks the
// server's chain, each step one HTTPS request started when the step before succeeded:
//
//   register this game (1) -> register this device (2) -> promotion enabled? (3) -> category (4)
//     -> promoted apps (5) -> pick one -> its picture's address (6) and orientation (7) -> picture (8)
//
// Registration runs only until both saved flags are 1, so a later launch starts at (1), (2) or (3).
// A step that fails (no reply, a status outside 2xx, an answer other than the one expected) ends the
// chain for this launch without a word. A ready picture is announced through `adReadyEvent`; a tap
// opens the promoted app's store page and reports the click (9) and the conversion (10); the
// presentation reports each showing (11).
//
// Every value put into a request is percent-encoded; promoted identifiers are accepted only as
// letters, digits, "." and "_"; pictures come only from https addresses; a tap opens only a link that
// starts with the store's page prefix (else this game's own page).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Event.h"

namespace hr {
template <class T>
class TypeBuilder;
class GameObject;
class GifPlayer;
class HttpCall;
class RawImage;
}  // namespace hr

namespace hr::game {

class AppPromoButton : public Behaviour {
public:
    // Set in the scene:
    int adNumber = 0;                         ///< index of this button's frame, 0..2
    Ref<RawImage> RimagePortrait;             ///< each picture carries a GifPlayer
    Ref<RawImage> RimageLandScape;
    Ref<RawImage> RimagePortraitBackground;
    Ref<RawImage> RimageLandScapeBackground;
    Ref<GameObject> portraitButton;           ///< the tappable button of each layout
    Ref<GameObject> LandScapeButton;
    std::string savedURLKey;                  ///< saved-settings key of the last store link
    // Filled at start and by the chain:
    std::string AppID;                        ///< this game's identifier, escaped
    std::string BaseUrl;                      ///< the promotion server for the platform
    std::string BaseUrlForApp;                ///< the store's page prefix for the platform
    std::string defaultAppID;                 ///< this game's identifier on that store
    std::string ClickedAppID;                 ///< the promoted app, dotted
    std::string resultString;                 ///< the store link a tap opens
    bool isAdEnabled = false;
    bool isPortrait = false;
    bool isGifReady = false;                  ///< the picture is a decoded animated GIF
    std::string imageURL;                     ///< the last picture asked for
    int PromoAppDetailsIndex1 = 0;            ///< the index passed with it
    bool didOpenURL = false;                  ///< a tap is being handled

    static std::string IsDeviceRegistered;    ///< saved-settings key names
    static std::string IsNewAppIDRegistered;
    static std::string RegisteredAppIDKey;
    /// Promoted apps still to hand out, shared by the three buttons; made from the first list reply.
    static std::vector<std::string> splittedAppIDsArray;
    static bool splittedAppIDsArrayMade;
    /// Raised with `adNumber` when this button's advert can be shown.
    static Event<int> adReadyEvent;

    // The chain's steps, one request each (numbers as above).
    Routine RegisterNewAppID();                                            // 1
    Routine RegisterDeviceID_AppID();                                      // 2
    Routine GetIsAdEnabled(int index);                                     // 3
    Routine GetCategoryIDFromAppID(std::string APPID, int index);          // 4
    Routine GetAllAppIDsFromDeviceID(std::string CategoryID);              // 5
    Routine GetImageURL(std::string APPID, int PromoAppDetailsIndex);      // 6
    Routine GetOrientation(std::string APPID, int PromoAppDetailsIndex);   // 7
    Routine GetTexture(std::string URL, int PromoAppDetailsIndex);         // 8, also asked for again by the frames
    Routine IncreaseClickCount();                                          // 9
    Routine SetAppID_DeviceIDForConversionCount();                         // 10
    Routine IncreaseImpressionCount();                                     // 11

    /// Both buttons' tap.
    void OpenURL();
    /// The GIF player's ready event: the animation is decoded.
    void GifReady();
    /// Development switch: clears the whole saved settings store.
    void deletePrefs();

    /// Whether either picture's player holds a decoded animation (only those adverts are placed).
    bool HasAnimation() const;
    GifPlayer* PortraitGif() const;
    GifPlayer* LandscapeGif() const;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<AppPromoButton>& b);
    static void ResetStatics();

private:
    std::shared_ptr<HttpCall> Request(const std::string& pathAndQuery) const;
    std::shared_ptr<HttpCall> Fetch(const std::string& url) const;
    std::string DeviceID() const;
    std::string ClickQuery(const char* request) const;
    void SizePieces();
    void ShowStill(const std::string& bytes, const std::string& url);
    void ShowGif(const std::string& bytes, const std::string& url);
    void SubscribeGifReady(GifPlayer* player);
    void HoldAnimator();
    std::string stillTexture_;
    uint64_t portraitReadyToken_ = 0, landscapeReadyToken_ = 0;
    Ref<GifPlayer> portraitSubscribed_, landscapeSubscribed_;
};

}  // namespace hr::game
