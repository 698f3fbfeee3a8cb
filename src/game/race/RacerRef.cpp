/*
 * Makes racer handles, resolves them to records and converts them for scenes and dumps. The record
 * is looked up again on each access through the controller and the stored place, so a handle
 * follows the controller's present oppCars.
 */
#include "game/race/RacerRef.h"

#include "core/GameObject.h"
#include "reflect/Json.h"

namespace hr::game {

RacerRef RacerRef::PlayerOf(const TweenController* controller) {
    RacerRef r;
    r.controller_ = controller;
    r.index_ = kPlayer;
    return r;
}

RacerRef RacerRef::OppOf(const TweenController* controller, int index) {
    RacerRef r;
    r.controller_ = controller;
    r.index_ = index;
    return r;
}

TweenController::TweenCar* RacerRef::get() const {
    if (index_ == kPlayer) {
        TweenController* c = controller_.get();
        return c ? &c->playerCar : nullptr;
    }
    return opp();
}

TweenController::OppCar* RacerRef::opp() const {
    TweenController* c = controller_.get();
    // A negative index covers both the player (-1) and no racer (-2), so get() also ends here with
    // null for an unlinked handle.
    if (!c || index_ < 0 || index_ >= static_cast<int>(c->oppCars.size())) return nullptr;
    return &c->oppCars[index_];
}

namespace {

Status ReadRacerRef(void* value, const void* j, const std::string&) {
    // Null is the one value accepted, and it unlinks the handle; the path string WriteRacerRef
    // makes for a linked racer is refused.
    if (static_cast<const json*>(j)->is_null()) {
        *static_cast<RacerRef*>(value) = RacerRef();
        return Status::Ok();
    }
    return Status::At("", "a racer record is linked by the race controller at start; leave this field out");
}

void WriteRacerRef(const void* value, void* out) {
    const auto& r = *static_cast<const RacerRef*>(value);
    json& j = *static_cast<json*>(out);
    if (!r) {
        j = nullptr;
        return;
    }
    // An unlinked handle has already left as null, so -1 can only mean the player here.
    std::string place = r.index() >= 0 ? ".oppCars[" + std::to_string(r.index()) + "]" : ".playerCar";
    j = r.controller()->gameObject()->Path() + place;
}

CustomOps racerRefOps{"RacerRef", &ReadRacerRef, &WriteRacerRef};

}  // namespace

void RacerRef::Register() { RegisterCustom<RacerRef>(&racerRefOps); }

}  // namespace hr::game
