/*
 * Does the JSON side of event fields outside the templates, so the header can pass void pointers
 * without needing the json type.
 */
#include "game/EventFields.h"

#include "reflect/Json.h"

namespace hr::game::detail {

Status RefuseEventValue(void*, const void*, const std::string&) {
    return Status::At("", "an event is subscribed to in code and takes no value in a scene");
}

void WriteHandlerCount(size_t count, void* out) { *static_cast<json*>(out) = json{{"handlers", count}}; }

}  // namespace hr::game::detail
