// Registration of the object model's own types, and of the presentation values the render models
// and the UI share (rectangles, texture names, text anchoring and style).
#include "reflect/CoreTypes.h"

#include "core/Presentation.h"
#include "core/Transform.h"
#include "reflect/Json.h"

namespace hr {
namespace {

// The untyped pointers must be a TextureRef and a json. Null clears the reference, and a wrong
// kind leaves it untouched. The error carries no place, because ReadValue adds the file and field
// through Within.
Status ReadTexture(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    auto& out = *static_cast<TextureRef*>(value);
    if (j.is_null()) out = TextureRef{};
    else if (j.is_string()) out = TextureRef(j.get<std::string>());
    else return Status::At("", "expected a texture name");
    return {};
}

// An empty reference becomes null, which ReadTexture accepts as the default TextureRef.
void WriteTexture(const void* value, void* jp) {
    const auto& t = *static_cast<const TextureRef*>(value);
    *static_cast<json*>(jp) = t.empty() ? json(nullptr) : json(t.name);
}

// Registration takes this object's address, and namespace scope keeps it alive for the whole run.
CustomOps textureOps{"Texture", &ReadTexture, &WriteTexture};

}  // namespace

void RegisterCoreTypes() {
    // Without createComponent these two have no factory of their own, yet they are registered and
    // can serve as bases in the type chain.
    RegisterComponent<Component>("Component")->createComponent = nullptr;
    RegisterComponent<Behaviour, Component>("Behaviour")->createComponent = nullptr;
    RegisterComponent<Transform, Component>("Transform");

    RegisterCustom<TextureRef>(&textureOps);
    RegisterRecord<Rect>("Rect", [](TypeBuilder<Rect>& b) {
        b.Field("x", &Rect::x).Field("y", &Rect::y).Field("width", &Rect::width).Field("height", &Rect::height);
    });
    RegisterEnum<TextAnchor>("TextAnchor", {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
    RegisterEnum<FontStyle>("FontStyle", {"Normal", "Bold", "Italic", "BoldAndItalic"});
}

}  // namespace hr
