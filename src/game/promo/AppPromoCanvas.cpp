// The promotion canvas: the end screens' adverts, hiding, and the frame steps the placements share.
#include "game/promo/AppPromoCanvas.h"

#include "core/GameObject.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoFrame.h"
#include "game/promo/AppPromoTransform.h"
#include "game/promo/PromoLayout.h"
#include "reflect/Registry.h"
#include "ui/RawImage.h"

namespace hr::game {

// Brings the advert frames onto the game's screens and takes them off again. Both forms of ShowAd
// begin with HideAd, which stops pending placements, and then run a changeAD: the placement's own,
// or the one here for a given anchor. The turn, the active mark and the advert size are statics of
// AppPromoTransform, so they outlast a single call. An advert whose animation is decoded is placed
// and reported; otherwise its picture is requested again. The static frame steps ignore missing
// frames and buttons.
Ref<AppPromoCanvas> AppPromoCanvas::instance;
bool AppPromoCanvas::MenuButtonsClicked = false;

namespace {
GameObject* ObjectOf(const Ref<RawImage>& r) { return r ? r->gameObject() : nullptr; }
}  // namespace

void AppPromoCanvas::Start() {
    // A scene loaded again can bring a second canvas. It removes itself, because the first
    // persists across loads and the static must keep pointing to it.
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void AppPromoCanvas::HideAd() {
    // Otherwise the mark is left as it is; both forms of ShowAd set it themselves right after this
    // call.
    if (MenuButtonsClicked) AppPromoTransform::isAdActive = false;
    // A changeAD still waiting out its delay would otherwise place an advert after the hiding.
    StopAllRoutines();
    // The placement may belong to a scene that has been unloaded since.
    if (AppPromoTransform* placement = AppPromoTransform::instance.get()) placement->StopAllRoutines();
    for (const Ref<AppPromoFrame>& frame : appPromoFrames)
        if (frame) frame->transform()->SetLocalPosition(promo::FarAway());
    // Until an advert is ready the canvas stays active, since switching it off would end the
    // routines beneath it, the buttons' requests among them. The flag leaves the hiding for later.
    if (AppPromoTransform::isAdReadyStatic)
        gameObject()->SetActive(false);
    else
        AppPromoTransform::hideAfterAdReady = true;
}

void AppPromoCanvas::ShowAd() {
    HideAd();
    // Has to follow HideAd, which may clear it. While it is set, the anchored changeAD here
    // returns without placing anything.
    AppPromoTransform::isAdActive = true;
    gameObject()->SetActive(true);
    for (const Ref<AppPromoFrame>& frame : appPromoFrames)
        if (AppPromoButton* button = ButtonOf(frame.get())) button->transform()->SetLocalPosition({0, 0, 0});
    AppPromoTransform* placement = AppPromoTransform::instance.get();
    if (!placement) return;
    placement->StopAllRoutines();
    // The routine belongs to the placement but runs on this canvas, so the StopAllRoutines in
    // HideAd ends it.
    StartRoutine(placement->changeAD(AppPromoTransform::ShowAdNumber, 0));
}

void AppPromoCanvas::ShowAd(Transform* adTransform) {
    HideAd();
    AppPromoTransform::isAdActive = false;
    gameObject()->SetActive(true);
    // With this or isAdActive still set, changeAD would return before placing anything.
    isAdShowing = false;
    StartRoutine(changeAD(AppPromoTransform::ShowAdNumber, 0, adTransform));
}

// Waits in real time (a zero delay goes on at once), so the end screens' adverts come even while
// the game's time stands still.
Routine AppPromoCanvas::changeAD(int /*index*/, float delay, Ref<Transform> adTransform) {
    if (delay > 0) co_await wait_realtime(delay);
    // Tested after the wait, because another call may have shown an advert in the meantime.
    if (AppPromoTransform::isAdActive || isAdShowing) co_return;
    isAdShowing = true;
    // The turn runs 0, 1, 2, 0. It moves on even when the frame proves not ready, so the next call
    // tries the following one.
    AppPromoTransform::ShowAdNumber = (AppPromoTransform::ShowAdNumber + 1) % 3;
    if (!gameObject()->activeInHierarchy()) co_return;
    // Clears away the previous advert even if the new one cannot be placed.
    ParkButtons(appPromoFrames);
    AppPromoFrame* frame = FrameAt(appPromoFrames, AppPromoTransform::ShowAdNumber);
    AppPromoButton* button = ButtonOf(frame);
    if (IsAdReady(frame)) {
        ActivatePictures(button);
        PlaceFrame(frame, adTransform.get());
        // IsAdReady has already established that the button exists.
        button->StartRoutine(button->IncreaseImpressionCount());
    } else {
        FetchPictureAgain(button);
    }
}

// ---- frame steps -------------------------------------------------------------------------------

AppPromoFrame* AppPromoCanvas::FrameAt(const std::vector<Ref<AppPromoFrame>>& frames, int index) {
    // The negative test comes first, since the cast would turn -1 into a huge index.
    return index >= 0 && size_t(index) < frames.size() ? frames[size_t(index)].get() : nullptr;
}

AppPromoButton* AppPromoCanvas::ButtonOf(const AppPromoFrame* frame) {
    return frame ? frame->gameObject()->GetComponentInChildren<AppPromoButton>(true) : nullptr;
}

bool AppPromoCanvas::IsAdReady(const AppPromoFrame* frame) {
    AppPromoButton* button = ButtonOf(frame);
    return button && button->HasAnimation();
}

void AppPromoCanvas::PlaceFrame(AppPromoFrame* frame, const Transform* anchor) {
    AppPromoButton* button = ButtonOf(frame);
    if (!button || !anchor) return;
    const float W = AppPromoTransform::width, H = AppPromoTransform::height, h = H - H / 3;
    Vector2 portrait{W - W / 3, H}, landscape{W, h};
    promo::SetSize(frame->gameObject(), {W, H});
    promo::SetSize(button->gameObject(), {W, H});
    promo::SetSize(button->portraitButton.get(), portrait);
    promo::SetSize(ObjectOf(button->RimagePortrait), portrait);
    promo::SetSize(button->LandScapeButton.get(), landscape);
    promo::SetSize(ObjectOf(button->RimageLandScape), landscape);
    // At 900 by 600, h is 400: this background becomes 990 by 540 and the portrait one 720 by 738,
    // both larger than their pictures.
    promo::SetSize(ObjectOf(button->RimageLandScapeBackground), {1.1f * W, 1.35f * h});
    promo::SetSize(ObjectOf(button->RimagePortraitBackground), {1.2f * portrait.x, 1.23f * H});
    frame->transform()->SetPosition(anchor->position());
    // Parking moved the button away, so the pieces return to local zero and follow the frame to
    // the anchor.
    for (GameObject* o : {button->portraitButton.get(), button->LandScapeButton.get(), ObjectOf(button->RimagePortrait),
                          ObjectOf(button->RimageLandScape), button->gameObject()})
        if (o) o->transform()->SetLocalPosition({0, 0, 0});
    // The backgrounds sit a little lower than the pictures.
    if (GameObject* bg = ObjectOf(button->RimageLandScapeBackground))
        bg->transform()->SetLocalPosition({0, -0.25f * (1.08f * h - h), 0});
    // With h at 400 this background sinks by 12 (0.25 times 0.12 times 400) and the landscape one
    // by 8.
    if (GameObject* bg = ObjectOf(button->RimagePortraitBackground))
        bg->transform()->SetLocalPosition({0, -0.25f * (1.12f * h - h), 0});
    promo::Toggle(frame->gameObject());
}

void AppPromoCanvas::ActivatePictures(AppPromoButton* button) {
    if (!button) return;
    for (const Ref<RawImage>* r : {&button->RimagePortrait, &button->RimageLandScape, &button->RimagePortraitBackground,
                                   &button->RimageLandScapeBackground})
        promo::SetActive(ObjectOf(*r), true);
}

void AppPromoCanvas::FetchPictureAgain(AppPromoButton* button) {
    // An empty address means no picture was requested yet, and an inactive button could not run
    // the routine.
    if (!button || button->imageURL.empty() || !button->gameObject()->activeInHierarchy()) return;
    button->StartRoutine(button->GetTexture(button->imageURL, button->PromoAppDetailsIndex1));
}

void AppPromoCanvas::ParkButtons(const std::vector<Ref<AppPromoFrame>>& frames) {
    for (const Ref<AppPromoFrame>& frame : frames)
        if (AppPromoButton* button = ButtonOf(frame.get())) button->transform()->SetPosition(promo::FarAway());
}

void AppPromoCanvas::Bind(TypeBuilder<AppPromoCanvas>& b) {
    // ShowAd is overloaded, so the cast below selects the form that takes an anchor.
    b.Field("appPromoFrames", &AppPromoCanvas::appPromoFrames)
        .Field("gameLostTransform", &AppPromoCanvas::gameLostTransform)
        .Field("gameWonTransform", &AppPromoCanvas::gameWonTransform)
        .Field("gameCrashTransform", &AppPromoCanvas::gameCrashTransform)
        .Field("gamePauseTransform", &AppPromoCanvas::gamePauseTransform)
        .Field("isAdShowing", &AppPromoCanvas::isAdShowing)
        .Static("instance", &AppPromoCanvas::instance)
        .Static("MenuButtonsClicked", &AppPromoCanvas::MenuButtonsClicked)
        .Method("ShowAd", static_cast<void (AppPromoCanvas::*)(Transform*)>(&AppPromoCanvas::ShowAd))
        .Method("HideAd", &AppPromoCanvas::HideAd);
}

}  // namespace hr::game
