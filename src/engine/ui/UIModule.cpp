// Registration of the UI types and the UI's frame work.
#include "ui/UIModule.h"

#include "core/Runtime.h"
#include "reflect/Json.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/EventTrigger.h"
#include "ui/Image.h"
#include "ui/Outline.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace hr {
namespace {

// Converts a scene's JSON constant into a BindingValue. The result is built in a local and copied
// out only at the end, so a failed read leaves the previous value untouched.
Status ReadBindingValue(void* value, const void* jp, const std::string&) {
    const json& j = *static_cast<const json*>(jp);
    BindingValue v;
    if (j.is_null()) {
        v.kind = BindingValue::Kind::None;
    } else if (j.is_boolean()) {
        v.kind = BindingValue::Kind::Bool, v.b = j.get<bool>();
    } else if (j.is_number_integer()) {
        // Whole numbers must be tested first, because is_number is also true for them. Both
        // numeric fields are filled: 3 gives kind Int with i = 3 and f = 3.0, while 2.75 gives
        // kind Float with f = 2.75 and i = 2. ArgOf passes on only the field that kind selects.
        Result<int> i = IntOf(j);
        if (!i) return i.status();
        v.kind = BindingValue::Kind::Int, v.i = *i, v.f = float(v.i);
    } else if (j.is_number()) {
        Result<float> f = FloatOf(j);
        if (!f) return f.status();
        v.kind = BindingValue::Kind::Float, v.f = *f, v.i = TruncateToInt(v.f);
    } else if (j.is_string()) {
        v.kind = BindingValue::Kind::String, v.s = j.get<std::string>();
    } else {
        // Arrays and objects end up here, as they have no matching kind.
        return Status::At("", "expected a constant argument: true/false, a number or a text");
    }
    *static_cast<BindingValue*>(value) = v;
    return {};
}

// The mirror of ReadBindingValue: kind alone picks the field to write, so the number copied into
// the other numeric field never shows up in the output.
void WriteBindingValue(const void* value, void* jp) {
    const auto& v = *static_cast<const BindingValue*>(value);
    json& j = *static_cast<json*>(jp);
    switch (v.kind) {
        case BindingValue::Kind::None: j = nullptr; break;
        case BindingValue::Kind::Bool: j = v.b; break;
        case BindingValue::Kind::Int: j = v.i; break;
        case BindingValue::Kind::Float: j = v.f; break;
        case BindingValue::Kind::String: j = v.s; break;
    }
}

// Kept at namespace scope because RegisterCustom receives its address, not a copy.
CustomOps bindingValueOps{"BindingValue", &ReadBindingValue, &WriteBindingValue};

}  // namespace

// Goes from values and enums to records and then components, with Graphic ahead of the three types
// that name it as their base.
void RegisterUITypes() {
    RegisterCustom<BindingValue>(&bindingValueOps);
    // In this short form the names carry no numbers, so their order has to follow the enum's
    // declaration: for HorizontalWrapMode, Wrap is 0 and Overflow is 1. EventTriggerType uses
    // explicit pairs instead, which lets PointerDown, Press and Down all mean 2.
    RegisterEnum<RenderMode>("RenderMode", {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
    RegisterEnum<ImageType>("ImageType", {"Simple", "Sliced", "Tiled", "Filled"});
    RegisterEnum<FillMethod>("FillMethod", {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
    RegisterEnum<HorizontalWrapMode>("HorizontalWrapMode", {"Wrap", "Overflow"});
    RegisterEnum<VerticalWrapMode>("VerticalWrapMode", {"Truncate", "Overflow"});
    // Unity's names, and the plain ones (Press/Down, Release/Up, Click) as aliases.
    RegisterEnum<EventTriggerType>("EventTriggerType",
                                   std::vector<std::pair<std::string, int>>{
                                       {"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                                       {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7},
                                       {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10}, {"Move", 11},
                                       {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14},
                                       {"Submit", 15}, {"Cancel", 16}, {"Press", 2}, {"Down", 2},
                                       {"Release", 3}, {"Up", 3}, {"Click", 4}});
    RegisterRecord<UIBinding>("UIBinding", &UIBinding::Bind);
    RegisterRecord<EventTriggerEntry>("EventTriggerEntry", &EventTriggerEntry::Bind);

    RegisterComponent<RectTransform, Transform>("RectTransform", &RectTransform::Bind);
    RegisterComponent<Canvas, Behaviour>("Canvas", &Canvas::Bind);
    // Graphic is registered so that its fields and type can serve as a base. Clearing the factory
    // keeps the registry from creating a bare one.
    RegisterComponent<Graphic, Behaviour>("Graphic", &Graphic::Bind)->createComponent = nullptr;
    RegisterComponent<Image, Graphic>("Image", &Image::Bind);
    RegisterComponent<Text, Graphic>("Text", &Text::Bind);
    RegisterComponent<RawImage, Graphic>("RawImage", &RawImage::Bind);
    RegisterComponent<Outline, Behaviour>("Outline", &Outline::Bind);
    RegisterComponent<Button, Behaviour>("Button", &Button::Bind);
    RegisterComponent<EventTrigger, Behaviour>("EventTrigger", &EventTrigger::Bind);
}

// Meant to be called once, since each call adds all three hooks again. The reset hook clears the
// event system's state when the runtime resets.
void InstallUI() {
    Runtime::Get().AddHook(FramePhase::Input, [] { EventSystem::ProcessInput(); });
    // Dumps and the renderer see placements reconciled with this frame's moves.
    Runtime::Get().AddHook(FramePhase::EndOfFrame, [] { EventSystem::UpdateLayout(); });
    Runtime::AddResetHook([] { EventSystem::Reset(); });
}

}  // namespace hr
