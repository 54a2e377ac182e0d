#pragma once
// The world's collision dispatcher: it drops pairs whose layers do not collide, and runs the
// coin pairs' contact tests on the step's helper threads while the step's own thread tests the
// other pairs.

#include <btBulletCollisionCommon.h>

#include <memory>

namespace physics_detail {

class StepWorkers;

std::unique_ptr<btCollisionDispatcher> MakeCoinPairDispatcher(btCollisionConfiguration* config,
                                                              StepWorkers& workers);

}  // namespace physics_detail
