/*
 * Keeps a line renderer stretched between two objects. Show and Hide only change the end
 * references and the timer; LateUpdate does the drawing, switching the renderer to match IsShown,
 * calling Reshape when the timer runs out, and otherwise moving just the two end points.
 */
#include "game/setpieces/LightningBeam.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "reflect/Registry.h"
#include "render/LineRenderer.h"

namespace hr::game {

void LightningBeam::Bind(TypeBuilder<LightningBeam>& b) {
    b.Field("startObject", &LightningBeam::startObject)
        .Field("endObject", &LightningBeam::endObject)
        .Field("segments", &LightningBeam::segments)
        .Field("jitter", &LightningBeam::jitter)
        .Field("width", &LightningBeam::width)
        .Field("flickerSeconds", &LightningBeam::flickerSeconds)
        .Field("flickerTimer", &LightningBeam::flickerTimer)
        .Method("Hide", &LightningBeam::Hide);
}

void LightningBeam::Show(GameObject* from, GameObject* to) {
    startObject = from;
    endObject = to;
    // Zero makes the next LateUpdate reshape at once instead of showing the previous beam's kinks.
    flickerTimer = 0;
}

void LightningBeam::Hide() { endObject = startObject; }

bool LightningBeam::IsShown() const { return startObject && endObject && startObject != endObject; }

void LightningBeam::LateUpdate() {
    LineRenderer* line = GetComponent<LineRenderer>();
    if (!line) return;
    const bool shown = IsShown();
    if (line->enabled() != shown) line->SetEnabled(shown);
    if (!shown) return;
    flickerTimer -= Time::deltaTime;
    // A line of n segments needs n + 1 points, so 10 segments need 11. The count test rebuilds the
    // line at once when segments changes; a value below 1 is treated as 1, which also keeps
    // Reshape from dividing by zero.
    if (flickerTimer <= 0 || line->positionCount() != std::max(segments, 1) + 1) {
        flickerTimer = flickerSeconds;
        Reshape(line);
    }
    // The ends stay on the objects between the shapes.
    line->SetPosition(0, startObject->transform()->position());
    line->SetPosition(line->positionCount() - 1, endObject->transform()->position());
}

/// Kinks strewn sideways about the straight line, most in the middle, none at the ends.
void LightningBeam::Reshape(LineRenderer* line) {
    const Vector3 a = startObject->transform()->position();
    const Vector3 b = endObject->transform()->position();
    const int n = std::max(segments, 1);
    std::vector<Vector3> points(n + 1);
    for (int k = 0; k <= n; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(n);
        // With jitter 0.45 and 10 segments, point 1 has t = 0.1 and strays up to 0.45 * (1 - 0.8 *
        // 0.5) = 0.27, while point 5 at t = 0.5 gets the full 0.45.
        const float stray = k == 0 || k == n ? 0.0f : jitter * (1 - std::abs(2 * t - 1) * 0.5f);
        points[k] = Lerp(a, b, t) + Random::insideUnitSphere() * stray;
    }
    line->useWorldSpace = true;
    line->SetPositions(points);
    const float w = width * Random::Range(0.35f, 1.0f);
    line->startWidth = w;
    line->endWidth = w * 0.6f;
}

}  // namespace hr::game
