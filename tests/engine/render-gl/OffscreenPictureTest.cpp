// Pictures of fixture scenes drawn offscreen (EGL, no display) and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "EngineSetup.h"
#include "core/GameObject.h"
#include "core/Runtime.h"
#include "platform/native/Shot.h"
#include "render/Camera.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "support/Ok.h"
#include "support/Files.h"

namespace hr {
namespace {

constexpr int kW = 360, kH = 640;

struct Rgb {
    int r, g, b;
};

class OffscreenPicture : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("DISPLAY"); }  // the pictures must need no display
    void TearDown() override { Runtime::Get().Reset(); }

    void Shoot(const std::string& fixture, double at = 0.2, const std::string& contentDir = "") {
        ShotOptions o;
        o.run.scene = std::string(HR_FIXTURES_DIR) + "/render/" + fixture;
        o.run.contentDir = contentDir;
        o.run.dataDir = tmp_.str();
        o.at = at;
        o.width = kW, o.height = kH;
        ASSERT_TRUE(test::Ok(TakeShot(o, &shot_)));
    }
    // Pixel at screen coordinates with the origin at the bottom-left (as cameras and canvases count).
    Rgb At(int x, int y) const {
        const uint8_t* p = &shot_.rgba[(size_t(kH - 1 - y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb AtWorld(const std::string& path, Vector3 offset = {0, 0, 0}) const {
        GameObject* go = FindObjectByPath(path);
        EXPECT_NE(go, nullptr) << path;
        Vector3 s = Camera::main()->WorldToScreenPoint(go->transform()->position() + offset);
        return At(int(s.x), int(s.y));
    }
    // A UI object's rectangle in pixels.
    Rect PixelRect(const std::string& path) const {
        auto* rt = dynamic_cast<RectTransform*>(FindObjectByPath(path)->transform());
        Rect r = rt->WorldRectInCanvas();
        float s = rt->canvas()->scaleFactor;
        return Rect(r.x * s, r.y * s, r.width * s, r.height * s);
    }
    // How thick a white "T" on black is inside a box of the picture, in pixels of full coverage:
    // its stem across, its bar from top to bottom.
    struct Strokes {
        float stem = 0, bar = 0;
    };
    Strokes MeasureT(const Rect& box) const {
        int x0 = std::max(int(box.x), 0), x1 = std::min(int(box.xMax()), kW - 1);
        int y0 = std::max(int(box.y), 0), y1 = std::min(int(box.yMax()), kH - 1);
        auto ink = [&](int x, int y) { return At(x, y).r > 127; };
        int left = x1, right = x0, bottom = y1, top = y0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (ink(x, y)) {
                    left = std::min(left, x), right = std::max(right, x);
                    bottom = std::min(bottom, y), top = std::max(top, y);
                }
        Strokes s;
        if (right <= left || top <= bottom) return s;
        int row = bottom + (top - bottom) * 3 / 10, column = left + (right - left) * 15 / 100;
        for (int x = x0; x <= x1; ++x) s.stem += At(x, row).r / 255.0f;
        for (int y = y0; y <= y1; ++y) s.bar += At(column, y).r / 255.0f;
        return s;
    }
    test::TempDir tmp_{"render-gl"};
    ShotResult shot_;
};

// Pictures the fixtures use (content/textures/HalfClear.png: white at half alpha).
const std::string kFixtureContent = std::string(HR_FIXTURES_DIR) + "/render/content";

void ExpectColour(const Rgb& got, float r, float g, float b, int tolerance = 3) {
    EXPECT_NEAR(got.r, r * 255, tolerance);
    EXPECT_NEAR(got.g, g * 255, tolerance);
    EXPECT_NEAR(got.b, b * 255, tolerance);
}

TEST_F(OffscreenPicture, ShowsTheClearColourWhereNothingIs) {
    Shoot("Checks.json");
    for (auto [x, y] : {std::pair{2, kH - 3}, std::pair{kW - 3, kH - 3}, std::pair{kW - 3, 2}}) {
        Rgb p = At(x, y);
        EXPECT_NEAR(p.r, 51, 1);
        EXPECT_NEAR(p.g, 102, 1);
        EXPECT_NEAR(p.b, 153, 1);
    }
}

TEST_F(OffscreenPicture, ALitWarningLightGlowsRed) {
    Shoot("Checks.json");
    Rgb p = AtWorld("Warning");
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
    EXPECT_LT(p.b, 60);
}

TEST_F(OffscreenPicture, AHalfFadedRunnerBlendsWithWhatIsBehindIt) {
    Shoot("Checks.json");
    const Vector3 torso{0, 1.2f, 0};
    Rgb solid = AtWorld("Solid", torso), faded = AtWorld("Faded", torso);
    Rgb wall = AtWorld("Faded", torso + Vector3(-0.7f, 0, 0));  // the wall between the two, same light
    // The solid runner covers the wall; the faded one lets half of it through.
    EXPECT_GT(solid.r, wall.r + 80);
    EXPECT_NEAR(faded.r, (solid.r + wall.r) / 2, 12);
    EXPECT_NEAR(faded.g, (solid.g + wall.g) / 2, 12);
    EXPECT_NEAR(faded.b, (solid.b + wall.b) / 2, 12);
}

TEST_F(OffscreenPicture, AFadingRunnerBlendsAsOneBody) {
    Shoot("FadingRunner.json");
    // Two runners seen side on through an orthographic camera, half a metre (160 pixels) apart
    // over a white wall: one solid, one at half alpha. Where the solid one shows a part (the arm
    // over the shirt, the near leg over the far one included), the faded one shows that part's
    // colour blended once with the wall, never the parts behind it.
    constexpr int kShift = 160;
    auto same = [](const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    int checked = 0, layered = 0;
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x + kShift < kW - 1; ++x) {
            Rgb solid = At(x, y);
            if (solid.r == 255 && solid.g == 255 && solid.b == 255) continue;  // the wall
            bool inside = true;  // away from the part's edges, where rasterising may differ by a pixel
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) inside = inside && same(At(x + dx, y + dy), solid);
            if (!inside) continue;
            ++checked;
            Rgb faded = At(x + kShift, y);
            auto off = [](int f, int s) { return std::abs(f - (s + 255) / 2) > 3; };
            if (off(faded.r, solid.r) || off(faded.g, solid.g) || off(faded.b, solid.b)) {
                if (layered++ < 5)
                    ADD_FAILURE() << "at (" << x + kShift << ", " << y << "): " << faded.r << " " << faded.g << " "
                                  << faded.b << " for a solid " << solid.r << " " << solid.g << " " << solid.b;
            }
        }
    EXPECT_GT(checked, 20000);
    EXPECT_EQ(layered, 0);
}

TEST_F(OffscreenPicture, PremultipliedGlassWeighsItsColourByItsAlpha) {
    Shoot("Glass.json", 0.2, kFixtureContent);
    // Red panes in Transparent mode across a white wall's edge, the black clear colour beside it:
    // at alpha a (the colour's times the picture's) they show (1, 1-a, 1-a) over white, (a, 0, 0) over black.
    const float picture = 128 / 255.0f;
    const std::pair<const char*, float> panes[] = {
        {"Half red", 0.5f}, {"Half clear picture", picture}, {"Half red on half clear", 0.5f * picture}};
    for (auto [pane, a] : panes) {
        SCOPED_TRACE(pane);
        ExpectColour(AtWorld(pane, {-0.25f, 0, 0}), 1, 1 - a, 1 - a);
        ExpectColour(AtWorld(pane, {0.25f, 0, 0}), a, 0, 0);
    }
}

TEST_F(OffscreenPicture, ACutoutMaterialDropsPixelsUnderItsThreshold) {
    Shoot("Checks.json");
    Rgb kept = AtWorld("CutKept"), dropped = AtWorld("CutDropped");
    EXPECT_GT(kept.r, 150);  // drawn whole, not blended with the blue behind
    EXPECT_GT(kept.g, 130);
    EXPECT_LT(kept.b, 90);
    EXPECT_NEAR(dropped.r, 51, 1);  // nothing drawn: the clear colour
    EXPECT_NEAR(dropped.g, 102, 1);
    EXPECT_NEAR(dropped.b, 153, 1);
}

TEST_F(OffscreenPicture, AHalfFilledBarIsFilledToHalf) {
    Shoot("Checks.json");
    Rect bar = PixelRect("Canvas/Bar");
    int y = int(bar.center().y);
    auto isFill = [&](int x) {
        Rgb p = At(x, y);
        return p.g > 200 && p.r < 60;
    };
    EXPECT_TRUE(isFill(int(bar.x + bar.width * 0.1f)));
    EXPECT_TRUE(isFill(int(bar.x + bar.width * 0.45f)));
    EXPECT_FALSE(isFill(int(bar.x + bar.width * 0.55f)));
    EXPECT_FALSE(isFill(int(bar.x + bar.width * 0.9f)));
    int edge = int(bar.x);
    while (edge < kW && isFill(edge + 1)) ++edge;
    EXPECT_NEAR(edge, bar.x + bar.width * 0.5f, 2);
}

TEST_F(OffscreenPicture, TextIsDrawnInsideItsRectangle) {
    Shoot("Checks.json");
    Rect r = PixelRect("Canvas/Label");
    int inside = 0, around = 0;
    for (int y = int(r.y) - 30; y < int(r.yMax()) + 30; ++y)
        for (int x = 0; x < kW; ++x) {
            Rgb p = At(x, y);
            bool white = p.r > 200 && p.g > 200 && p.b > 200;
            if (!white) continue;
            (r.Contains({float(x), float(y)}) ? inside : around)++;
        }
    EXPECT_GT(inside, 400);  // four large letters
    EXPECT_EQ(around, 0);
}

TEST_F(OffscreenPicture, BoldTextIsClearlyHeavierInTheUiAndIn3D) {
    Shoot("BoldText.json");
    auto around = [&](const std::string& path) {
        Vector3 s = Camera::main()->WorldToScreenPoint(FindObjectByPath(path)->transform()->position());
        return Rect(s.x - 60, s.y - 60, 120, 120);
    };
    struct Pair {
        const char* what;
        Rect regular, bold;
    };
    const Pair pairs[] = {{"UI", PixelRect("Canvas/Regular"), PixelRect("Canvas/Bold")},
                          {"3D", around("Regular 3D"), around("Bold 3D")}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        Strokes regular = MeasureT(p.regular), bold = MeasureT(p.bold);
        ASSERT_GT(regular.stem, 4);  // an em of about a hundred pixels
        ASSERT_GT(regular.bar, 4);
        // Heavier both across and along: upright and level strokes alike.
        EXPECT_GE(bold.stem, regular.stem * 1.5f) << bold.stem << " against " << regular.stem;
        EXPECT_GE(bold.bar, regular.bar * 1.5f) << bold.bar << " against " << regular.bar;
    }
}

TEST_F(OffscreenPicture, AnOrthographicViewKeepsRoundThingsRound) {
    Shoot("Orthographic.json");
    // A unit ball at 320 pixels to the metre: the disc it covers, not the hexagon of the coarse
    // copy kept for things far away.
    int covered = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) covered += At(x, y).r > 127;
    const float disc = 3.14159265f * 160 * 160;
    EXPECT_NEAR(covered, disc, disc * 0.02f);
}

TEST_F(OffscreenPicture, RepeatedMeshesShareDrawCalls) {
    Shoot("Crowd.json");
    // 24 cubes and 6 cylinders in three colours: one instanced draw per mesh.
    EXPECT_EQ(shot_.stats.meshInstances, 30);
    EXPECT_EQ(shot_.stats.drawCalls, 2);
}

TEST_F(OffscreenPicture, AShotWritesThePictureItDrew) {
    std::string file = (tmp_.path() / "shot.png").string();
    std::filesystem::remove(file);
    ShotOptions o;
    o.run.scene = std::string(HR_FIXTURES_DIR) + "/render/Checks.json";
    o.run.dataDir = tmp_.str();
    o.width = 64, o.height = 96;
    o.out = file;
    ASSERT_TRUE(test::Ok(TakeShot(o)));
    EXPECT_GT(std::filesystem::file_size(file), 100u);

    o.width = 0;
    std::string error = TakeShot(o).ToString();
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

}  // namespace
}  // namespace hr
