// Lights as the renderer reads them.
#pragma once

#include "core/Component.h"
#include "core/ComponentList.h"
#include "core/Math.h"

namespace hr {

template <class T>
class TypeBuilder;

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Behaviour {
public:
    LightType type = LightType::Point;   ///< scene field "lightType"; a directional light shines along its transform's forward
    Color color = Color::White();
    float intensity = 1;
    float range = 10;                    ///< point and spot lights, world units
    float spotAngle = 30;                ///< full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    int cullingMask = -1;

    void OnEnable() override;   ///< joins the renderer's list
    void OnDisable() override;
    static void Bind(TypeBuilder<Light>& b);

private:
    ListSlot listSlot_;
};

}  // namespace hr
