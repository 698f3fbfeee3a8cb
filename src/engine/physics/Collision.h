// What a solid-contact message (OnCollisionEnter/Stay/Exit) tells the receiver: the other collider,
// its object and body, where the two touch, and how hard. Built for each message from handles, so
// it is safe to read during the call; do not keep it past the call.
#pragma once

#include "core/GameObject.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"

namespace hr {

struct ContactPoint {
    Vector3 point{0, 0, 0};   ///< world position, halfway between the two surfaces
    Vector3 normal{0, 1, 0};  ///< unit, from the other collider towards this one
    float separation = 0;     ///< distance between the surfaces; negative when they overlap
};

struct Collision {
    static constexpr int kMaxContacts = 4;

    Ref<Collider> collider;          ///< the other collider
    Ref<GameObject> gameObject;      ///< the other collider's object
    Ref<Rigidbody> rigidbody;        ///< the other collider's body (null for static colliders)
    Ref<Collider> thisCollider;      ///< the receiver's own collider in this contact
    Vector3 relativeVelocity{0, 0, 0};  ///< the other body's velocity minus this one's, before the step's contacts
    Vector3 impulse{0, 0, 0};        ///< impulse the contact gave this side during the step (N·s)
    int contactCount = 0;            ///< 0 in OnCollisionExit
    ContactPoint contacts[kMaxContacts];

    const ContactPoint& GetContact(int i) const { return contacts[i]; }
    Transform* transform() const { return gameObject ? gameObject->transform() : nullptr; }
};

}  // namespace hr
