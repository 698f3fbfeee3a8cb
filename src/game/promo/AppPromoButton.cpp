// The promotion client's chain, its picture handling and its tap.
#include "game/promo/AppPromoButton.h"

#include "anim/Animator.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Random.h"
#include "platform/DeviceId.h"
#include "platform/GifPlayer.h"
#include "platform/Http.h"
#include "platform/PictureDecode.h"
#include "platform/Prefs.h"
#include "platform/UrlOpener.h"
#include "game/promo/AppPromoTransform.h"
#include "game/promo/PromoLayout.h"
#include "game/promo/PromoProtocol.h"
#include "game/promo/PromoSettings.h"
#include "reflect/Registry.h"
#include "render/Texture.h"
#include "ui/RawImage.h"

namespace hr::game {

using promo::EscapeID;
using promo::PercentEncode;
using promo::RemoveChars;
using promo::UnescapeID;

// Fetches one advert per button and turns it into a tappable picture. Start picks the first
// request from two saved flags, and each good reply starts the next step as a routine of its own,
// passing results on through arguments and members such as ClickedAppID and resultString. The
// three buttons draw from one static candidate list, filled once. A still is announced as soon as
// it is laid out, an animation when its player reports ready, both through adReadyEvent. A tap
// uses whatever link the chain has stored by then.
std::string AppPromoButton::IsDeviceRegistered = "IsDeviceRegistered";
std::string AppPromoButton::IsNewAppIDRegistered = "IsNewAppIDRegistered";
std::string AppPromoButton::RegisteredAppIDKey = "PromoRegisteredAppID";
std::vector<std::string> AppPromoButton::splittedAppIDsArray;
bool AppPromoButton::splittedAppIDsArrayMade = false;
Event<int> AppPromoButton::adReadyEvent;

// Drops the subscribers alone; the shared candidate list and its flag keep their contents.
void AppPromoButton::ResetStatics() { adReadyEvent.Clear(); }

// ---- requests ----------------------------------------------------------------------------------

std::shared_ptr<HttpCall> AppPromoButton::Fetch(const std::string& url) const {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = PromoSettings::TimeoutSeconds();
    // Connecting may take 10 seconds at most, and never more than the whole request: a timeout of
    // 30 gives 10, one of 6 gives 6.
    r.connectTimeoutSeconds = std::min(10.0, r.timeoutSeconds);
    r.caFile = PromoSettings::CaFile();
    return Http::Get(r);
}

// For calls to the promotion server; a picture's address is already complete, so GetTexture uses
// Fetch directly.
std::shared_ptr<HttpCall> AppPromoButton::Request(const std::string& pathAndQuery) const {
    return Fetch(BaseUrl + pathAndQuery);
}

std::string AppPromoButton::DeviceID() const { return promo::CleanDeviceID(DeviceId::Get()); }

// Builds the query shared by the click, conversion and impression reports. AppID was escaped in
// Start, while ClickedAppID is kept dotted for the store link and so is escaped here.
std::string AppPromoButton::ClickQuery(const char* request) const {
    return std::string(request) + "?AppID=" + PercentEncode(AppID) + "&PromoAppID=" + PercentEncode(EscapeID(ClickedAppID)) +
           "&DeviceID=" + PercentEncode(DeviceID());
}

// ---- start -----------------------------------------------------------------------------------------

void AppPromoButton::Start() {
    // Must come before the flags are read below: a cleared store sends this launch through
    // registration from the first step.
    if (AppPromoTransform::DeletePrefsStatic) Prefs::DeleteAll();
    bool android = AppPromoTransform::isAppAndroid;
    BaseUrl = PromoSettings::BaseUrl(android);
    BaseUrlForApp = PromoSettings::StorePrefix(android);
    defaultAppID = PromoSettings::OwnAppID(android);
    // The identifier set on the placement wins, and the platform's default stands in when it is
    // empty. It is escaped once here; the requests only percent-encode it.
    AppID = EscapeID(AppPromoTransform::AppIDStatic.empty() ? defaultAppID : AppPromoTransform::AppIDStatic);
    SizePieces();
    // Parks the button while the chain runs; the canvas brings it back by setting its local
    // position to zero.
    transform()->SetPosition(promo::FarAway());
    // The flags are tested in chain order. With 1 and 0, for example, the game was registered but
    // the device step has not succeeded yet, so the chain resumes there.
    if (Prefs::GetInt(IsNewAppIDRegistered, 0) == 0)
        StartRoutine(RegisterNewAppID());
    else if (Prefs::GetInt(IsDeviceRegistered, 0) == 0)
        StartRoutine(RegisterDeviceID_AppID());
    else
        StartRoutine(GetIsAdEnabled(adNumber));
}

// The pictures and buttons of both layouts, sized from the frame this button sits in.
void AppPromoButton::SizePieces() {
    Transform* parent = transform()->parent();
    Vector2 frame = promo::SizeOf(parent ? parent->gameObject() : nullptr);
    float w = frame.x, h = frame.y;
    // Portrait takes two thirds of the width at full height, landscape the full width at two
    // thirds of the height: a 900 by 600 frame gives 600 by 600 and 900 by 400.
    // AppPromoCanvas::PlaceFrame sizes the pieces again when it places the advert.
    Vector2 portrait{w - w / 3, h}, landscape{w, h - h / 3};
    auto objectOf = [](const Ref<RawImage>& r) -> GameObject* { return r ? r->gameObject() : nullptr; };
    promo::SetSize(objectOf(RimagePortrait), portrait);
    promo::SetSize(portraitButton.get(), portrait);
    promo::SetSize(objectOf(RimageLandScape), landscape);
    promo::SetSize(objectOf(RimagePortraitBackground), landscape);
    promo::SetSize(objectOf(RimageLandScapeBackground), landscape);
    promo::SetSize(LandScapeButton.get(), landscape);
}

// ---- registration ----------------------------------------------------------------------------------

Routine AppPromoButton::RegisterNewAppID() {
    auto call = Request("registernewappid?AppID=" + PercentEncode(AppID));
    co_await wait_http(call);
    // A good status is not enough here: unless the body is exactly 1 the flag stays 0, and the
    // next launch asks again.
    if (!call->reply().ok() || call->reply().body != "1") co_return;
    Prefs::SetInt(IsNewAppIDRegistered, 1);
    // With the device already registered, promotion starts at the next launch.
    if (Prefs::GetInt(IsDeviceRegistered, 0) == 0) {
        StartRoutine(RegisterDeviceID_AppID());
        Prefs::SetString(RegisteredAppIDKey, AppID);
    }
}

Routine AppPromoButton::RegisterDeviceID_AppID() {
    auto call = Request("registerappiddeviceid?AppID=" + PercentEncode(AppID) + "&DeviceID=" + PercentEncode(DeviceID()));
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    // Saved before the next step starts, so a failure further down the chain does not bring the
    // registration back. Unlike the step before, any body is accepted.
    Prefs::SetInt(IsDeviceRegistered, 1);
    StartRoutine(GetIsAdEnabled(adNumber));
}

Routine AppPromoButton::GetIsAdEnabled(int /*index*/) {
    auto call = Request("getisadenabledfromappid?AppID=" + PercentEncode(AppID));
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    // The body is compared as it comes, without stripping quotes, so anything but a bare 1 counts
    // as disabled.
    if (call->reply().body == "1") {
        isAdEnabled = true;
        StartRoutine(GetCategoryIDFromAppID(AppID, adNumber));
    } else {
        // No further step is started from here, so no list or picture is requested, and neither
        // layout's button is left on.
        isAdEnabled = false;
        promo::SetActive(portraitButton.get(), false);
        promo::SetActive(LandScapeButton.get(), false);
    }
}

Routine AppPromoButton::GetCategoryIDFromAppID(std::string APPID, int /*index*/) {
    auto call = Request("getcategoryidfromourappid?AppID=" + PercentEncode(APPID));
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    StartRoutine(GetAllAppIDsFromDeviceID(RemoveChars(call->reply().body, "\"")));
}

// ---- picking a promoted app ------------------------------------------------------------------------

Routine AppPromoButton::GetAllAppIDsFromDeviceID(std::string CategoryID) {
    // The category's quotes are stripped here as well, so starting this step with a raw reply
    // gives the same query.
    auto call = Request("getallappidsfromdeviceid?DeviceID=" + PercentEncode(DeviceID()) +
                        "&CategoryID=" + PercentEncode(RemoveChars(CategoryID, "\"")));
    co_await wait_http(call);
    if (!call->reply().ok()) {
        // No list this time: a tap opens the last link saved for this frame, or this game's own page.
        resultString = Prefs::GetString(savedURLKey, BaseUrlForApp + UnescapeID(defaultAppID));
        // A quote or bracket at the front would fail the prefix test in OpenURL, and the saved
        // link would be passed over.
        resultString = RemoveChars(resultString, "\"[");
        co_return;
    }
    // The first good reply fills the list for all three buttons and later replies are not parsed,
    // so apps already handed out do not return. The flag decides, not emptiness: an empty first
    // list stays empty.
    if (!splittedAppIDsArrayMade) {
        splittedAppIDsArray = promo::ParseAppIDList(call->reply().body);
        splittedAppIDsArrayMade = true;
    }
    std::vector<std::string>& list = splittedAppIDsArray;
    if (list.empty()) co_return;
    // The last entry is no candidate while two or more remain; it is what later picks reuse.
    int count = static_cast<int>(list.size());
    // The upper bound is exclusive. With A, B and C the draw is 0 or 1, with two left it is 0, and
    // with one left it is 0 again, so C is what every later pick gets.
    int pick = Random::Range(0, count - 1);
    // Copied out before the erase below, which shifts the entries behind it.
    ClickedAppID = list[size_t(pick)];
    if (count > 1) list.erase(list.begin() + pick);
    std::string escaped = EscapeID(ClickedAppID);
    // Picture and orientation are requested side by side; neither waits for the other.
    StartRoutine(GetImageURL(escaped, adNumber));
    StartRoutine(GetOrientation(escaped, adNumber));
    resultString = BaseUrlForApp + ClickedAppID;
    // Saved only for an identifier that passes the check, because this link is the fallback when a
    // later launch gets no list.
    if (promo::IsValidPromoAppID(ClickedAppID)) Prefs::SetString(savedURLKey, resultString);
}

Routine AppPromoButton::GetImageURL(std::string APPID, int PromoAppDetailsIndex) {
    // Ends before any request, so imageURL stays as it was and AppPromoCanvas::FetchPictureAgain
    // gets nothing new to repeat.
    if (APPID == "0" || APPID.empty()) co_return;
    auto call = Request("getimagefromappid?PromoAppID=" + PercentEncode(APPID));
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    StartRoutine(GetTexture(RemoveChars(call->reply().body, "\""), PromoAppDetailsIndex));
}

Routine AppPromoButton::GetOrientation(std::string APPID, int /*PromoAppDetailsIndex*/) {
    auto call = Request("getorientationfromappid?PromoAppID=" + PercentEncode(APPID));
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    // The match is exact and case-sensitive once the quotes are gone; any other reply selects
    // landscape.
    isPortrait = RemoveChars(call->reply().body, "\"") == "Portrait";
    promo::SetActive(portraitButton.get(), isPortrait);
    promo::SetActive(LandScapeButton.get(), !isPortrait);
}

// ---- the picture -------------------------------------------------------------------------------------

Routine AppPromoButton::GetTexture(std::string URL, int PromoAppDetailsIndex) {
    if (URL.empty()) co_return;  // nothing was ever asked for: nothing to fetch again
    // The chain and AppPromoCanvas::FetchPictureAgain both come through here, so this test covers
    // repeated fetches too.
    if (!Http::IsHttpsAddress(URL)) {
        Log("AppPromoButton: picture address is not an https address, not fetched: " + promo::Printable(URL));
        co_return;
    }
    // Recorded before the request goes out, so a fetch that fails can be repeated with the same
    // two values. URL is a copy on purpose of the signature: a repeat passes imageURL itself, and
    // the text is needed again after the wait.
    imageURL = URL;
    PromoAppDetailsIndex1 = PromoAppDetailsIndex;
    auto call = Fetch(URL);
    co_await wait_http(call);
    if (!call->reply().ok()) co_return;
    HoldAnimator();
    // All four pictures go on whatever the orientation; the functions below choose the layout by
    // switching the two buttons.
    for (const Ref<RawImage>* r : {&RimagePortrait, &RimageLandScape, &RimagePortraitBackground, &RimageLandScapeBackground})
        if (*r) (*r)->gameObject()->SetActive(true);
    // The address, not the bytes, chooses the path: a lower-case gif anywhere in it, as in
    // banner.gif, picks the player, and anything else goes to the still decoder.
    if (URL.find("gif") != std::string::npos)
        ShowGif(call->reply().body, URL);
    else
        ShowStill(call->reply().body, URL);
}

// The button's animator stops driving it once a picture is shown (it plays nothing back).
void AppPromoButton::HoldAnimator() {
    if (auto* animator = GetComponent<Animator>()) animator->speed = 0;
}

// Switches to the current layout, then hands the bytes to that layout's player. The advert is
// announced from GifReady, once the player raises its ready event.
void AppPromoButton::ShowGif(const std::string& bytes, const std::string& url) {
    Transform* parent = transform()->parent();
    Vector2 frame = promo::SizeOf(parent ? parent->gameObject() : nullptr);
    float w = frame.x, h = frame.y;
    GifPlayer* player = nullptr;
    if (isPortrait) {
        promo::SetSize(gameObject(), {w - w / 3, h});
        promo::SetActive(portraitButton.get(), true);
        promo::SetActive(LandScapeButton.get(), false);
        player = PortraitGif();
    } else {
        promo::SetActive(portraitButton.get(), false);
        promo::SetActive(LandScapeButton.get(), true);
        player = LandscapeGif();
    }
    // The picture may be unset or carry no player; the layout is then switched but nothing is
    // decoded.
    if (player) {
        player->fileName = url;
        player->autoPlay = true;
        isGifReady = player->Initialize(bytes);
        SubscribeGifReady(player);
    }
    if (!isPortrait) promo::SetSize(gameObject(), {w, h - h / 3});
}

void AppPromoButton::ShowStill(const std::string& bytes, const std::string& url) {
    Result<Picture> picture = DecodeStill(bytes, url);
    // Returning here leaves any earlier still in place and imageURL set, so the picture can be
    // asked for again.
    if (!picture) {
        Log("AppPromoButton: picture dropped: " + picture.status().ToString());
        return;
    }
    auto data = std::make_shared<TextureData>();
    data->width = picture->width;
    data->height = picture->height;
    data->rgba = std::move(picture->rgba);
    // The name comes from this object's handle, so the three buttons do not overwrite each other's
    // stills, while a repeated fetch by the same button reuses its own entry. OnDestroy removes it
    // by this name.
    stillTexture_ = "promo-still:" + std::to_string(handleIndex()) + "." + std::to_string(handleGeneration());
    Textures::Put(stillTexture_, data);
    // Both layouts share the one texture, so either can show it.
    if (RimagePortrait) RimagePortrait->texture = TextureRef(stillTexture_);
    if (RimageLandScape) RimageLandScape->texture = TextureRef(stillTexture_);
    Transform* parent = transform()->parent();
    GameObject* frameObject = parent ? parent->gameObject() : nullptr;
    Vector2 frame = promo::SizeOf(frameObject);
    float w = frame.x, h = frame.y;
    if (isPortrait) {
        promo::SetSize(gameObject(), {w - w / 3, h});
        promo::SetActive(portraitButton.get(), true);
        promo::SetActive(LandScapeButton.get(), false);
        // A still has no player to report it ready, so it is announced here, after the layout has
        // been chosen.
        adReadyEvent.Invoke(adNumber);
        promo::Toggle(frameObject);
    } else {
        promo::SetActive(portraitButton.get(), false);
        promo::SetActive(LandScapeButton.get(), true);
        adReadyEvent.Invoke(adNumber);
        promo::Toggle(frameObject);
        promo::SetSize(gameObject(), {w, h - h / 3});
    }
}

// Each player is listened to once, however often its picture is fetched again.
void AppPromoButton::SubscribeGifReady(GifPlayer* player) {
    bool portrait = player == PortraitGif();
    Ref<GifPlayer>& subscribed = portrait ? portraitSubscribed_ : landscapeSubscribed_;
    // Compares the player itself rather than a flag, so a different player on the same picture
    // would get a subscription of its own.
    if (subscribed.get() == player) return;
    // The callback captures this button, so the token has to be kept: OnDestroy needs it to
    // unsubscribe, or the player could call into a destroyed object.
    uint64_t token = player->readyEvent().Subscribe([this] { GifReady(); });
    (portrait ? portraitReadyToken_ : landscapeReadyToken_) = token;
    subscribed = player;
}

void AppPromoButton::GifReady() {
    adReadyEvent.Invoke(adNumber);
    Transform* parent = transform()->parent();
    promo::Toggle(parent ? parent->gameObject() : nullptr);
}

GifPlayer* AppPromoButton::PortraitGif() const { return RimagePortrait ? RimagePortrait->GetComponent<GifPlayer>() : nullptr; }
GifPlayer* AppPromoButton::LandscapeGif() const {
    return RimageLandScape ? RimageLandScape->GetComponent<GifPlayer>() : nullptr;
}

// Looks at both players whichever layout is current. A missing picture or player counts as no
// animation, and a still does not count either.
bool AppPromoButton::HasAnimation() const {
    GifPlayer* p = PortraitGif();
    GifPlayer* l = LandscapeGif();
    return (p && p->HasAnimation()) || (l && l->HasAnimation());
}

// ---- the tap and the counts --------------------------------------------------------------------------

void AppPromoButton::OpenURL() {
    if (didOpenURL) return;
    // Set before the reports start, so further taps are dropped until IncreaseClickCount gets its
    // answer or OnDisable clears the flag.
    didOpenURL = true;
    StartRoutine(IncreaseClickCount());
    StartRoutine(SetAppID_DeviceIDForConversionCount());
    // Only a store page is ever opened: a link from anywhere else gives way to this game's own page.
    bool storeLink = !BaseUrlForApp.empty() && resultString.size() > BaseUrlForApp.size() &&
                     resultString.compare(0, BaseUrlForApp.size(), BaseUrlForApp) == 0;
    // A tap before the chain has stored a link leads to this game's own page, and so does a link
    // that is no longer than the prefix, since it names no app.
    UrlOpener::Open(storeLink ? resultString : BaseUrlForApp + UnescapeID(defaultAppID));
}

Routine AppPromoButton::IncreaseClickCount() {
    auto call = Request(ClickQuery("appidclickcount"));
    co_await wait_http(call);
    // Cleared whether or not the report succeeded, so a failed request does not block the next
    // tap.
    didOpenURL = false;
}

Routine AppPromoButton::SetAppID_DeviceIDForConversionCount() {
    auto call = Request(ClickQuery("appiddeviceidconversioncount"));
    co_await wait_http(call);
}

// Started by AppPromoCanvas::changeAD when it places this advert; the reply is not looked at.
Routine AppPromoButton::IncreaseImpressionCount() {
    auto call = Request(ClickQuery("appidimpressioncount"));
    co_await wait_http(call);
}

// The registration flags and the saved link go too, so the next Start begins with registration.
void AppPromoButton::deletePrefs() { Prefs::DeleteAll(); }

// ---- lifecycle ---------------------------------------------------------------------------------------

// Switching the frame off ends this button's routines, the click report's among them: the tap it
// belonged to is over, so the next one is taken.
void AppPromoButton::OnDisable() { didOpenURL = false; }

void AppPromoButton::OnDestroy() {
    // The player can be destroyed before this button; the reference then gives null and there is
    // nothing left to unsubscribe from.
    if (GifPlayer* p = portraitSubscribed_.get()) p->readyEvent().Unsubscribe(portraitReadyToken_);
    if (GifPlayer* l = landscapeSubscribed_.get()) l->readyEvent().Unsubscribe(landscapeReadyToken_);
    // The name is empty until a still has been decoded, and then there is no entry to remove.
    if (!stillTexture_.empty()) Textures::Remove(stillTexture_);
}

void AppPromoButton::Bind(TypeBuilder<AppPromoButton>& b) {
    b.Field("adNumber", &AppPromoButton::adNumber)
        .Field("RimagePortrait", &AppPromoButton::RimagePortrait)
        .Field("RimageLandScape", &AppPromoButton::RimageLandScape)
        .Field("RimagePortraitBackground", &AppPromoButton::RimagePortraitBackground)
        .Field("RimageLandScapeBackground", &AppPromoButton::RimageLandScapeBackground)
        .Field("portraitButton", &AppPromoButton::portraitButton)
        .Field("LandScapeButton", &AppPromoButton::LandScapeButton)
        .Field("savedURLKey", &AppPromoButton::savedURLKey)
        .Field("AppID", &AppPromoButton::AppID)
        .Field("BaseUrl", &AppPromoButton::BaseUrl)
        .Field("BaseUrlForApp", &AppPromoButton::BaseUrlForApp)
        .Field("defaultAppID", &AppPromoButton::defaultAppID)
        .Field("ClickedAppID", &AppPromoButton::ClickedAppID)
        .Field("resultString", &AppPromoButton::resultString)
        .Field("isAdEnabled", &AppPromoButton::isAdEnabled)
        .Field("isPortrait", &AppPromoButton::isPortrait)
        .Field("isGifReady", &AppPromoButton::isGifReady)
        .Field("imageURL", &AppPromoButton::imageURL)
        .Field("PromoAppDetailsIndex1", &AppPromoButton::PromoAppDetailsIndex1)
        .Field("didOpenURL", &AppPromoButton::didOpenURL)
        .Static("IsDeviceRegistered", &AppPromoButton::IsDeviceRegistered)
        .Static("IsNewAppIDRegistered", &AppPromoButton::IsNewAppIDRegistered)
        .Static("RegisteredAppIDKey", &AppPromoButton::RegisteredAppIDKey)
        .Static("splittedAppIDsArray", &AppPromoButton::splittedAppIDsArray)
        .Static("splittedAppIDsArrayMade", &AppPromoButton::splittedAppIDsArrayMade)
        .Method("RegisterNewAppID", &AppPromoButton::RegisterNewAppID)
        .Method("RegisterDeviceID_AppID", &AppPromoButton::RegisterDeviceID_AppID)
        .Method("GetIsAdEnabled", &AppPromoButton::GetIsAdEnabled)
        .Method("GetAllAppIDsFromDeviceID", &AppPromoButton::GetAllAppIDsFromDeviceID)
        .Method("IncreaseClickCount", &AppPromoButton::IncreaseClickCount)
        .Method("SetAppID_DeviceIDForConversionCount", &AppPromoButton::SetAppID_DeviceIDForConversionCount)
        .Method("IncreaseImpressionCount", &AppPromoButton::IncreaseImpressionCount)
        .Method("OpenURL", &AppPromoButton::OpenURL)
        .Method("GifReady", &AppPromoButton::GifReady)
        .Method("deletePrefs", &AppPromoButton::deletePrefs);
}

}  // namespace hr::game
