// A vehicle finish: the racers board the vehicle at the finish point, and once the whole group is
// aboard it departs along its own path and ends the race after `LevelCompleteAfterSeconds`.
//
//   waiting    particles hidden; CountTrigger per boarding racer (count rises)
//   all aboard count == racers: win particles shown, allReached (the race camera follows the
//              vehicle's path by itself); StopMovement 1 s later
//   departed   StopMovement (once, whoever calls it: the invoke or the gunmen's blast): particles
//              shown, the race controller off, the path tween; LevelCompleteAfterSeconds later
//   finished   isWin, the set's bar full, finishRace(), the race camera off, "Fin"
#pragma once

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Routine.h"

namespace hr {
template <class T>
class TypeBuilder;
}

namespace hr::game {

class Ship : public Behaviour {
public:
    static inline Ref<Ship> instance;
    std::vector<Vector3> wayPoints;        ///< the vehicle's path, in its parent's space
    float _time = 5;                       ///< seconds to travel the whole path
    float LevelCompleteAfterSeconds = 5;   ///< from departure to the end of the race
    bool lookAtWaypoints = true;           ///< face along the path
    bool test = false;                     ///< development: depart as the level starts
    std::vector<Ref<GameObject>> particles;///< exhaust, splash: hidden until departure
    int count = 0;                         ///< racers aboard
    bool allReached = false;               ///< the whole group is aboard
    bool allowMove = false;                ///< the departure has begun
    bool isWin = false;                    ///< the scripted finish has happened

    /// A racer has boarded (called by the racer's status at a vehicle finish point).
    void CountTrigger();
    /// The departure; runs once, later calls do nothing.
    void StopMovement();

    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnDestroy() override;
    static void Bind(TypeBuilder<Ship>& b);

private:
    static void StopRaceCamera();
    static void ShowWinParticles();
    void Depart();
    Routine FinishAfterDeparture();
};

}  // namespace hr::game
