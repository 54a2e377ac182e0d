#pragma once
// Contacts of thin cylinders (coins) with each other and with boxes, in closed form. A coin is
// taken as a flat disc swept by a ball of its half thickness, i.e. a coin with a rounded rim.
// Bullet's general convex test (GJK, then EPA for overlaps) was most of a step with a pile of
// coins; this is several times cheaper and finds up to four points at once, so a coin lying on
// a face rests on four points from its first step. Cores that cross fall back to GJK.

#include <LinearMath/btTransform.h>

class btCollisionAlgorithm;
class btCollisionDispatcher;
class btCollisionShape;
class btCylinderShape;
class btManifoldResult;
struct btDispatcherInfo;
struct btCollisionObjectWrapper;

namespace physics_detail {

// The flat core of a coin: centre, unit axis and two unit directions in its plane.
struct Disc {
  btVector3 center, axis, u, v;
  btScalar radius = 0;  // of the flat core: the coin's radius less `half`
  btScalar half = 0;    // half the coin's thickness
};

struct DiscContactPoint {
  btVector3 onB;        // on the surface of the second shape
  btVector3 normalOnB;  // from the second shape towards the first
  btScalar depth = 0;   // signed distance: negative when overlapping
};

constexpr int kMaxDiscContacts = 4;

// Whether a cylinder is thin enough to be a disc; if so, fills `disc` for its pose.
bool DiscOf(const btCylinderShape& shape, const btTransform& pose, Disc& disc);

// Up to four points where the shapes are closer than `threshold`, or -1 when their cores
// cross, which this cannot resolve. The second shape is `b` or the box.
int DiscDiscContacts(const Disc& a, const Disc& b, btScalar threshold, DiscContactPoint* out);
int DiscBoxContacts(const Disc& a, const btTransform& box, const btVector3& halfExtents,
                    btScalar threshold, DiscContactPoint* out);

// Makes cylinder–cylinder and cylinder–box pairs use the contacts above.
void RegisterDiscContacts(btCollisionDispatcher& dispatcher);

// Whether a pair of these shapes has the algorithm registered above.
bool IsDiscPair(const btCollisionShape& a, const btCollisionShape& b);

// Runs such a pair's algorithm on any thread; false, with nothing changed, when the pair
// needs the general test, which the caller then runs on the step's own thread.
bool ProcessDiscPairInClosedForm(btCollisionAlgorithm& algorithm,
                                 const btCollisionObjectWrapper& w0,
                                 const btCollisionObjectWrapper& w1, btManifoldResult& result);
// The general test for such a pair, on the step's own thread.
void ProcessDiscPairInGeneralForm(btCollisionAlgorithm& algorithm,
                                  const btCollisionObjectWrapper& w0,
                                  const btCollisionObjectWrapper& w1, const btDispatcherInfo& info,
                                  btManifoldResult& result);

}  // namespace physics_detail
