// A warning lamp's shape cue follows its colour.
#include "game/traps/WarningLampShape.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"

namespace hr::game {

namespace {

float Distance2(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

void Show(const Ref<GameObject>& shape, bool on) {
    if (shape && shape->activeSelf() != on) shape->SetActive(on);
}

}  // namespace

TrapStatus::trapStage WarningLampShape::NearestStage(const Color& c, const TrapStatus& status) {
    using Stage = TrapStatus::trapStage;
    const std::pair<Stage, const MaterialPtr*> stages[] = {
        {Stage::RED, &status.redMat}, {Stage::YELLOW, &status.yellowMat}, {Stage::GREEN, &status.greenMat}};
    Stage best = Stage::RED;
    float bestDistance = -1;
    for (const auto& [stage, mat] : stages) {
        if (!*mat) continue;
        float d = Distance2(c, (*mat)->color());
        if (bestDistance < 0 || d < bestDistance) best = stage, bestDistance = d;
    }
    return best;
}

void WarningLampShape::Start() {
    // A lamp dropped into a trap as a prefab finds the trap's status by itself.
    if (!statusRef) statusRef = gameObject()->GetComponentInParent<TrapStatus>();
}

void WarningLampShape::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    MeshRenderer* lamp = lampMesh.get();
    const TrapStatus* status = statusRef.get();
    if (!lamp || !status || !lamp->sharedMaterial()) return;
    Color shown = lamp->sharedMaterial()->color();
    Stage stage = NearestStage(shown, *status);
    Show(redShape, stage == Stage::RED);
    Show(yellowShape, stage == Stage::YELLOW);
    Show(greenShape, stage == Stage::GREEN);
    if (Light* glow = glowLight.get()) glow->color = Color(shown.r, shown.g, shown.b, 1);
}

void WarningLampShape::Bind(TypeBuilder<WarningLampShape>& b) {
    b.Field("statusRef", &WarningLampShape::statusRef)
        .Field("lampMesh", &WarningLampShape::lampMesh)
        .Field("redShape", &WarningLampShape::redShape)
        .Field("yellowShape", &WarningLampShape::yellowShape)
        .Field("greenShape", &WarningLampShape::greenShape)
        .Field("glowLight", &WarningLampShape::glowLight);
}

}  // namespace hr::game
