// `holdrun sim` of a level's end against the promotion test server: the executable takes the
// server's address and authority from its flags, the chains run to the animated pictures, and the
// level-complete screen's request puts one advert at the screen's anchor.
#include <algorithm>
#include <array>
#include <cstdio>

#include "PromoTestSupport.h"

namespace hr::test {
namespace {

// Runs the executable through the shell and returns all it printed, with the error output merged
// in so that a failed check can show it. When popen fails, code is left untouched, so callers
// start it at a failing value.
std::string RunHoldrun(const std::string& args, int* code) {
    std::string out;
    FILE* p = popen((std::string(HR_HOLDRUN_EXE) + " " + args + " 2>&1").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // pclose waits for the program and gives a wait status, not an exit code. A run ended by a
    // signal has no exit code and is reported as -1.
    int status = pclose(p);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The result points into the object passed in, so that object must outlive it. Null means no
// component of that type was found.
const json* Component(const json& object, const char* type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

TEST(PromoLevelEndRun, TheLevelCompleteScreenShowsOneAnimatedAdvertAtItsAnchor) {
    PromoServerProcess& server = PromoServerProcess::Get();
    // The server is shared by the whole test program, so requests logged by earlier tests are
    // dropped before the order is checked.
    server.Clear();
    TempDir data("promo-run");
    const std::string fixtures = std::string(HR_FIXTURES_DIR) + "/promo/";
    // The order of these paths matters: the dump is read by index, with objects 0 to 2 as the
    // buttons and object 3 as the anchor.
    const std::string buttons = "AppPromoCanvas(Clone)/Frame0/AppPromoButton,AppPromoCanvas(Clone)/Frame1/AppPromoButton,"
                                "AppPromoCanvas(Clone)/Frame2/AppPromoButton,AppPromoCanvas(Clone)/GameWonAnchor";
    int code = -1;
    // The single quotes around the object list keep the shell from reading the parentheses in
    // "(Clone)" as its own syntax.
    std::string out = RunHoldrun("sim " + fixtures + "LevelEnd.json --seconds 5 --input " + fixtures + "level_end.json" +
                                     " --dump '" + buttons + "' --dump-at 4 --data-dir " + data.str() + " --promo-base " +
                                     server.root() + " --promo-ca " + server.caFile(),
                                 &code);
    ASSERT_EQ(code, 0) << out;
    // Only the first line of output is the dump; whatever follows it is not parsed.
    json line = json::parse(out.substr(0, out.find('\n')));
    ASSERT_EQ(line["t"], 4.0);
    const json& objects = line["objects"];
    ASSERT_EQ(objects.size(), 4u) << line.dump();
    json anchor = objects[3]["position"];
    int atAnchor = 0;
    std::string shown;
    for (int i = 0; i < 3; ++i) {
        const json* button = Component(objects[size_t(i)], "AppPromoButton");
        ASSERT_TRUE(button) << objects[size_t(i)].dump();
        EXPECT_TRUE((*button)["fields"]["isGifReady"].get<bool>()) << i;
        // The two positions are compared as parsed numbers, with no tolerance, so the button must
        // sit exactly on the anchor.
        if (objects[size_t(i)]["position"] == anchor) {
            ++atAnchor;
            shown = (*button)["fields"]["ClickedAppID"].get<std::string>();
        }
    }
    EXPECT_EQ(atAnchor, 1) << "one advert on the end screen";
    EXPECT_EQ(line["statics"]["AppPromoTransform"]["isAdActive"], false) << "the rotation pauses";

    // The server saw the chain in the protocol's order, the pictures, and an impression for each
    // showing, the end screen's last.
    std::vector<std::string> names;
    for (const LoggedRequest& r : server.Log()) names.push_back(r.request);
    const char* order[] = {"registernewappid", "registerappiddeviceid", "getisadenabledfromappid", "getcategoryidfromourappid",
                           "getallappidsfromdeviceid", "getimagefromappid", "pictures", "appidimpressioncount"};
    size_t at = 0;
    for (const char* name : order) {
        // Each search starts where the previous name was found, so the names must occur in this
        // order, though other requests may lie between them. Starting on the match itself does no
        // harm, because all the names differ.
        auto it = std::find(names.begin() + long(at), names.end(), name);
        ASSERT_NE(it, names.end()) << name << " after " << (at ? names[at - 1] : "the start");
        at = size_t(it - names.begin());
    }
    std::vector<LoggedRequest> impressions = server.Log("appidimpressioncount");
    // Checked before back() is used below. More than two are allowed, as the rotation may have
    // shown further adverts before the level ended.
    ASSERT_GE(impressions.size(), 2u) << "the placement's first advert, then the end screen's";
    std::string escaped = shown;
    // The dump gives the plain app ID while the log has its dots written as _DOT_, so the ID is
    // converted before the two are compared.
    for (size_t dot = escaped.find('.'); dot != std::string::npos; dot = escaped.find('.')) escaped.replace(dot, 1, "_DOT_");
    EXPECT_EQ(impressions.back().Param("PromoAppID"), escaped);
}

}  // namespace
}  // namespace hr::test
