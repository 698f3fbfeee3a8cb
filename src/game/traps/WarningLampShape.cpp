// A warning lamp's shape cue follows its colour.
#include "game/traps/WarningLampShape.h"

#include "core/GameObject.h"
#include "reflect/Registry.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"

namespace hr::game {

namespace {

// Squared distance over red, green and blue; alpha plays no part. The root is left out because
// callers only compare results: red (1,0,0) against yellow (1,1,0) gives 1.
float Distance2(const Color& a, const Color& b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// An unset plate is skipped, and SetActive runs only on a real change, since LateUpdate calls this
// every frame.
void Show(const Ref<GameObject>& shape, bool on) {
    if (shape && shape->activeSelf() != on) shape->SetActive(on);
}

// The stage whose colour lies nearest `c`, of those with a material (null colours have none).
TrapStatus::trapStage NearestOf(const Color& c, const Color* const (&stageColours)[3]) {
    using Stage = TrapStatus::trapStage;
    const Stage stages[] = {Stage::RED, Stage::YELLOW, Stage::GREEN};
    Stage best = Stage::RED;
    // Negative means nothing found yet; a squared distance cannot be below 0, so the first colour
    // present is taken however far it lies.
    float bestDistance = -1;
    for (int i = 0; i < 3; ++i) {
        if (!stageColours[i]) continue;
        float d = Distance2(c, *stageColours[i]);
        // Strictly less, so a tie keeps the earlier stage: red before yellow before green.
        if (bestDistance < 0 || d < bestDistance) best = stages[i], bestDistance = d;
    }
    return best;
}

}  // namespace

TrapStatus::trapStage WarningLampShape::NearestStage(const Color& c, const TrapStatus& status) {
    Color colours[3];
    // Points into `colours`, and its order must match `stages` in NearestOf. A missing material
    // leaves its entry null.
    const Color* present[3] = {};
    const MaterialPtr* mats[3] = {&status.redMat, &status.yellowMat, &status.greenMat};
    for (int i = 0; i < 3; ++i)
        if (*mats[i]) colours[i] = (*mats[i])->color(), present[i] = &colours[i];
    return NearestOf(c, present);
}

void WarningLampShape::Start() {
    // A lamp dropped into a trap as a prefab finds the trap's status by itself.
    if (!statusRef) statusRef = gameObject()->GetComponentInParent<TrapStatus>();
}

bool WarningLampShape::Seen::Update(const MaterialPtr* const (&now)[4]) {
    bool changed = false;
    // No early exit: one call must refresh all four slots, or a second change would surface a
    // frame late.
    for (int i = 0; i < 4; ++i) {
        // Holding the materials keeps another from taking the address of one that went.
        if (mats[i] != *now[i]) mats[i] = *now[i];
        else if (!mats[i] || mats[i]->version() == versions[i]) continue;
        changed = true;
        versions[i] = mats[i] ? mats[i]->version() : 0;
        colours[i] = mats[i] ? mats[i]->color() : Color();
    }
    return changed;
}

void WarningLampShape::LateUpdate() {
    using Stage = TrapStatus::trapStage;
    MeshRenderer* lamp = lampMesh.get();
    const TrapStatus* status = statusRef.get();
    // Leaving here keeps the plates and the glow as they last were.
    if (!lamp || !status || lamp->sharedMaterials.empty() || !lamp->sharedMaterials[0]) return;
    // The lamp sits in slot 0 and the stages in 1 to 3, hence the `i + 1` below.
    const MaterialPtr* const now[4] = {&lamp->sharedMaterials[0], &status->redMat, &status->yellowMat, &status->greenMat};
    if (seen_.Update(now)) {
        const Color* stageColours[3];
        for (int i = 0; i < 3; ++i) stageColours[i] = seen_.mats[i + 1] ? &seen_.colours[i + 1] : nullptr;
        stage_ = NearestOf(seen_.colours[0], stageColours);
    }
    const Color& shown = seen_.colours[0];
    // Runs even when no material changed, so a plate switched elsewhere is put right again.
    Show(redShape, stage_ == Stage::RED);
    Show(yellowShape, stage_ == Stage::YELLOW);
    Show(greenShape, stage_ == Stage::GREEN);
    if (Light* glow = glowLight.get()) glow->color = Color(shown.r, shown.g, shown.b, 1);
}

// Only the references are registered; `seen_` and `stage_` are worked out again at run time.
void WarningLampShape::Bind(TypeBuilder<WarningLampShape>& b) {
    b.Field("statusRef", &WarningLampShape::statusRef)
        .Field("lampMesh", &WarningLampShape::lampMesh)
        .Field("redShape", &WarningLampShape::redShape)
        .Field("yellowShape", &WarningLampShape::yellowShape)
        .Field("greenShape", &WarningLampShape::greenShape)
        .Field("glowLight", &WarningLampShape::glowLight);
}

}  // namespace hr::game
