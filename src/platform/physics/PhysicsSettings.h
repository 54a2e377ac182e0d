#pragma once
// Every tuning value of the physics world in one place. The defaults are the measured best for
// the coin machine (cylinder coins, a kinematic pusher, 50 Hz): split impulse off was the
// largest single saving; fewer solver iterations made it slower (more coins stay awake); a
// smaller margin and polyhedral contact clipping made it slower. Set them with
// Physics::SetSettings before the scene loads; solver values apply at once, shape values
// (margin) to shapes built afterwards.

struct PhysicsSettings {
  // Solver passes per step. 4-5 kept more coins awake and cost more overall.
  int solverIterations = 10;
  // Split impulse separates penetration recovery from velocity; off is about 0.7x the cost.
  bool splitImpulse = false;
  // Bodies slower than these (units/s, rad/s) for `sleepTime` seconds fall asleep.
  float sleepLinearThreshold = 0.8f;
  float sleepAngularThreshold = 1.0f;
  float sleepTime = 1.0f;
  // Collision margin of convex shapes, in world units. 0.02 was slower for the coins.
  float defaultContactOffset = 0.04f;
  // The two below are the device's, not a scene's: a scene's PhysicsScene leaves them as set.
  // Threads besides the step's own that run the coins' contact tests and share the contact
  // solver, at most; 0 runs it all on the step's thread and starts none (a browser page
  // without threads, a phone saving battery). Phones have four to eight cores.
  int contactThreads = 3;
  // A step takes one of those helpers for each this many awake bodies: with fewer, its rounds
  // are too short for a helper to earn its wakes and waits. Measured on piles and drops of up
  // to 1024 coins, helpers never paid (1.4 to 5 times the one-thread CPU for the same step, a
  // worse p99), so by default none is taken for anything the game holds.
  int awakeBodiesPerHelper = 2048;
};
