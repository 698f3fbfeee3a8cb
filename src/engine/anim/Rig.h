// Runner rigs: characters built from primitives (hips, torso, head, arms, legs) and posed by
// procedural clips chosen by name. The renderer asks for the parts' poses each frame from the
// animator's current state (clip name and normalised time) and blends across transitions.
#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/Math.h"

namespace hr::rig {

enum class PartShape { Box, Sphere, Capsule, Cylinder };

/// Which colour a part takes: the body material's colour and texture, or a fixed tint of the rig.
enum class ColorSlot { Body, Skin, Dark, Accent };

struct PartPose {
    std::string name;     ///< "Hips", "Torso", "Head", "UpperArm.L", ...
    PartShape shape = PartShape::Box;
    Vector3 size{1, 1, 1};///< the primitive's extent before `pose`
    glm::mat4 pose{1.0f}; ///< part space to the character's root space (Y up, +Z forward, feet at 0)
    ColorSlot color = ColorSlot::Body;
};

/// Poses a rig kind ("Runner"; "Flyer" for the flying variant) for `clip` at `normalizedTime`
/// (looping clips repeat every 1.0). Unknown clips pose as "Idle"; unknown rig kinds as "Runner".
void Evaluate(const std::string& rigKind, const std::string& clip, float normalizedTime, std::vector<PartPose>& out);

/// The blend of two clips, `weightB` of the way from A to B (a transition in progress).
void EvaluateBlend(const std::string& rigKind, const std::string& clipA, float timeA, const std::string& clipB,
                   float timeB, float weightB, std::vector<PartPose>& out);

/// Whether `clip` names a clip (names match ignoring case).
bool HasClip(const std::string& clip);
/// Seconds one playthrough of `clip` takes at speed 1 (Idle's for unknown names).
float ClipLength(const std::string& clip);
/// Whether `clip` repeats every 1.0 of normalised time; one-shots hold their last pose after 1.
bool IsLooping(const std::string& clip);
/// Every clip name the rig knows, in a stable order.
const std::vector<std::string>& ClipNames();

}  // namespace hr::rig
