/*
 * Hands the set pieces' component types to the reflection registry in one function, a call per
 * type. Each call pairs the class with Behaviour as its base, a name string and the class's own
 * static Bind, which describes its members to a TypeBuilder.
 */
#include "game/setpieces/SetpiecesTypes.h"

#include "game/setpieces/BulletDestroy.h"
#include "game/setpieces/DestroyItem.h"
#include "game/setpieces/GunManManager.h"
#include "game/setpieces/KillEnemies.h"
#include "game/setpieces/LightningBeam.h"
#include "game/setpieces/RandomFlyer.h"
#include "game/setpieces/RotateCircle.h"
#include "game/setpieces/RotateForLog.h"
#include "game/setpieces/Ship.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterSetpiecesTypes() {
    RegisterComponent<Ship, Behaviour>("Ship", &Ship::Bind);
    RegisterComponent<GunManManager, Behaviour>("GunManManager", &GunManManager::Bind);
    RegisterComponent<RandomFlyer, Behaviour>("RandomFlyer", &RandomFlyer::Bind);
    RegisterComponent<LightningBeam, Behaviour>("LightningBeam", &LightningBeam::Bind);
    RegisterComponent<KillEnemies, Behaviour>("KillEnemies", &KillEnemies::Bind);
    RegisterComponent<DestroyItem, Behaviour>("DestroyItem", &DestroyItem::Bind);
    RegisterComponent<BulletDestroy, Behaviour>("BulletDestroy", &BulletDestroy::Bind);
    // This Bind adds no members, yet the type is still registered; a new set piece likewise needs
    // its own line here.
    RegisterComponent<RotateCircle, Behaviour>("RotateCircle", &RotateCircle::Bind);
    RegisterComponent<RotateForLog, Behaviour>("RotateForLog", &RotateForLog::Bind);
}

}  // namespace hr::game
