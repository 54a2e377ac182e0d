#pragma once
// Bullet's discrete dynamics world with its sweeps on the step's helper threads. A body that
// moves further in a step than its sweep threshold is swept twice: before the solver, for a
// contact ahead of it, and after, to stop it where it would pass through something. Bullet
// sweeps one body at a time, each seeing the bodies before it already moved. Here all sweeps of
// a pass run at once against the poses at the pass's start, with a tree walk of their own (the
// broadphase's shares one stack), and their results are applied in the bodies' order on the
// step's thread. A sweep that meets a shape other than a convex one (a compound or a mesh, whose
// tests are not safe to run side by side) is done again there.
//
// Without joints, and while the solver takes the world whole, the islands for sleep are the
// world's own (Islands), and the solver is handed every body and manifold at once.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/Islands_internal.h"
#include "platform/physics/StepWorkers_internal.h"

namespace physics_detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config, StepWorkers& workers);

  // The manifolds with points in the last step, in the dispatcher's order.
  const std::vector<Touch>& touches() const { return touches_; }

 protected:
  // Bullet's pass (damping, then the pose each body would reach without contacts), which also
  // picks out the bodies to sweep before the solver from those same poses.
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;

 private:
  struct Mover {
    btRigidBody* body = nullptr;
    btTransform predicted;
    bool swept = false;
    // The sweep's nearest hit, when there is one short of the whole step.
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    const btCollisionObject* hit = nullptr;
    bool again = false;  // met a shape only the step's thread tests
  };

  // An awake dynamic body with its pose at the step's end; a far mover is marked to sweep.
  void AddMover(btRigidBody& body, const btTransform& predicted);
  // Sweeps the marked movers.
  void SweepMovers();
  static void SweepOne(void* self, int item);
  void Sweep(Mover& mover, bool anyShape) const;

  btDbvtBroadphase& broadphase_;
  StepWorkers& workers_;
  Islands islands_;
  bool ownIslands_ = false;  // this step's islands are islands_, not Bullet's
  // Reused every step.
  std::vector<Touch> touches_;
  std::vector<Mover> movers_;
  std::vector<int> swept_;  // indices into movers_
};

}  // namespace physics_detail
