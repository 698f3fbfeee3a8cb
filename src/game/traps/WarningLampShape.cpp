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

bool WarningLampShape::Seen::Same(const MaterialPtr* const (&now)[4]) const {
    for (int i = 0; i < 4; ++i) {
        if (mats[i] != *now[i]) return false;
        if (mats[i] && mats[i]->version() != versions[i]) return false;
    }
    return true;
}

void WarningLampShape::Seen::Take(const MaterialPtr* const (&now)[4]) {
    // Holding the materials keeps another from taking the address of one that went.
    for (int i = 0; i < 4; ++i) {
        mats[i] = *now[i];
        versions[i] = mats[i] ? mats[i]->version() : 0;
    }
}

void WarningLampShape::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    MeshRenderer* lamp = lampMesh.get();
    const TrapStatus* status = statusRef.get();
    if (!lamp || !status || lamp->sharedMaterials.empty() || !lamp->sharedMaterials[0]) return;
    const MaterialPtr* const now[4] = {&lamp->sharedMaterials[0], &status->redMat, &status->yellowMat, &status->greenMat};
    if (!seen_.Same(now)) {
        shown_ = lamp->sharedMaterials[0]->color();
        stage_ = NearestStage(shown_, *status);
        seen_.Take(now);
    }
    Show(redShape, stage_ == Stage::RED);
    Show(yellowShape, stage_ == Stage::YELLOW);
    Show(greenShape, stage_ == Stage::GREEN);
    if (Light* glow = glowLight.get()) glow->color = Color(shown_.r, shown_.g, shown_.b, 1);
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
