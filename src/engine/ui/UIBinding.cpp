// Making a widget's bound call.
#include "ui/UIBinding.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "reflect/Registry.h"

namespace hr {
namespace {

// An object argument that resolves wins over the constant. When it is null the constant decides,
// so a binding with neither makes its call with no argument.
MethodArg ArgOf(const UIBinding& b) {
    if (b.objectArgument) return MethodArg::Of(static_cast<const Object*>(b.objectArgument.get()));
    switch (b.argument.kind) {
        case BindingValue::Kind::None: return MethodArg::None();
        case BindingValue::Kind::Bool: return MethodArg::Of(b.argument.b);
        case BindingValue::Kind::Int: return MethodArg::Of(b.argument.i);
        case BindingValue::Kind::Float: return MethodArg::Of(b.argument.f);
        case BindingValue::Kind::String: return MethodArg::Of(b.argument.s);
    }
    // Each named kind returns inside the switch, so this is reached only by a kind value outside
    // the enum.
    return MethodArg::None();
}

}  // namespace

void UIBinding::Invoke(const std::string& who) const {
    GameObject* go = target.get();
    if (!go) {
        Log(who + ": the target of " + method + " is missing");
        return;
    }
    MethodArg arg = ArgOf(*this);
    // This name is settled before the registry lookup, since it stands for the target itself. The
    // argument must be a real boolean: a scene's 1 is read as an Int and ends in the log instead
    // of activating the object.
    if (component == "GameObject") {
        if (method == "SetActive" && arg.kind == MethodArg::Kind::Bool) go->SetActive(arg.b);
        else Log(who + ": GameObject has no bindable method " + method + " (SetActive takes true or false)");
        return;
    }
    Component* c = nullptr;
    if (component.empty()) {
        // No type given: the first component of the target that has the method.
        for (Component* candidate : go->components())
            if (const TypeInfo* t = candidate->GetType(); t && t->FindMethod(method)) {
                c = candidate;
                break;
            }
    } else if (const TypeInfo* t = Registry::Find(component); t && t->isComponent) {
        // A named type gets a single lookup, and the method is not checked until CallMethod. With
        // no name, the search above has already made sure that the method exists.
        c = go->GetComponent(*t);
    } else {
        Log(who + ": no component type " + component);
        return;
    }
    if (!c) {
        Log(who + ": " + go->Path() + " has no " + (component.empty() ? "component with " + method : component));
        return;
    }
    // CallMethod reports a refused call through its Status, so a failure here ends in the log
    // under the widget's name and does not reach the caller.
    if (Status called = CallMethod(c, method, arg); !called) Log(who + ": " + called.ToString());
}

void UIBinding::Bind(TypeBuilder<UIBinding>& b) {
    b.Field("target", &UIBinding::target)
        .Field("component", &UIBinding::component)
        .Field("method", &UIBinding::method)
        .Field("argument", &UIBinding::argument)
        .Field("objectArgument", &UIBinding::objectArgument);
}

}  // namespace hr
