// A lightning beam between two objects, drawn by the line renderer on the same object: a jagged
// line from `startObject` to `endObject` that takes a new shape and width every `flickerSeconds`.
// It is shown while both ends are set and differ; making the end object the start object hides it.
#pragma once

#include "core/Component.h"
#include "core/Object.h"

namespace hr {
class LineRenderer;
template <class T>
class TypeBuilder;
}  // namespace hr

namespace hr::game {

class LightningBeam : public Behaviour {
public:
    Ref<GameObject> startObject;
    Ref<GameObject> endObject;
    int segments = 10;            ///< kinks along the beam
    float jitter = 0.45f;         ///< how far a kink strays sideways, units
    float width = 0.18f;          ///< the widest the beam gets
    float flickerSeconds = 0.05f; ///< a new shape this often
    float flickerTimer = 0;       ///< seconds until the next shape

    /// Draws the beam from `from` to `to` (the line follows them from now on).
    void Show(GameObject* from, GameObject* to);
    /// The end object becomes the start object: the beam is gone.
    void Hide();
    /// Whether the beam is drawn this frame.
    bool IsShown() const;

    void LateUpdate() override;
    static void Bind(TypeBuilder<LightningBeam>& b);

private:
    void Reshape(LineRenderer* line);
};

}  // namespace hr::game
