// The placement: creating the promotion canvas, acting on ready adverts, the rotation.
#include "game/promo/AppPromoTransform.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoFrame.h"
#include "game/promo/LandscapeRawImage.h"
#include "game/promo/PortraitRawImage.h"
#include "game/promo/PromoLayout.h"
#include "reflect/Registry.h"

namespace hr::game {

// Lets successive placements continue one shared rotation: the canvas, the frames and the current
// index are statics, while each timing routine works for one placement. Start advances the index
// and runs setFrame, which collects the frames the first time and, once they exist, may ask the
// canvas for the next advert. After that first collection nothing is shown until a button's event
// reaches adReady, which starts changeAD. A changeAD run normally starts its own successor, so the
// chain goes on until the rotation is switched off or the placement is gone.
int AppPromoTransform::ShowAdNumber = 2;
std::vector<Ref<AppPromoFrame>> AppPromoTransform::appPromoFramesStatic;
Ref<AppPromoTransform> AppPromoTransform::instance;
Ref<AppPromoCanvas> AppPromoTransform::appPromoCanvas;
Ref<Transform> AppPromoTransform::framePosition;
float AppPromoTransform::width = 0;
float AppPromoTransform::height = 0;
bool AppPromoTransform::isAppAndroid = true;
std::string AppPromoTransform::AppIDStatic;
int AppPromoTransform::changeAdAfterSecondsStatic = 5;
bool AppPromoTransform::DeletePrefsStatic = false;
bool AppPromoTransform::isAdActive = true;
bool AppPromoTransform::isAdReadyStatic = false;
bool AppPromoTransform::hideAfterAdReady = false;

namespace {

// The canvas singleton, or (before its start has run) the copy the first placement made.
AppPromoCanvas* TheCanvas() {
    if (AppPromoCanvas* c = AppPromoCanvas::instance.get()) return c;
    return AppPromoTransform::appPromoCanvas.get();
}

// Without a canvas the answer is false, so callers take their waiting path instead of touching
// frames.
bool IsShown(const AppPromoCanvas* canvas) { return canvas && canvas->gameObject()->activeInHierarchy(); }

}  // namespace

void AppPromoTransform::Awake() {
    // The newest placement to wake overwrites these statics, so its settings apply to all code
    // that reads the shared copies. The routines here still use their own placement's
    // changeAdAfterSeconds.
    instance = this;
    isAppAndroid = isAndroid;
    AppIDStatic = AppID;
    changeAdAfterSecondsStatic = changeAdAfterSeconds;
    DeletePrefsStatic = DeletePrefs;
}

void AppPromoTransform::OnEnable() {
    // The handler holds a bare pointer to this placement, so the token must be kept and given back
    // in OnDisable; otherwise an event could reach a placement that no longer exists.
    adReadyToken_ = AppPromoButton::adReadyEvent.Subscribe([this](int index) { adReady(index); });
}

void AppPromoTransform::OnDisable() { AppPromoButton::adReadyEvent.Unsubscribe(adReadyToken_); }

void AppPromoTransform::Start() {
    // Advancing happens before setFrame reads the index: from 2 the first placement gets (2 + 1) %
    // 3 = 0, and if nothing else moved it, the next placement gets 1.
    ShowAdNumber = (ShowAdNumber + 1) % 3;
    StartRoutine(setFrame());
}

Routine AppPromoTransform::setFrame() {
    co_await wait_seconds(0.3f);
    // One canvas per run: a later placement works with the one that exists instead of copying it.
    AppPromoCanvas* canvas = TheCanvas();
    // The lookup comes after the wait, so a canvas that another placement made in the meantime is
    // found here and no second copy is created.
    if (!canvas && appPromoCanvasTemplate) {
        GameObject* copy = Instantiate(appPromoCanvasTemplate->gameObject());
        copy->SetActive(true);
        canvas = copy->GetComponent<AppPromoCanvas>();
    }
    appPromoCanvas = canvas;
    framePosition = transform();
    Vector2 size = promo::SizeOf(gameObject());
    width = size.x;
    height = size.y;
    // The frames are collected once. When there is no canvas the list stays empty, so a later
    // placement comes through this branch again and can still fill it.
    if (appPromoFramesStatic.empty()) {
        if (!canvas) co_return;
        // Three empty slots come first, so indices 0 to 2 exist even if the canvas lists fewer
        // frames; a slot without a frame reads as null, which the frame helpers accept.
        appPromoFramesStatic.assign(3, Ref<AppPromoFrame>());
        for (size_t i = 0; i < canvas->appPromoFrames.size() && i < 3; ++i) {
            AppPromoFrame* frame = canvas->appPromoFrames[i].get();
            if (AppPromoButton* button = AppPromoCanvas::ButtonOf(frame)) button->transform()->SetPosition(promo::FarAway());
            appPromoFramesStatic[i] = frame;
        }
        co_return;
    }
    // For a later placement the current frame's button must carry a landscape or portrait picture
    // before the canvas is asked to rotate. If it does not, this routine ends and adReady remains
    // the way to start.
    AppPromoButton* button = AppPromoCanvas::ButtonOf(AppPromoCanvas::FrameAt(appPromoFramesStatic, ShowAdNumber));
    if (!button || (!button->gameObject()->GetComponentInChildren<LandscapeRawImage>(true) &&
                    !button->gameObject()->GetComponentInChildren<PortraitRawImage>(true)))
        co_return;
    if (AppPromoCanvas* c = AppPromoCanvas::instance.get()) c->ShowAd();
    Log("Ad Ready");
}

void AppPromoTransform::adReady(int index) {
    AppPromoCanvas* canvas = TheCanvas();
    if (!hideAfterAdReady && canvas) canvas->HideAd();
    // With the canvas hidden, showingAds stays false, so a later event can still place the first
    // advert directly.
    if (!IsShown(canvas)) {
        StartRoutine(changeAD(ShowAdNumber, changeAdAfterSeconds));
        return;
    }
    AppPromoFrame* frame = AppPromoCanvas::FrameAt(appPromoFramesStatic, index);
    // The direct path needs the event to be for the frame whose turn it is. Setting showingAds
    // before starting the rotation keeps further events from starting a second chain through this
    // path or the one below.
    if (index == ShowAdNumber && isAdActive && !showingAds && AppPromoCanvas::IsAdReady(frame)) {
        showingAds = true;
        AppPromoCanvas::PlaceFrame(frame, framePosition.get());
        AppPromoButton* button = AppPromoCanvas::ButtonOf(frame);
        button->StartRoutine(button->IncreaseImpressionCount());
        StartRoutine(changeAD(ShowAdNumber, changeAdAfterSeconds));
        isAdReadyStatic = true;
        return;
    }
    if (showingAds) return;
    showingAds = true;
    // Another frame was ready first, or the current one cannot be shown. Example: with
    // ShowAdNumber 0 and an event for index 1, frame 0's picture is fetched again and changeAD,
    // without delay, moves on to 1 and can show that frame at once.
    AppPromoCanvas::FetchPictureAgain(AppPromoCanvas::ButtonOf(AppPromoCanvas::FrameAt(appPromoFramesStatic, ShowAdNumber)));
    StartRoutine(changeAD(ShowAdNumber, 0));
}

// May run on the canvas (AppPromoCanvas::ShowAd), which outlives this placement: after every wait it
// checks that the placement is still there before touching it.
Routine AppPromoTransform::changeAD(int /*index*/, int delay) {
    Ref<AppPromoTransform> self(this);
    co_await wait_seconds(static_cast<float>(delay));
    if (!self) co_return;
    AppPromoCanvas* canvas = TheCanvas();
    if (!hideAfterAdReady && canvas) canvas->HideAd();
    // This ends the chain instead of postponing it. showAd() only sets the flag back, so the
    // rotation needs a new changeAD call to run again.
    if (!isAdActive) co_return;
    // The index is left alone while the canvas is hidden, so no frame loses its turn; the same
    // step is tried again after the usual interval.
    if (!IsShown(canvas)) {
        StartRoutine(changeAD(ShowAdNumber, changeAdAfterSeconds));
        co_return;
    }
    // The shared index is read after the wait, not taken from the argument, because another
    // routine may have moved it meanwhile. It wraps from 2 to 0.
    ShowAdNumber = (ShowAdNumber + 1) % 3;
    AppPromoCanvas::ParkButtons(appPromoFramesStatic);
    AppPromoFrame* frame = AppPromoCanvas::FrameAt(appPromoFramesStatic, ShowAdNumber);
    AppPromoButton* button = AppPromoCanvas::ButtonOf(frame);
    // A ready frame has a button, which is why the impression count below can use the pointer
    // without a null test.
    if (AppPromoCanvas::IsAdReady(frame)) {
        AppPromoCanvas::ActivatePictures(button);
        framePosition = transform();
        AppPromoCanvas::PlaceFrame(frame, transform());
        StartRoutine(changeAD(ShowAdNumber, changeAdAfterSeconds));
        button->StartRoutine(button->IncreaseImpressionCount());
    } else {
        // Not ready yet: ask for its picture again and try the next frame in a second.
        AppPromoCanvas::FetchPictureAgain(button);
        // The index has already moved on, so with no frame ready each of the three is asked again
        // about every three seconds.
        StartRoutine(changeAD(ShowAdNumber, 1));
    }
}

void AppPromoTransform::Bind(TypeBuilder<AppPromoTransform>& b) {
    b.Field("appPromoCanvasTemplate", &AppPromoTransform::appPromoCanvasTemplate)
        .Field("isAndroid", &AppPromoTransform::isAndroid)
        .Field("changeAdAfterSeconds", &AppPromoTransform::changeAdAfterSeconds)
        .Field("AppID", &AppPromoTransform::AppID)
        .Field("DeletePrefs", &AppPromoTransform::DeletePrefs)
        .Field("showingAds", &AppPromoTransform::showingAds)
        .Static("ShowAdNumber", &AppPromoTransform::ShowAdNumber)
        .Static("appPromoFramesStatic", &AppPromoTransform::appPromoFramesStatic)
        .Static("instance", &AppPromoTransform::instance)
        .Static("appPromoCanvas", &AppPromoTransform::appPromoCanvas)
        .Static("framePosition", &AppPromoTransform::framePosition)
        .Static("width", &AppPromoTransform::width)
        .Static("height", &AppPromoTransform::height)
        .Static("isAppAndroid", &AppPromoTransform::isAppAndroid)
        .Static("AppIDStatic", &AppPromoTransform::AppIDStatic)
        .Static("changeAdAfterSecondsStatic", &AppPromoTransform::changeAdAfterSecondsStatic)
        .Static("DeletePrefsStatic", &AppPromoTransform::DeletePrefsStatic)
        .Static("isAdActive", &AppPromoTransform::isAdActive)
        .Static("isAdReadyStatic", &AppPromoTransform::isAdReadyStatic)
        .Static("hideAfterAdReady", &AppPromoTransform::hideAfterAdReady)
        .Method("adReady", &AppPromoTransform::adReady)
        .Method("setFrame", &AppPromoTransform::setFrame)
        .Method("showAd", &AppPromoTransform::showAd)
        .Method("HideAd", &AppPromoTransform::HideAd);
}

}  // namespace hr::game
