// A racer's sideways formation: on the racer's moving character (the child shifted sideways), it
// remembers the formation offset the race controller gave it and moves the character onto the
// path's centre line (merge, while running) or back to that offset (separate, after arriving).
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "game/race/RacerRef.h"

namespace hr::game {

class OppXmovementScript : public Behaviour {
public:
    RacerRef oppCar;                  ///< the racer's record
    float initXpos = 0;               ///< local x at start: the formation offset
    float initYpos = 0;
    float initZPos = 0;               ///< local z at start
    int dir = 0;                      ///< +1 when the offset is to the right, else -1
    int initialDir = 0;
    float xPos = 0;
    Vector3 initLocalPos{0, 0, 0};    ///< local position at start
    Vector3 toPoint{0, 0, 0};
    bool seperateOpp = true;

    /// To the centre line: local position (0, 0, 0) in 0.25 s.
    void MergeOpponent();
    /// Back to the formation offset (initXpos, initYpos, initZPos) in 0.5 s.
    void SeperateOpponent();
    /// Local z to 0 in 0.1 s.
    void SetZValueZero();
    /// Local z back to initZPos in 0.25 s.
    void InitialZvalue();
    /// Local x and z to 0 in 0.5 s.
    void ResetTransform();

    void Start() override;
    static void Bind(TypeBuilder<OppXmovementScript>& b);

private:
    void MoveLocal(const Vector3& to, float seconds);
};

}  // namespace hr::game
