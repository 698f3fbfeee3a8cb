// Animator controllers: any description either reads into a controller that an animator then runs,
// or is refused with a problem.
#include "FuzzSupport.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "core/GameObject.h"
#include "reflect/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace hr;
    fuzz::Init();
    json j;
    if (!ParseJson(fuzz::Text(data, size), "controller.json", j)) return 0;
    Result<std::shared_ptr<AnimatorController>> ctrl = AnimatorController::FromJson(j, "fuzz");
    fuzz::Reached("parsed");
    if (!ctrl) return 0;
    fuzz::Accepted("read and run");
    Runtime& rt = Runtime::Get();
    auto* a = GameObject::Create("Runner")->AddComponent<Animator>();
    a->controller = *ctrl;
    for (const AnimatorParameterDef& p : (*ctrl)->parameters) {
        a->SetFloat(p.name, 1);
        a->SetTrigger(p.name);
    }
    for (int i = 0; i < 4; ++i) rt.Frame(0.1);
    rt.Reset();
    return 0;
}
