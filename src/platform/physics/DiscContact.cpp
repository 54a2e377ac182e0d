#include "platform/physics/DiscContact_internal.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>
#include <initializer_list>
#include <new>

namespace physics_detail {

namespace {

// Candidate points gathered before the best four are kept: rim samples of both shapes and
// the ends of box edges under a face.
constexpr int kMaxCandidates = 32;

struct Candidates {
  DiscContactPoint points[kMaxCandidates];
  int count = 0;
  void Add(const btVector3& onB, const btVector3& normalOnB, btScalar depth) {
    if (count < kMaxCandidates) points[count++] = {onB, normalOnB, depth};
  }
};

btVector3 ClosestOnDisc(const Disc& d, const btVector3& p) {
  const btVector3 rel = p - d.center;
  btVector3 inPlane = rel - d.axis * rel.dot(d.axis);
  const btScalar length2 = inPlane.length2();
  if (length2 > d.radius * d.radius) inPlane *= d.radius / btSqrt(length2);
  return d.center + inPlane;
}

// The unit direction of `w` within the disc's plane, unless `w` is almost along the axis.
bool InPlane(const Disc& d, const btVector3& w, btVector3& out) {
  const btVector3 p = w - d.axis * w.dot(d.axis);
  const btScalar length2 = p.length2();
  if (length2 < btScalar(1e-4) * w.length2() || length2 < btScalar(1e-12)) return false;
  out = p / btSqrt(length2);
  return true;
}

// Where the rim of `a` crosses the plane of `b`: inside `b`'s core, the cores cross.
bool RimPierces(const Disc& a, const Disc& b) {
  const btScalar k = b.axis.dot(a.center - b.center);
  const btScalar alpha = b.axis.dot(a.u), beta = b.axis.dot(a.v);
  const btScalar m = btSqrt(alpha * alpha + beta * beta);
  if (m * a.radius <= btFabs(k)) return false;
  const btVector3 w = (a.u * alpha + a.v * beta) / m;
  const btVector3 across = a.axis.cross(w);
  const btScalar c = -k / (a.radius * m);
  const btScalar s = btSqrt(btMax(btScalar(0), 1 - c * c));
  for (const btScalar side : {s, -s}) {
    const btVector3 x = a.center + (w * c + across * side) * a.radius;
    if ((x - b.center).length2() <= b.radius * b.radius) return true;
  }
  return false;
}

// How far a coin reaches from its centre along the unit direction `n`.
btScalar ReachAlong(const Disc& d, const btVector3& n) {
  const btScalar c = d.axis.dot(n);
  return d.radius * btSqrt(btMax(btScalar(0), 1 - c * c)) + d.half;
}

// Parted along `n` by more than `threshold`, the coins are at least that far apart.
bool ApartAlong(const Disc& a, const Disc& b, const btVector3& n, btScalar threshold) {
  return btFabs((b.center - a.center).dot(n)) - ReachAlong(a, n) - ReachAlong(b, n) > threshold;
}

bool CoresCross(const Disc& a, const Disc& b) {
  const btScalar k = b.axis.dot(a.center - b.center);
  if (btFabs(a.axis.dot(b.axis)) > btScalar(0.99999) && btFabs(k) < btScalar(1e-6)) {
    const btScalar reach = a.radius + b.radius;
    return (a.center - b.center).length2() < reach * reach;  // in one plane
  }
  return RimPierces(a, b) || RimPierces(b, a);
}

// The rim of a disc near another body, whose core's nearest point to `p` is `nearest(p)`.
struct RimHit {
  btVector3 p, q;  // on the rim, and nearest to it on the other core
  btScalar distance = 0;
};

// Samples the rim of `d`: four directions fixed to the coin (so a coin at rest finds the same
// points every step, and the solver's warm start holds), the `hints` where the nearest rim
// point usually is, then, unless the hints are exact, a finer search around the nearest
// sample, since the nearest point of a tilted coin's rim often lies between samples. Keeps the
// samples within `reach`; -1 when a rim point lies on the other core (the cores cross).
template <typename Nearest>
int SampleRim(const Disc& d, const btVector3* hints, int hintCount, bool hintsExact, btScalar reach,
              const Nearest& nearest, RimHit* out) {
  btVector3 directions[6] = {d.u, d.v, -d.u, -d.v};
  int count = 4;
  for (int i = 0; i < hintCount; ++i)
    if (InPlane(d, hints[i], directions[count])) ++count;
  auto at = [&](const btVector3& direction, RimHit& hit) {
    hit.p = d.center + direction * d.radius;
    hit.q = nearest(hit.p);
    hit.distance = (hit.p - hit.q).length();
    return hit.distance > btScalar(1e-6);
  };
  int kept = 0, nearestKept = -1, best = 0;
  RimHit bestHit;
  bestHit.distance = BT_LARGE_FLOAT;
  for (int i = 0; i < count; ++i) {
    RimHit hit;
    if (!at(directions[i], hit)) return -1;
    const bool inReach = hit.distance < reach;
    if (hit.distance < bestHit.distance) {
      bestHit = hit;
      best = i;
      nearestKept = inReach ? kept : -1;
    }
    if (inReach) out[kept++] = hit;
  }
  if (hintsExact) return kept;
  // Too far even for a point between samples: 45 degrees off sags the rim by 0.3 radius.
  if (bestHit.distance > reach + btScalar(0.3) * d.radius) return kept;
  static const btScalar steps[3][2] = {{std::cos(0.4f), std::sin(0.4f)},
                                       {std::cos(0.14f), std::sin(0.14f)},
                                       {std::cos(0.05f), std::sin(0.05f)}};
  btVector3 direction = directions[best];
  for (const auto& step : steps) {
    const btVector3 across = d.axis.cross(direction);
    for (const btScalar side : {btScalar(1), btScalar(-1)}) {
      const btVector3 turned = direction * step[0] + across * (step[1] * side);
      RimHit hit;
      if (!at(turned, hit)) return -1;
      if (hit.distance < bestHit.distance) {
        bestHit = hit;
        direction = turned;
        break;
      }
    }
  }
  if (bestHit.distance >= reach) return kept;
  if (nearestKept >= 0)
    out[nearestKept] = bestHit;
  else
    out[kept++] = bestHit;
  return kept;
}

constexpr int kMaxRimHits = 7;

// Within this cosine (1 degree) a coin lies flat on another or on a box face, and the hints
// find its nearest rim point to within 0.04 (the rim's height varies by radius times the
// sine of the tilt). Above it the finer search is needed.
constexpr btScalar kNearlyParallel = btScalar(0.99985);

// Rim samples of `rim` against the disc `other`; `rimIsA` says which of the pair it is.
bool RimAgainstDisc(const Disc& rim, const Disc& other, bool rimIsA, btScalar threshold,
                    Candidates& found) {
  // Towards the other centre, and the rim point nearest the other plane on the side where
  // the rim's centre is.
  const btScalar side = other.axis.dot(rim.center - other.center) >= 0 ? 1 : -1;
  const btVector3 hints[2] = {other.center - rim.center, other.axis * -side};
  // Coins in one plane or stacked flat meet rim to rim straight towards the other centre.
  const bool parallel = btFabs(rim.axis.dot(other.axis)) > kNearlyParallel;
  RimHit hits[kMaxRimHits];
  const int n = SampleRim(
      rim, hints, 2, parallel, rim.half + other.half + threshold,
      [&other](const btVector3& p) { return ClosestOnDisc(other, p); }, hits);
  if (n < 0) return false;
  for (int i = 0; i < n; ++i) {
    const btVector3 n0 = (hits[i].p - hits[i].q) / hits[i].distance;  // towards `rim`
    const btScalar depth = hits[i].distance - rim.half - other.half;
    if (rimIsA)
      found.Add(hits[i].q + n0 * other.half, n0, depth);
    else
      found.Add(hits[i].p - n0 * rim.half, -n0, depth);
  }
  return true;
}

btVector3 ClampToBox(const btVector3& p, const btVector3& e) {
  return btVector3(btClamped(p.x(), -e.x(), e.x()), btClamped(p.y(), -e.y(), e.y()),
                   btClamped(p.z(), -e.z(), e.z()));
}

bool InsideBox(const btVector3& p, const btVector3& e) {
  return btFabs(p.x()) < e.x() && btFabs(p.y()) < e.y() && btFabs(p.z()) < e.z();
}

// A box edge passing over the disc's face: the ends of the part over the core are contacts
// along the axis. Returns false when the edge goes through the core.
bool EdgeAgainstFace(const Disc& d, const btVector3& p0, const btVector3& p1, btScalar threshold,
                     Candidates& found) {
  const btScalar h0 = d.axis.dot(p0 - d.center), h1 = d.axis.dot(p1 - d.center);
  const btVector3 x0 = p0 - d.center - d.axis * h0;
  const btVector3 span = (p1 - d.center - d.axis * h1) - x0;
  const btScalar a = span.length2(), b = x0.dot(span), c = x0.length2() - d.radius * d.radius;
  btScalar lo = 0, hi = 1;
  if (a < btScalar(1e-12)) {
    if (c > 0) return true;  // an edge along the axis, beside the core
  } else {
    const btScalar discriminant = b * b - a * c;
    if (discriminant < 0) return true;
    const btScalar root = btSqrt(discriminant);
    lo = btMax(lo, (-b - root) / a);
    hi = btMin(hi, (-b + root) / a);
    if (lo > hi) return true;
  }
  const btScalar hLo = h0 + (h1 - h0) * lo, hHi = h0 + (h1 - h0) * hi;
  if ((hLo > 0) != (hHi > 0) || hLo == 0) return false;
  const btScalar side = hLo > 0 ? 1 : -1;   // the edge's side of the disc
  const btVector3 normal = d.axis * -side;  // from the box towards the disc
  for (const btScalar t : {lo, hi}) {
    const btScalar depth = btFabs(h0 + (h1 - h0) * t) - d.half;
    if (depth < threshold) found.Add(p0 + (p1 - p0) * t, normal, depth);
    if (hi - lo < btScalar(1e-6)) break;
  }
  return true;
}

// The four points that span the largest area, starting from the deepest.
int KeepFour(const Candidates& found, DiscContactPoint* out) {
  if (found.count <= kMaxDiscContacts) {
    for (int i = 0; i < found.count; ++i)
      out[i] = found.points[i];
    return found.count;
  }
  const DiscContactPoint* p = found.points;
  int pick[kMaxDiscContacts] = {0, 0, 0, 0};
  for (int i = 1; i < found.count; ++i)
    if (p[i].depth < p[pick[0]].depth) pick[0] = i;
  const btVector3 a = p[pick[0]].onB;
  btScalar best = -1;
  for (int i = 0; i < found.count; ++i) {
    const btScalar d = (p[i].onB - a).length2();
    if (d > best) best = d, pick[1] = i;
  }
  const btVector3 ab = p[pick[1]].onB - a;
  best = -1;
  for (int i = 0; i < found.count; ++i) {
    const btScalar area = ab.cross(p[i].onB - a).length2();
    if (area > best) best = area, pick[2] = i;
  }
  // The fourth lies beyond one of the triangle's sides, as far out as possible.
  const btVector3 corners[3] = {a, p[pick[1]].onB, p[pick[2]].onB};
  const btVector3 facing = ab.cross(corners[2] - a);
  best = -1;
  for (int i = 0; i < found.count; ++i) {
    for (int s = 0; s < 3; ++s) {
      const btVector3 side = corners[(s + 1) % 3] - corners[s];
      const btVector3 out3 = side.cross(p[i].onB - corners[s]);
      const btScalar area = -out3.dot(facing);  // positive outside this side
      if (area > best) best = area, pick[3] = i;
    }
  }
  int n = 0;
  for (int i = 0; i < kMaxDiscContacts; ++i) {
    bool repeated = false;
    for (int j = 0; j < i; ++j)
      repeated = repeated || pick[j] == pick[i];
    if (!repeated) out[n++] = p[pick[i]];
  }
  return n;
}

// ---- the collision algorithm --------------------------------------------------------

class DiscAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  DiscAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1)
      : btActivatingCollisionAlgorithm(info, w0, w1) {
    if (!m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) return;
    manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
    threshold_ = manifold_->getContactBreakingThreshold();
  }
  ~DiscAlgorithm() override {
    if (manifold_ != nullptr) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    if (!ProcessInClosedForm(w0, w1, result)) ProcessInGeneralForm(w0, w1, info, result);
  }

  // Bullet's GJK and EPA, for cores that cross.
  void ProcessInGeneralForm(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                            const btDispatcherInfo& info, btManifoldResult* result) {
    if (manifold_ == nullptr) return;
    result->setPersistentManifold(manifold_);
    Fallback(w0, w1, info, result);
    result->refreshContactPoints();
    mayHavePoints_ = manifold_->getNumContacts() > 0;
  }

  // False, with the manifold untouched, when the pair needs the general test.
  bool ProcessInClosedForm(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                           btManifoldResult* result) {
    if (manifold_ == nullptr) return true;
    DiscContactPoint points[kMaxDiscContacts];
    const int n = Contacts(w0, w1, points);
    if (n < 0) return false;
    // Most pairs the broadphase hands over neither touch nor did before: their manifold, last
    // written on another thread, is then not read at all.
    if (n == 0 && !mayHavePoints_) return true;
    result->setPersistentManifold(manifold_);
    for (int i = 0; i < n; ++i)
      result->addContactPoint(points[i].normalOnB, points[i].onB, points[i].depth);
    result->refreshContactPoints();
    mayHavePoints_ = manifold_->getNumContacts() > 0;
    return true;
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // swept bodies are handled by the world's own sweep
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_ != nullptr) manifolds.push_back(manifold_);
  }

  struct CreateFunc final : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
      void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(DiscAlgorithm));
      return new (memory) DiscAlgorithm(info, w0, w1);
    }
  };

 private:
  // The pair's points, or -1 when they need the general test.
  int Contacts(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
               DiscContactPoint* points) const {
    const btCollisionShape* s0 = w0->getCollisionShape();
    const btCollisionShape* s1 = w1->getCollisionShape();
    const btScalar threshold = threshold_;
    Disc d0, d1;
    const bool disc0 =
        s0->getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
        DiscOf(*static_cast<const btCylinderShape*>(s0), w0->getWorldTransform(), d0);
    const bool disc1 =
        s1->getShapeType() == CYLINDER_SHAPE_PROXYTYPE &&
        DiscOf(*static_cast<const btCylinderShape*>(s1), w1->getWorldTransform(), d1);
    if (disc0 && disc1) return DiscDiscContacts(d0, d1, threshold, points);
    if (disc0 && s1->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      const btVector3 e = static_cast<const btBoxShape*>(s1)->getHalfExtentsWithMargin();
      return DiscBoxContacts(d0, w1->getWorldTransform(), e, threshold, points);
    }
    if (disc1 && s0->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      // The box is first: the same points seen from the other side.
      const btVector3 e = static_cast<const btBoxShape*>(s0)->getHalfExtentsWithMargin();
      const int n = DiscBoxContacts(d1, w0->getWorldTransform(), e, threshold, points);
      for (int i = 0; i < n; ++i) {
        points[i].onB += points[i].normalOnB * points[i].depth;
        points[i].normalOnB = -points[i].normalOnB;
      }
      return n;
    }
    return -1;
  }

  void Fallback(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                const btDispatcherInfo& info, btManifoldResult* result) const {
    const auto* a = static_cast<const btConvexShape*>(w0->getCollisionShape());
    const auto* b = static_cast<const btConvexShape*>(w1->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector gjk(a, b, &simplex, &penetration);
    btGjkPairDetector::ClosestPointInput input;
    const btScalar reach = a->getMargin() + b->getMargin() + threshold_;
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = w0->getWorldTransform();
    input.m_transformB = w1->getWorldTransform();
    gjk.getClosestPoints(input, *result, info.m_debugDraw);
  }

  btPersistentManifold* manifold_ = nullptr;
  btScalar threshold_ = 0;  // the manifold's, which stays as it was made
  // Points are only added here, so a manifold that had none after this pair's last test still
  // has none; one cleared elsewhere is merely read once more.
  bool mayHavePoints_ = false;
};

}  // namespace

bool DiscOf(const btCylinderShape& shape, const btTransform& pose, Disc& disc) {
  if (shape.getUpAxis() != 1) return false;
  const btVector3 e = shape.getHalfExtentsWithMargin();
  if (e.y() > btScalar(0.5) * e.x()) return false;  // a can or a post, not a coin
  const btMatrix3x3& basis = pose.getBasis();
  disc.center = pose.getOrigin();
  disc.u = basis.getColumn(0);
  disc.axis = basis.getColumn(1);
  disc.v = basis.getColumn(2);
  disc.half = e.y();
  disc.radius = e.x() - e.y();
  return true;
}

int DiscDiscContacts(const Disc& a, const Disc& b, btScalar threshold, DiscContactPoint* out) {
  // Most pairs the broadphase hands over are boxes that touch while the coins do not.
  const btScalar reach = a.radius + a.half + b.radius + b.half + threshold;
  if ((a.center - b.center).length2() > reach * reach) return 0;
  // Coins of a pile a layer apart overlap as balls; across either face they are apart.
  if (ApartAlong(a, b, a.axis, threshold) || ApartAlong(a, b, b.axis, threshold)) return 0;
  if (CoresCross(a, b)) return -1;
  Candidates found;
  if (!RimAgainstDisc(a, b, true, threshold, found)) return -1;
  if (!RimAgainstDisc(b, a, false, threshold, found)) return -1;
  return KeepFour(found, out);
}

int DiscBoxContacts(const Disc& a, const btTransform& box, const btVector3& e, btScalar threshold,
                    DiscContactPoint* out) {
  // In the box's frame, where it is centred and axis-aligned.
  const btMatrix3x3& basis = box.getBasis();
  const btMatrix3x3 toLocal = basis.transpose();
  Disc d;
  d.center = toLocal * (a.center - box.getOrigin());
  d.axis = toLocal * a.axis;
  d.u = toLocal * a.u;
  d.v = toLocal * a.v;
  d.radius = a.radius;
  d.half = a.half;
  if (InsideBox(d.center, e)) return -1;

  Candidates found;
  const btVector3 hint = ClampToBox(d.center, e) - d.center;
  RimHit hits[kMaxRimHits];
  // A coin lying (nearly) square to the box: the hint finds the nearest rim point to a face.
  const bool square = btFabs(d.axis.x()) > kNearlyParallel ||
                      btFabs(d.axis.y()) > kNearlyParallel || btFabs(d.axis.z()) > kNearlyParallel;
  const int n = SampleRim(
      d, &hint, 1, square, d.half + threshold,
      [&e](const btVector3& p) { return ClampToBox(p, e); }, hits);
  if (n < 0) return -1;
  for (int i = 0; i < n; ++i)
    found.Add(hits[i].q, (hits[i].p - hits[i].q) / hits[i].distance, hits[i].distance - d.half);

  // Edges near the disc: the box's twelve, skipped when outside the disc's bounds.
  btVector3 bound;
  for (int i = 0; i < 3; ++i)
    bound[i] =
        d.radius * btSqrt(btMax(btScalar(0), 1 - d.axis[i] * d.axis[i])) + d.half + threshold;
  for (int along = 0; along < 3; ++along) {
    const int j = (along + 1) % 3, k = (along + 2) % 3;
    if (d.center[along] - bound[along] > e[along] || d.center[along] + bound[along] < -e[along])
      continue;
    for (const btScalar sj : {btScalar(-1), btScalar(1)}) {
      if (btFabs(sj * e[j] - d.center[j]) > bound[j]) continue;
      for (const btScalar sk : {btScalar(-1), btScalar(1)}) {
        if (btFabs(sk * e[k] - d.center[k]) > bound[k]) continue;
        btVector3 p0, p1;
        p0[along] = -e[along], p1[along] = e[along];
        p0[j] = p1[j] = sj * e[j];
        p0[k] = p1[k] = sk * e[k];
        if (!EdgeAgainstFace(d, p0, p1, threshold, found)) return -1;
      }
    }
  }

  const int kept = KeepFour(found, out);
  for (int i = 0; i < kept; ++i) {
    out[i].onB = box * out[i].onB;
    out[i].normalOnB = basis * out[i].normalOnB;
  }
  return kept;
}

bool IsDiscPair(const btCollisionShape& a, const btCollisionShape& b) {
  const int ta = a.getShapeType(), tb = b.getShapeType();
  return (ta == CYLINDER_SHAPE_PROXYTYPE &&
          (tb == CYLINDER_SHAPE_PROXYTYPE || tb == BOX_SHAPE_PROXYTYPE)) ||
         (ta == BOX_SHAPE_PROXYTYPE && tb == CYLINDER_SHAPE_PROXYTYPE);
}

bool ProcessDiscPairInClosedForm(btCollisionAlgorithm& algorithm,
                                 const btCollisionObjectWrapper& w0,
                                 const btCollisionObjectWrapper& w1, btManifoldResult& result) {
  return static_cast<DiscAlgorithm&>(algorithm).ProcessInClosedForm(&w0, &w1, &result);
}

void ProcessDiscPairInGeneralForm(btCollisionAlgorithm& algorithm,
                                  const btCollisionObjectWrapper& w0,
                                  const btCollisionObjectWrapper& w1, const btDispatcherInfo& info,
                                  btManifoldResult& result) {
  static_cast<DiscAlgorithm&>(algorithm).ProcessInGeneralForm(&w0, &w1, info, &result);
}

void RegisterDiscContacts(btCollisionDispatcher& dispatcher) {
  static DiscAlgorithm::CreateFunc create;
  dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE,
                                         &create);
  dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &create);
}

}  // namespace physics_detail
