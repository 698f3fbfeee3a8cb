// The render lists belong to the run.
#include "render/RenderLists.h"

#include "core/Runtime.h"

namespace hr {

RenderLists& RenderLists::Get() { return Runtime::Get().State<RenderLists>(); }

}  // namespace hr
