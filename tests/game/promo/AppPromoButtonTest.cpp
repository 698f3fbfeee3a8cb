// The promotion client against the promotion test server: the chain and its order, resuming from the
// saved flags, the replies as the protocol reads them (exact "1", the list, quotes), escaped and
// encoded values, the picture kinds, the tap, and every fault mode leaving the game running with no
// advert and nothing saved wrongly.
#include <algorithm>
#include <set>

#include "PromoTestSupport.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "game/promo/AppPromoButton.h"
#include "game/promo/AppPromoCanvas.h"
#include "game/promo/AppPromoTransform.h"
#include "platform/GifPlayer.h"
#include "platform/Prefs.h"
#include "platform/UrlOpener.h"
#include "ui/RawImage.h"

namespace hr::test {
namespace {

using game::AppPromoButton;
using game::AppPromoTransform;

// Runs the promotion buttons against a test server and judges them by the requests it logged, the
// saved preferences, the buttons' own fields and the links opened. Loading the canvas starts one
// request chain per button, so replies, faults and saved flags must be set after SetUp and before
// RunChains. The three chains share one list of app ids, and each step depends on the reply before
// it, so a bad reply shows up as the requests that do not follow. Tests with several cases repeat
// TearDown and SetUp for each one.
const std::string kStore = "https://play.google.com/store/apps/details?id=";
const std::string kOwnPage = kStore + "com.holdrun.game";
// As many apps as there are buttons, so a full list lets each button show a different one.
const std::set<std::string> kCategory7 = {"com.holdrun.skyhop", "com.holdrun.glide", "com.holdrun.duskhop"};

// Keeps the log's order and its repeats, so callers can check both sequence and counts.
std::vector<std::string> Names(const std::vector<LoggedRequest>& log) {
    std::vector<std::string> out;
    for (const LoggedRequest& r : log) out.push_back(r.request);
    return out;
}

// Where each request name first appears in the log (-1 when it never does).
int FirstIndex(const std::vector<std::string>& names, const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

class AppPromoButtonTest : public PromoTest {
protected:
    // Loads the canvas on its own (the buttons start at once) and lets the chains run out.
    void RunChains() {
        Load("Canvas.json");
        Settle();
    }
    // A set hides repeats: three different ids prove three different picks, buttons sharing an app
    // collapse into one entry, and buttons without a pick leave a single empty string.
    std::set<std::string> Picked() const {
        std::set<std::string> out;
        for (AppPromoButton* b : Buttons()) out.insert(b->ClickedAppID);
        return out;
    }
};

TEST_F(AppPromoButtonTest, AFreshInstallWalksTheWholeChainInOrder) {
    RunChains();
    std::vector<LoggedRequest> log = server().Log();
    std::vector<std::string> names = Names(log);
    const char* order[] = {"registernewappid", "registerappiddeviceid", "getisadenabledfromappid", "getcategoryidfromourappid",
                           "getallappidsfromdeviceid", "getimagefromappid", "pictures"};
    // The three chains may interleave, so only the first appearance of each name is compared with
    // that of the next. A name that is absent has index -1 and would pass as the earlier one; the
    // count of 3 checked below rules that out.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_LT(FirstIndex(names, order[i]), FirstIndex(names, order[i + 1])) << order[i] << " before " << order[i + 1];
    for (const char* name : order) EXPECT_EQ(std::count(names.begin(), names.end(), name), 3) << name << ": one per button";
    // Counted apart from the ordered list, because no place in the sequence is required of the
    // orientation request.
    EXPECT_EQ(std::count(names.begin(), names.end(), "getorientationfromappid"), 3);
    for (const LoggedRequest& r : log) {
        // Picture downloads are plain file fetches and are left out of the platform and parameter
        // checks.
        if (r.request == "pictures") continue;
        EXPECT_EQ(r.platform, "prod_Android");
        if (r.params.contains("AppID")) {
            EXPECT_EQ(r.Param("AppID"), "com_DOT_holdrun_DOT_game") << r.target;
        }
        if (r.params.contains("DeviceID")) {
            EXPECT_EQ(r.Param("DeviceID"), "abCD1234") << r.target;
        }
    }
    EXPECT_EQ(server().Log("getallappidsfromdeviceid")[0].Param("CategoryID"), "7") << "quotes removed";

    EXPECT_EQ(Prefs::GetInt("IsNewAppIDRegistered"), 1);
    EXPECT_EQ(Prefs::GetInt("IsDeviceRegistered"), 1);
    EXPECT_EQ(Prefs::GetString(AppPromoButton::RegisteredAppIDKey), "com_DOT_holdrun_DOT_game");
    EXPECT_EQ(Picked(), kCategory7) << "three buttons, three different apps";
    // The picture requests carry the escaped form of the id, with _DOT_ for each dot, while
    // ClickedAppID and the store link keep the dots.
    std::set<std::string> asked;
    for (const LoggedRequest& r : server().Log("getimagefromappid")) asked.insert(r.Param("PromoAppID"));
    EXPECT_EQ(asked, (std::set<std::string>{"com_DOT_holdrun_DOT_skyhop", "com_DOT_holdrun_DOT_glide", "com_DOT_holdrun_DOT_duskhop"}));
    for (AppPromoButton* b : Buttons()) {
        EXPECT_EQ(b->resultString, kStore + b->ClickedAppID) << "links carry the dotted form";
        EXPECT_EQ(Prefs::GetString(b->savedURLKey), b->resultString);
        EXPECT_TRUE(b->isAdEnabled);
        EXPECT_TRUE(b->isGifReady);
        EXPECT_TRUE(b->HasAnimation());
        // Of the three apps only glide is landscape, so exactly one of the two button objects is
        // active for each app.
        EXPECT_EQ(b->isPortrait, b->ClickedAppID != "com.holdrun.glide");
        EXPECT_EQ(b->portraitButton->activeSelf(), b->isPortrait);
        EXPECT_EQ(b->LandScapeButton->activeSelf(), !b->isPortrait);
        EXPECT_EQ(b->transform()->position(), Vector3(3453, 3453, 3455)) << "off screen until placed";
    }
    // The chains can finish in any order, so the announced indexes are sorted before comparing.
    std::sort(readies.begin(), readies.end());
    EXPECT_EQ(readies, (std::vector<int>{0, 1, 2}));
}

TEST_F(AppPromoButtonTest, TheChainResumesFromTheSavedFlags) {
    struct Case {
        int appRegistered, deviceRegistered;
        const char* first;
        bool reachesTheList;
    } cases[] = {
        {0, 0, "registernewappid", true},
        {1, 0, "registerappiddeviceid", true},
        {1, 1, "getisadenabledfromappid", true},
        // The game registers anew on a device already known: promotion waits for the next launch.
        {0, 1, "registernewappid", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.appRegistered) + std::to_string(c.deviceRegistered));
        // The first pass takes down what the framework set up, and the framework's own TearDown
        // closes the last pass, so the pairs stay balanced. The flags are written after SetUp,
        // since the chain reads them once the canvas loads.
        TearDown();
        SetUp();
        Prefs::SetInt("IsNewAppIDRegistered", c.appRegistered);
        Prefs::SetInt("IsDeviceRegistered", c.deviceRegistered);
        RunChains();
        std::vector<std::string> names = Names(server().Log());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), c.first);
        EXPECT_EQ(FirstIndex(names, "getallappidsfromdeviceid") >= 0, c.reachesTheList);
        // Wrapping one side in std::string compares the text; two plain char pointers would
        // compare addresses.
        if (c.first != std::string("registernewappid")) {
            EXPECT_EQ(FirstIndex(names, "registernewappid"), -1);
        }
        // With the device flag already set, each button sends its one registration and stops,
        // giving three requests in all. The app flag is saved, but the registered app id, which a
        // full fresh install does store, is not.
        if (!c.reachesTheList) {
            EXPECT_EQ(names.size(), 3u);
            EXPECT_EQ(Prefs::GetInt("IsNewAppIDRegistered"), 1);
            EXPECT_FALSE(Prefs::HasKey(AppPromoButton::RegisteredAppIDKey));
        }
    }
}

TEST_F(AppPromoButtonTest, AQuotedOneIsNoOne) {
    server().Fault("registernewappid", "quoted");
    RunChains();
    // Comparing the whole log shows two things at once: each button asked once, and no later
    // request followed the refused reply.
    EXPECT_EQ(Names(server().Log()), std::vector<std::string>(3, "registernewappid"));
    EXPECT_EQ(Prefs::GetInt("IsNewAppIDRegistered"), 0);

    // The second half starts with both flags set so that the chain opens at the enabled check,
    // where the same quoted reply must stop it.
    TearDown();
    SetUp();
    Prefs::SetInt("IsNewAppIDRegistered", 1);
    Prefs::SetInt("IsDeviceRegistered", 1);
    server().Fault("getisadenabledfromappid", "quoted");
    RunChains();
    EXPECT_EQ(Names(server().Log()), std::vector<std::string>(3, "getisadenabledfromappid"));
    for (AppPromoButton* b : Buttons()) {
        EXPECT_FALSE(b->isAdEnabled);
        EXPECT_FALSE(b->portraitButton->activeSelf());
        EXPECT_FALSE(b->LandScapeButton->activeSelf());
    }
}

TEST_F(AppPromoButtonTest, AGameTheServerDoesNotPromoteForShowsNothing) {
    // Set before the canvas loads, because the buttons start at once and send this id in their
    // requests.
    AppPromoTransform::AppIDStatic = "com.holdrun.quiet";
    RunChains();
    EXPECT_EQ(server().Log("getisadenabledfromappid").at(0).Param("AppID"), "com_DOT_holdrun_DOT_quiet");
    EXPECT_TRUE(server().Log("getcategoryidfromourappid").empty());
    EXPECT_TRUE(readies.empty());
}

TEST_F(AppPromoButtonTest, TheListReplyIsReadAsTheProtocolWritesIt) {
    struct Case {
        const char* reply;
        std::set<std::string> picked;      // the buttons' ClickedAppID values
        // The rows fit buttons taking the front entry and removing it while another remains. With
        // three apps, skyhop and glide are removed and duskhop stays; with two, the first button
        // takes a.b and the other two share c.d.
        std::vector<std::string> left;     // the shared list afterwards
        // Totals over the three buttons, so 3 means one request each. In the last row the entries
        // with an ampersand, a slash, a blank or angle brackets are discarded and glide serves all
        // three buttons.
        size_t pictureAsks, orientationAsks;
    } cases[] = {
        {R"(["com.holdrun.skyhop"])", {"com.holdrun.skyhop"}, {"com.holdrun.skyhop"}, 3, 3},
        {" [ \"com.holdrun.skyhop\" ,\"com.holdrun.glide\",\n\"com.holdrun.duskhop\"]\n", kCategory7, {"com.holdrun.duskhop"}, 3, 3},
        {R"(["a.b","c.d"])", {"a.b", "c.d"}, {"c.d"}, 3, 3},
        // "0" asks for no picture; the orientation request still goes out.
        {R"(["0"])", {"0"}, {"0"}, 0, 3},
        // Nothing usable in the list: no pick, no request.
        {"[]", {""}, {}, 0, 0},
        {R"(["x&CategoryID=9", "../etc", " ", "<b>", "com.holdrun.glide"])", {"com.holdrun.glide"}, {"com.holdrun.glide"}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        TearDown();
        SetUp();
        server().Reply("getallappidsfromdeviceid", c.reply);
        RunChains();
        EXPECT_EQ(Picked(), c.picked);
        EXPECT_EQ(AppPromoButton::splittedAppIDsArray, c.left);
        EXPECT_EQ(server().Log("getimagefromappid").size(), c.pictureAsks);
        EXPECT_EQ(server().Log("getorientationfromappid").size(), c.orientationAsks);
        for (const LoggedRequest& r : server().Log("getorientationfromappid")) {
            std::string id = r.Param("PromoAppID");
            EXPECT_EQ(id.find('.'), std::string::npos) << "dots travel as _DOT_: " << id;
            // The text CategoryID could only get into this request's address through the list
            // entry that contains it.
            EXPECT_EQ(r.target.find("CategoryID"), std::string::npos);
        }
        for (AppPromoButton* b : Buttons()) {
            // A button without a pick builds no link and writes nothing under its key, so a link
            // saved earlier would not be replaced.
            if (b->ClickedAppID.empty()) {
                EXPECT_EQ(b->resultString, "");
                EXPECT_FALSE(Prefs::HasKey(b->savedURLKey));
            } else {
                EXPECT_EQ(Prefs::GetString(b->savedURLKey), kStore + b->ClickedAppID);
            }
        }
    }
}

TEST_F(AppPromoButtonTest, ValuesFromTheServerCannotAddParametersToARequest) {
    server().Reply("getcategoryidfromourappid", "\"7&DeviceID=someone-else\"");
    RunChains();
    std::vector<LoggedRequest> lists = server().Log("getallappidsfromdeviceid");
    ASSERT_EQ(lists.size(), 3u);
    // Param returns the decoded value, so the whole reply comes back as one category and DeviceID
    // is still the device's own. The raw target checked below shows why: the ampersand travels as
    // %26 and the equals sign as %3D.
    EXPECT_EQ(lists[0].Param("CategoryID"), "7&DeviceID=someone-else");
    EXPECT_EQ(lists[0].Param("DeviceID"), "abCD1234");
    EXPECT_NE(lists[0].target.find("CategoryID=7%26DeviceID%3Dsomeone-else"), std::string::npos) << lists[0].target;
}

// The picture's kind comes from "gif" (lower case) anywhere in its address.
TEST_F(AppPromoButtonTest, GifInTheAddressAnywhereMeansAnimated) {
    struct Case {
        const char* picture;
        // announced means the button reported itself ready; animated means it holds a playable
        // GIF. A still is announced without being animated, and a dropped picture is neither.
        bool announced, animated;
    } cases[] = {
        {"pictures/skyhop.gif", true, true},
        {"pictures/tiles.png?kind=gif", false, false},  // a PNG read as a GIF: dropped
        {"pictures/tiles.png?kind=GIF", true, false},   // a still
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        TearDown();
        SetUp();
        // A list of one app sends all three buttons to the same picture, so the counts below are
        // either 3 or 0.
        server().Reply("getallappidsfromdeviceid", R"(["com.holdrun.skyhop"])");
        server().Reply("getimagefromappid", "\"" + server().root() + c.picture + "\"");
        LogCapture log;
        RunChains();
        EXPECT_EQ(readies.size(), c.announced ? 3u : 0u);
        for (AppPromoButton* b : Buttons()) {
            EXPECT_EQ(b->HasAnimation(), c.animated);
            EXPECT_EQ(b->imageURL, server().root() + c.picture);
            if (c.announced && !c.animated) {
                // A still is put on both the portrait and the landscape image, so it is there
                // whichever orientation is shown.
                EXPECT_FALSE(b->RimagePortrait->texture.empty());
                EXPECT_EQ(b->RimagePortrait->texture, b->RimageLandScape->texture);
            }
        }
        // One log line for each button whose download could not be read as the kind its address
        // announced.
        EXPECT_EQ(log.Count("picture dropped"), c.announced ? 0 : 3);
    }
}

TEST_F(AppPromoButtonTest, ATapOpensTheStoreLinkAndReportsItOnce) {
    server().Reply("getallappidsfromdeviceid", R"(["com.holdrun.glide"])");
    RunChains();
    AppPromoButton* b = Buttons()[1];
    b->OpenURL();
    // didOpenURL is still set from the first tap, so this one neither opens a link nor sends a
    // report. Settle lets the reports finish, which clears the flag and makes the button accept
    // taps again.
    b->OpenURL();  // before the click report has finished
    EXPECT_EQ(UrlOpener::opened(), std::vector<std::string>{kStore + "com.holdrun.glide"});
    EXPECT_TRUE(b->didOpenURL);
    Settle();
    EXPECT_FALSE(b->didOpenURL);
    for (const char* name : {"appidclickcount", "appiddeviceidconversioncount"}) {
        std::vector<LoggedRequest> reports = server().Log(name);
        // Stops the test unless there is exactly one report, which also guards the reads of
        // reports[0] below.
        ASSERT_EQ(reports.size(), 1u) << name;
        EXPECT_EQ(reports[0].Param("AppID"), "com_DOT_holdrun_DOT_game");
        EXPECT_EQ(reports[0].Param("PromoAppID"), "com_DOT_holdrun_DOT_glide");
        EXPECT_EQ(reports[0].Param("DeviceID"), "abCD1234");
    }
    b->OpenURL();
    EXPECT_EQ(UrlOpener::opened().size(), 2u) << "the next tap is taken";
}

// With no list, a tap opens the last link saved for the frame if it is a store page, else our own.
TEST_F(AppPromoButtonTest, AFailedListLeavesTheTapOnTheSavedLinkOrTheGamesOwnPage) {
    // A saved link is used only when it is a store page. The third row shows that a leading
    // bracket and the surrounding quotes are stripped first; a different host or scheme falls back
    // to the game's own page.
    struct Case {
        const char* saved;
        std::string opened;
    } cases[] = {
        {nullptr, kOwnPage},
        {"https://play.google.com/store/apps/details?id=com.holdrun.glide", kStore + "com.holdrun.glide"},
        {"[\"https://play.google.com/store/apps/details?id=com.holdrun.glide\"", kStore + "com.holdrun.glide"},
        {"https://elsewhere.example/store/apps/details?id=com.holdrun.glide", kOwnPage},
        {"javascript:alert(1)", kOwnPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved ? c.saved : "(nothing saved)");
        TearDown();
        SetUp();
        // This is the key of the first button, the one tapped below, and it has to be written
        // before the canvas loads.
        if (c.saved) Prefs::SetString("PromoLink0", c.saved);
        server().Fault("getallappidsfromdeviceid", "5xx");
        RunChains();
        AppPromoButton* b = Buttons()[0];
        b->OpenURL();
        EXPECT_EQ(UrlOpener::opened(), std::vector<std::string>{c.opened});
        // The fallback page is opened but not stored: the key keeps its old value, even a rejected
        // one, or stays absent.
        EXPECT_EQ(Prefs::GetString("PromoLink0", "(none)"), c.saved ? c.saved : "(none)") << "nothing saved over it";
        EXPECT_TRUE(readies.empty());
    }
}

// Every fault mode on every request: the game runs on, shows no advert, and keeps only what the
// requests before the fault earned.
TEST_F(AppPromoButtonTest, EveryFaultLeavesNoAdvertAndNothingSavedWrongly) {
    struct Case {
        const char* request;
        std::vector<const char*> modes;
        // The flags record how far the chain got before the fault. A failure in
        // registerappiddeviceid leaves 1 and 0, because the app was registered and the device was
        // not; any later failure leaves both at 1.
        int appFlag, deviceFlag;  // the saved flags afterwards
        // The link is stored once an app has been picked, so faults in the picture requests come
        // too late to prevent it, while a failed list leaves no link at all.
        bool linksSaved;          // the store links of the picked apps
        bool announced;           // an advert still comes
    };
    const std::vector<const char*> transport = {"reset", "stall", "5xx", "5xx-body", "oversized", "oversized-chunked"};
    // Copies the shared transport faults and appends the ones specific to a request, so
    // registernewappid gets 6 + 2 = 8 modes. Over the whole table this makes 60 runs.
    auto with = [&](std::vector<const char*> extra) {
        std::vector<const char*> all = transport;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Case cases[] = {
        {"registernewappid", with({"garbage", "quoted"}), 0, 0, false, false},
        {"registerappiddeviceid", transport, 1, 0, false, false},
        {"getisadenabledfromappid", with({"garbage", "quoted"}), 1, 1, false, false},
        {"getcategoryidfromourappid", with({"garbage"}), 1, 1, false, false},
        {"getallappidsfromdeviceid", with({"garbage"}), 1, 1, false, false},
        {"getimagefromappid", with({"garbage", "http-picture"}), 1, 1, true, false},
        {"pictures", with({"garbage", "truncated-gif", "huge-gif", "many-frames-gif"}), 1, 1, true, false},
        // Without an orientation the picture still comes, shown as a landscape one.
        {"getorientationfromappid", transport, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        for (const char* mode : c.modes) {
            SCOPED_TRACE(std::string(c.request) + " " + mode);
            TearDown();
            SetUp();
            server().Fault(c.request, mode);
            LogCapture log;
            RunChains();
            EXPECT_EQ(Prefs::GetInt("IsNewAppIDRegistered"), c.appFlag);
            EXPECT_EQ(Prefs::GetInt("IsDeviceRegistered"), c.deviceFlag);
            EXPECT_EQ(readies.empty(), !c.announced);
            for (AppPromoButton* b : Buttons()) {
                ASSERT_TRUE(b);
                // An advert that still comes must be a playable animation, and one that does not
                // must leave no animation behind.
                EXPECT_EQ(b->HasAnimation(), c.announced);
                if (c.linksSaved) {
                    EXPECT_EQ(Prefs::GetString(b->savedURLKey), kStore + b->ClickedAppID);
                } else {
                    EXPECT_FALSE(Prefs::HasKey(b->savedURLKey));
                }
                if (!c.announced) {
                    // When the download itself fails, the address had already been accepted and
                    // may stay in imageURL. For a fault in an earlier request it must be empty.
                    EXPECT_TRUE(b->imageURL.empty() || std::string(c.request) == "pictures");
                }
            }
            // Matches the three modes with gif in their name, which deliver a picture that is then
            // rejected. The transport faults and garbage are not held to this log count.
            if (std::string(c.request) == "pictures" && std::string(mode).find("gif") != std::string::npos) {
                EXPECT_EQ(log.Count("picture dropped"), 3) << "one line per picture";
            }
            if (std::string(mode) == "http-picture") {
                // An address that is not https is refused before any download, so the server sees
                // no picture request and each button logs the refusal once.
                EXPECT_TRUE(server().Log("pictures").empty());
                EXPECT_EQ(log.Count("not an https address"), 3);
            }
        }
    }
}

}  // namespace
}  // namespace hr::test
