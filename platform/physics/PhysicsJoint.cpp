/*
 * Keeps one Bullet constraint in step with each enlisted joint and works out the spring and drive
 * impulses put on its two bodies. Before a step, the registry's hook runs each joint through a
 * check of its bodies, then frames, attachment, configuration and a feedback reset, and last hands
 * over to Joint::beforeStep. After the step, the measured load is held against the break limits.
 * The mark calls only drop or flag state, which the next beforeStep makes good. The native body
 * pointers hold values only while constraint_ exists, so methods that outside code can call at any
 * time test it first.
 */
#include "platform/physics/PhysicsJoint.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kx {
namespace {

// The live joints of one engine in the order they went live, run from its world's step hooks.
class JointRegistry : public EngineSystem {
public:
    // The hooks capture this registry, so it must stay at its address for as long as the world can
    // call them.
    JointRegistry() {
        PhysicsWorld::Impl& world = PhysicsWorld::get().impl();
        world.beforeStep = [this] { each([](PhysicsJoint& j) { j.beforeStep(Time::fixedDeltaTime()); }); };
        world.afterStep = [this] { each([](PhysicsJoint& j) { j.afterStep(); }); };
        world.onBodyReplaced = [this](Rigidbody& rb) {
            each([&rb](PhysicsJoint& j) { j.bodyReplaced(rb); });
        };
        world.onBodyRemoved = [this](Rigidbody& rb) { each([&rb](PhysicsJoint& j) { j.bodyRemoved(rb); }); };
    }

    // Handles rather than pointers: a joint freed while still listed reads as null, is passed over
    // by each() and is dropped at the next delist.
    std::vector<Handle<Joint>> joints;

private:
    template <typename F>
    void each(const F& f) {
        // Indexing and rereading size() keep the loop valid if a callback enlists a joint and the
        // vector grows, where an iterator would dangle.
        for (size_t i = 0; i < joints.size(); ++i)
            if (Joint* joint = joints[i].get(); joint && joint->native())
                f(*joint->native());
    }
};

// The list belongs to the current engine, so a joint must be delisted with the same engine current
// as when it was enlisted.
JointRegistry& registry() {
    return Engine::current().system<JointRegistry>();
}

// Columns x = axis, y = secondary made perpendicular, z = x cross y.
btMatrix3x3 frameBasis(const Vector3& axis, const Vector3& secondary) {
    Vector3 x = axis.normalized();
    // A zero axis has no direction, so the frame falls back to x = right.
    if (x.sqrMagnitude() == 0.0f)
        x = Vector3::right();
    Vector3 z = Vector3::cross(x, secondary).normalized();
    // A secondary axis parallel to the main one, or zero, gives a zero cross product. Any
    // perpendicular then completes the frame.
    if (z.sqrMagnitude() == 0.0f)
        z = Vector3::cross(x, Vector3::perpendicular(x)).normalized();
    const Vector3 y = Vector3::cross(z, x);
    // Bullet's constructor takes rows, so each axis runs down a column here. Axis (1,0,0) with
    // secondary (0,1,0) gives z = (0,0,1), y = (0,1,0), the identity.
    return {x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z};
}

// The matrix form of a cross product: skew(r) * v equals r x v.
btMatrix3x3 skew(const btVector3& r) {
    return {0, -r.z(), r.y(), r.z(), 0, -r.x(), -r.y(), r.x(), 0};
}

// Solves F = k (e - h v') + c (vt - v') with v' = v + h K F: the spring sees the velocity it
// causes by the end of the step, which keeps any stiffness stable at the fixed step. K is the
// velocity change per unit impulse; det(I + D K) >= 1 for D diagonal >= 0, K symmetric >= 0.
btVector3 implicitSpring(const btMatrix3x3& response, const btVector3& k, const btVector3& c,
                         const btVector3& e, const btVector3& vt, const btVector3& v, float h) {
    // Putting v' into the equation leaves (I + h D K) F = k e + c vt - D v with D = k h + c. On
    // one axis with K = 1, k = 1000, c = 0, h = 0.02, e = 0.1 and v = 0, D is 20 and F = 100 /
    // 1.4, about 71, where an explicit spring would push with 100.
    const btVector3 stiff = k * h + c;
    btMatrix3x3 m = btMatrix3x3::getIdentity();
    // D is diagonal, so D K only scales row i of the response by D's entry i.
    for (int i = 0; i < 3; ++i)
        m[i] += response[i] * (stiff[i] * h);
    return m.inverse() * (k * e + c * vt - stiff * v);
}

// Bullet's angles are the negatives of ours: its decomposition reads the transposed matrix, so
// its order abc stands for our rotation Rc * Rb * Ra. The middle axis only reaches +-90 degrees:
// give that role to the most restricted angular axis, x first on ties, which is our own Euler
// convention (Ry * Rx * Rz, RO_ZXY to Bullet).
RotateOrder orderFor(btGeneric6DofSpring2Constraint& c) {
    int middle = 0;
    float best = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const btRotationalLimitMotor2& m = *c.getRotationalLimitMotor(i);
        // A free axis counts as a huge range, so it takes the middle place only if no axis is
        // narrower. With x spanning 1.5, y locked and z free, the ranges are 1.5, 0 and 1e9, and y
        // is chosen.
        const float range = m.m_loLimit > m.m_hiLimit ? 1e9f : m.m_hiLimit - m.m_loLimit;
        if (i == 0 || range < best) {
            middle = i;
            best = range;
        }
    }
    // Indexed by the middle axis: x, y, z stand in the middle of the three orders in turn.
    static constexpr RotateOrder orders[] = {RO_ZXY, RO_ZYX, RO_XZY};
    return orders[middle];
}

} // namespace

// Bullet's vectors start uninitialised, so the feedback is zeroed before anything can read it.
PhysicsJoint::PhysicsJoint(Joint& joint) : joint_(joint) {
    resetFeedback();
}

// The world holds a raw pointer to the constraint, which clear() takes out before the memory goes.
PhysicsJoint::~PhysicsJoint() {
    clear();
}

void PhysicsJoint::enlist(Joint& joint) {
    registry().joints.emplace_back(&joint);
}

// Also sweeps out entries whose joint is already gone.
void PhysicsJoint::delist(Joint& joint) {
    std::erase_if(registry().joints, [&joint](const Handle<Joint>& h) {
        const Joint* j = h.get();
        return !j || j == &joint;
    });
}

// Dropping the frames makes the next beforeStep take new ones from the poses of that moment, which
// become the new rest pose.
void PhysicsJoint::markRebuild() {
    hasFrames_ = false;
    clear();
}

// The frames stay, so the constraint comes back with its old rest pose even if the bodies have
// moved since.
void PhysicsJoint::markReattach() {
    clear();
}

// The constraint stays in the world and is updated in place at the next step, without a new rest
// pose.
void PhysicsJoint::markConfigure() {
    needsConfigure_ = true;
}

void PhysicsJoint::wake() {
    if (!constraint_)
        return;
    bodyA_->activate();
    bodyB_->activate();
}

void PhysicsJoint::setLimit(Dof dof, float lo, float hi, float bounce) {
    if (!constraint_)
        return;
    if (dof < AngularX) {
        btTranslationalLimitMotor2& m = *constraint_->getTranslationalLimitMotor();
        m.m_lowerLimit[dof] = lo;
        m.m_upperLimit[dof] = hi;
        m.m_bounce[dof] = bounce;
    } else {
        // Bullet's angle is minus ours; a free axis (lo > hi) stays free.
        btRotationalLimitMotor2& m = *constraint_->getRotationalLimitMotor(dof - AngularX);
        // Negating swaps the ends: -0.2 to 0.8 becomes -0.8 to 0.2. The 1 to -1 that free() passes
        // maps to itself, so lo > hi survives.
        m.m_loLimit = -hi;
        m.m_hiLimit = -lo;
        m.m_bounce = bounce;
    }
}

void PhysicsJoint::setMotor(bool on, float radiansPerSecond, float maxForce) {
    if (!constraint_)
        return;
    btRotationalLimitMotor2& m = *constraint_->getRotationalLimitMotor(0);
    m.m_enableMotor = on;
    // Bullet's angle is minus ours.
    m.m_targetVelocity = -radiansPerSecond;
    m.m_maxMotorForce = maxForce;
    // A running motor keeps its bodies awake: a slow one would drop below the sleep threshold.
    if (on && radiansPerSecond != 0.0f && maxForce > 0.0f)
        wake();
}

// Frame offsets are relative to the centre of mass, which is also where Bullet's body transform
// sits. Both worldFrame methods need a built constraint.
btTransform PhysicsJoint::worldFrameA() const {
    return bodyA_->getCenterOfMassTransform() * constraint_->getFrameOffsetA();
}

btTransform PhysicsJoint::worldFrameB() const {
    return bodyB_->getCenterOfMassTransform() * constraint_->getFrameOffsetB();
}

Quaternion PhysicsJoint::relativeRotation() const {
    if (!constraint_)
        return Quaternion::identity();
    // The own frame as seen from the connected one: A's inverse times B.
    return fromBt(worldFrameA().getRotation().inverse() * worldFrameB().getRotation());
}

Vector3 PhysicsJoint::relativeAngularVelocity() const {
    if (!constraint_)
        return {};
    const btVector3 w = bodyB_->getAngularVelocity() - bodyA_->getAngularVelocity();
    // The transpose of a rotation is its inverse, so this turns the world velocity into the own
    // body's joint frame.
    return fromBt(worldFrameB().getBasis().transpose() * w);
}

Vector3 PhysicsJoint::relativePosition() const {
    if (!constraint_)
        return {};
    const btTransform a = worldFrameA();
    return fromBt(a.getBasis().transpose() * (worldFrameB().getOrigin() - a.getOrigin()));
}

Vector3 PhysicsJoint::relativeVelocity() const {
    if (!constraint_)
        return {};
    const btTransform a = worldFrameA();
    const btVector3 pB = worldFrameB().getOrigin();
    // Bullet wants the offset from the centre of mass in world axes and adds the part that the
    // body's spin gives the anchor.
    const btVector3 vB = bodyB_->getVelocityInLocalPoint(pB - bodyB_->getCenterOfMassPosition());
    const btVector3 vA = bodyA_->getVelocityInLocalPoint(a.getOrigin() - bodyA_->getCenterOfMassPosition());
    return fromBt(a.getBasis().transpose() * (vB - vA));
}

// The response matrices and the impulses must leave out the same bodies, so both ask here. A drive
// worked out for two moving bodies but applied to one would miss its target velocity.
bool PhysicsJoint::live(const btRigidBody& body) const {
    return !body.isStaticOrKinematicObject();
}

btMatrix3x3 PhysicsJoint::angularResponse(const btMatrix3x3& basis) const {
    btMatrix3x3 k(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const btRigidBody* body : {bodyA_, bodyB_})
        if (live(*body))
            k += body->getInvInertiaTensorWorld();
    // Changes the world-space response into the axes of the given frame, as implicitSpring works
    // per axis.
    return basis.transpose() * k * basis;
}

btMatrix3x3 PhysicsJoint::linearResponse(const btMatrix3x3& basis) const {
    btMatrix3x3 k(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btVector3 anchors[] = {worldFrameA().getOrigin(), worldFrameB().getOrigin()};
    const btRigidBody* bodies[] = {bodyA_, bodyB_};
    for (int i = 0; i < 2; ++i) {
        if (!live(*bodies[i]))
            continue;
        const btMatrix3x3 r = skew(anchors[i] - bodies[i]->getCenterOfMassPosition());
        const btScalar m = bodies[i]->getInvMass();
        k += btMatrix3x3(m, 0, 0, 0, m, 0, 0, 0, m);
        // Minus r J r, with J the inverse inertia, is the anchor's velocity from the spin an
        // impulse causes. With inverse mass 1, inverse inertia 2 and the anchor 1 along x, an
        // impulse along y gives 1 + 2 = 3.
        k -= r * bodies[i]->getInvInertiaTensorWorld() * r;
    }
    return basis.transpose() * k * basis;
}

Vector3 PhysicsJoint::angularDrive(const Vector3& spring, const Vector3& damper, const Vector3& error,
                                   const Vector3& targetVelocity, float dt) const {
    if (!constraint_)
        return {};
    // The basis must be the one relativeAngularVelocity reports in, the own body's. Mixing frames
    // would pair a velocity with the wrong axis.
    const btMatrix3x3 k = angularResponse(worldFrameB().getBasis());
    return fromBt(implicitSpring(k, toBt(spring), toBt(damper), toBt(error), toBt(targetVelocity),
                                 toBt(relativeAngularVelocity()), dt));
}

Vector3 PhysicsJoint::linearDrive(const Vector3& spring, const Vector3& damper, const Vector3& error,
                                  const Vector3& targetVelocity, float dt) const {
    if (!constraint_)
        return {};
    // Linear values use the connected body's frame, to match relativeVelocity.
    const btMatrix3x3 k = linearResponse(worldFrameA().getBasis());
    return fromBt(implicitSpring(k, toBt(spring), toBt(damper), toBt(error), toBt(targetVelocity),
                                 toBt(relativeVelocity()), dt));
}

// Without this before each step, a step in which the solver passes over the pair would leave an
// old load for afterStep to judge.
void PhysicsJoint::resetFeedback() {
    feedback_.m_appliedForceBodyA.setZero();
    feedback_.m_appliedForceBodyB.setZero();
    feedback_.m_appliedTorqueBodyA.setZero();
    feedback_.m_appliedTorqueBodyB.setZero();
}

void PhysicsJoint::applyTorque(const Vector3& torque, float dt) {
    // A sleeping pair stays asleep: changing a target wakes it (Joint::configChanged).
    if (!constraint_ || !(bodyA_->isActive() || bodyB_->isActive()))
        return;
    // From the own body's joint frame to world, then times dt for an impulse. The dt must be the
    // one given to angularDrive, whose result assumes it acts for that whole step.
    const btVector3 impulse = worldFrameB().getBasis() * toBt(torque) * dt;
    if (live(*bodyB_))
        bodyB_->applyTorqueImpulse(impulse);
    if (live(*bodyA_))
        bodyA_->applyTorqueImpulse(-impulse);
}

void PhysicsJoint::applyForce(const Vector3& force, float dt) {
    if (!constraint_ || !(bodyA_->isActive() || bodyB_->isActive()))
        return;
    const btTransform a = worldFrameA();
    const btVector3 impulse = a.getBasis() * toBt(force) * dt;
    // The impulses act at the two anchors, so an anchor away from the centre of mass also turns
    // its body, as linearResponse allows for.
    if (live(*bodyB_))
        bodyB_->applyImpulse(impulse, worldFrameB().getOrigin() - bodyB_->getCenterOfMassPosition());
    if (live(*bodyA_))
        bodyA_->applyImpulse(-impulse, a.getOrigin() - bodyA_->getCenterOfMassPosition());
}

Rigidbody* PhysicsJoint::ownBody() const {
    return joint_.getComponent<Rigidbody>();
}

Rigidbody* PhysicsJoint::connectedBody() {
    Rigidbody* rb = joint_.connectedBody_.get();
    // A set id without an object means the body was freed. A joint that was never connected has no
    // id, and its null simply stands for the world.
    if (!rb && joint_.connectedBody_.id() != ObjectId{}) {
        // Freed without ever being simulated with us: the world takes its place, or the joint goes.
        joint_.connectedBody_.reset();
        hasFrames_ = false;
        if (joint_.destroyWithConnectedBody())
            Object::destroy(joint_);
    }
    return rb;
}

bool PhysicsJoint::usable(Rigidbody* own, Rigidbody* connected) {
    const char* problem = !own               ? "needs a Rigidbody on its object"
                          : own == connected ? "is connected to its own body"
                                             : nullptr;
    if (problem && !warned_)
        Log::warning("joint on '{}' {}; it does nothing", joint_.gameObject().name(), problem);
    // Remembering the state gives one warning per stretch of trouble, and a new one if the problem
    // is solved and comes back. Bodies that merely have no physics body yet fail below without a
    // message.
    warned_ = problem != nullptr;
    return !problem && own->body() && (!connected || connected->body());
}

void PhysicsJoint::beforeStep(float dt) {
    Rigidbody* own = ownBody();
    Rigidbody* connected = connectedBody();
    // A destroyed joint frees its bodies at once, not at the end of the frame.
    if (broken_ || joint_.isPendingDestroy() || !usable(own, connected)) {
        clear();
        return;
    }
    PhysicsBody* b = own->body();
    PhysicsBody* a = connected ? connected->body() : nullptr;
    // Frames come before attach, which turns them into native offsets. The clear keeps a
    // constraint built on older frames from living on.
    if (!hasFrames_) {
        clear();
        makeFrames(*b, a);
    }
    if (!constraint_)
        attach(*b, a);
    if (needsConfigure_)
        configure();
    resetFeedback();
    joint_.beforeStep(*this, dt);
}

void PhysicsJoint::afterStep() {
    const float maxForce = joint_.breakForce();
    const float maxTorque = joint_.breakTorque();
    // With both limits infinite nothing can break, so the measuring is skipped.
    if (!constraint_ || broken_ || (std::isinf(maxForce) && std::isinf(maxTorque)))
        return;
    const btVector3 force = feedback_.m_appliedForceBodyB;
    // The torque about the anchor: what the angular rows carry, without the linear force's lever.
    const btVector3 lever =
        bodyB_->getCenterOfMassTransform().getBasis() * constraint_->getFrameOffsetB().getOrigin();
    // Bullet reports torque about the centre of mass. A force of 10 across a lever of 2 shows up
    // there as 20, which is taken off so that a pure pull doesn't count as twist.
    const btVector3 torque = feedback_.m_appliedTorqueBodyB - lever.cross(force);
    if (force.length() > maxForce || torque.length() > maxTorque) {
        // The component lives on until it is destroyed, and this flag keeps beforeStep from
        // attaching it again meanwhile.
        broken_ = true;
        clear();
        Object::destroy(joint_);
    }
}

void PhysicsJoint::makeFrames(PhysicsBody& own, PhysicsBody* connected) {
    const Transform& t = joint_.transform();
    // The frame is stored as a rigid pose without scale, so the object's scale goes into the
    // anchor here.
    const Vector3 anchor = Vector3::scale(joint_.anchor(), t.lossyScale());
    inOwnObject_ = btTransform(frameBasis(joint_.axis(), joint_.secondaryFrameAxis()), toBt(anchor));
    const btTransform world = own.objectPose() * inOwnObject_;
    const Transform* other = connected ? &connected->rigidbody().transform() : nullptr;
    btVector3 connectedAnchor = world.getOrigin();
    // The worked-out anchor is written back to the joint, in the connected object's space or in
    // world space when there is none.
    if (joint_.autoConfigureConnectedAnchor())
        joint_.connectedAnchor_ =
            other ? other->inverseTransformPoint(fromBt(connectedAnchor)) : fromBt(connectedAnchor);
    else
        connectedAnchor =
            toBt(other ? other->transformPoint(joint_.connectedAnchor()) : joint_.connectedAnchor());
    // Rotation comes from the own side and origin from the connected side, so the frames start
    // aligned but can stand apart when the connected anchor was set by hand.
    const btTransform inWorld(world.getBasis(), connectedAnchor);
    inConnectedObject_ = connected ? connected->objectPose().inverse() * inWorld : inWorld;
    hasFrames_ = true;
}

// Turns the object-space frames into offsets from each centre of mass. The world side has no
// PhysicsBody, so the fixed body's own transform does that job.
void PhysicsJoint::nativeFrames(btTransform& inA, btTransform& inB) const {
    inB = physicsB_->principal().inverse() * inOwnObject_;
    inA = physicsA_ ? physicsA_->principal().inverse() * inConnectedObject_
                    : bodyA_->getCenterOfMassTransform().inverse() * inConnectedObject_;
}

void PhysicsJoint::attach(PhysicsBody& own, PhysicsBody* connected) {
    PhysicsWorld::Impl& world = PhysicsWorld::get().impl();
    world_ = &world.dynamicsWorld();
    physicsA_ = connected;
    physicsB_ = &own;
    bodyA_ = connected ? connected->native() : &world.fixedBody();
    bodyB_ = own.native();
    btTransform inA, inB;
    nativeFrames(inA, inB);
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(*bodyA_, *bodyB_, inA, inB, RO_ZXY);
    // Bullet keeps this pointer and writes to it while solving, so the feedback has to live as
    // long as the constraint.
    constraint_->setJointFeedback(&feedback_);
    constraint_->enableFeedback(true);
    // The second argument turns collisions between the two linked bodies off.
    world_->addConstraint(constraint_.get(), !joint_.enableCollision());
    // A new constraint knows nothing of the joint's limits or motor, so configure has to follow
    // before the step.
    needsConfigure_ = true;
    wake();
}

void PhysicsJoint::configure() {
    // Cleared first, so a markConfigure made during the call is kept for the next step.
    needsConfigure_ = false;
    joint_.configure(*this);
    // orderFor reads the limits, so it has to come after the joint has set them.
    constraint_->setRotationOrder(orderFor(*constraint_));
}

void PhysicsJoint::clear() {
    if (!constraint_)
        return;
    // The order matters: out of the world while the constraint still exists, then wake(), which
    // needs constraint_ and both bodies, and only then the reset.
    world_->removeConstraint(constraint_.get());
    // What the joint held falls (or moves on) from the next step.
    wake();
    constraint_.reset();
    bodyA_ = bodyB_ = nullptr;
    physicsA_ = physicsB_ = nullptr;
}

void PhysicsJoint::bodyReplaced(Rigidbody& rigidbody) {
    const bool isOwn = physicsB_ && &physicsB_->rigidbody() == &rigidbody;
    const bool isConnected = physicsA_ && &physicsA_->rigidbody() == &rigidbody;
    if (!isOwn && !isConnected)
        return;
    PhysicsBody* body = rigidbody.body();
    // The constraint refers to the native body itself, so a new or missing one means attaching
    // again at the next step.
    if (!body || body->native() != (isOwn ? bodyB_ : bodyA_)) {
        clear();
        return;
    }
    // Same native body, new centre of mass: the object-space frames stay, the native ones follow.
    btTransform inA, inB;
    nativeFrames(inA, inB);
    constraint_->setFrames(inA, inB);
    wake();
}

void PhysicsJoint::bodyRemoved(Rigidbody& rigidbody) {
    // A body pending destruction is going for good. One that only leaves the simulation falls
    // through to the last check.
    if (joint_.connectedBody_.get() == &rigidbody && rigidbody.isPendingDestroy() &&
        joint_.destroyWithConnectedBody()) {
        joint_.connectedBody_.reset();
        clear();
        Object::destroy(joint_);
        return;
    }
    if (joint_.connectedBody_.get() == &rigidbody && rigidbody.isPendingDestroy()) {
        // The joint stays, held to the world where the connected frame stands now.
        if (constraint_)
            inConnectedObject_ = worldFrameA();
        else if (hasFrames_ && rigidbody.body())
            inConnectedObject_ = rigidbody.body()->objectPose() * inConnectedObject_;
        else
            hasFrames_ = false;
        // With no connected body the anchor is read in world space, so it is converted before the
        // handle is dropped.
        joint_.connectedAnchor_ = hasFrames_ ? fromBt(inConnectedObject_.getOrigin())
                                             : rigidbody.transform().transformPoint(joint_.connectedAnchor_);
        joint_.connectedBody_.reset();
        // Comes after worldFrameA() above, since clear() nulls the bodies it reads. The kept frame
        // then ties the joint to the fixed body at the next step.
        clear();
        return;
    }
    // Only out of the simulation: the frames and the connection stay, so the joint returns with
    // its rest pose once both bodies are back.
    if ((physicsB_ && &physicsB_->rigidbody() == &rigidbody) ||
        (physicsA_ && &physicsA_->rigidbody() == &rigidbody))
        clear();
}

} // namespace kx
