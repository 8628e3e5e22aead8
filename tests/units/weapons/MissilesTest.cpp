/*
 * Builds missiles from plain objects, runs them through simulated frames and checks aiming, engine
 * start, fuses and the shield that hands missiles over. buildMissile makes the object tree and
 * fills a Rig, wireFuse then connects a fuse to that Rig, and expectReleased checks what is left
 * after an explosion. Small recording components note frames, counts and calls, so that a test can
 * pin an event to an exact frame. Tests move objects between frames, and a contact or its end
 * shows only once a frame has run, so the order of moves and runs matters.
 */
#include "tests/support/UnitTestKit.h"

#include "foundation/core/TimedDestroyer.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/SphereCollider.h"
#include "units/weapons/AntiMissileHandler.h"
#include "units/weapons/AntiMissileMissile.h"
#include "units/weapons/AntiMissileShield.h"
#include "units/weapons/Explosion.h"
#include "units/weapons/GuidedMissile.h"
#include "units/weapons/GuidedMissileTrigger.h"
#include "units/weapons/InterceptionMissile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kx::test {
namespace {

// At this step 0.1 s of simulated time is about 5 frames.
constexpr float FRAME = 0.02f;

// Remembers the frame in which its object was switched on.
class EnableMark : public Component {
public:
    // 0 means that the object has not been switched on yet.
    uint64_t frame = 0;
    void onEnable() override { frame = Time::frameCount(); }
};

// A fuse that records the frame of its first trigger contact and how it was set off.
class RecordingFuse : public ExplosiveTrigger {
public:
    // 0 stands for no contact so far. A test may set it back to 0 to catch the frame of a later
    // contact.
    uint64_t firstContactFrame = 0;
    int detonations = 0;

    void onTriggerEnter(Collider& other) override {
        if (firstContactFrame == 0)
            firstContactFrame = Time::frameCount();
        // The base still gets the contact, so recording does not change how the fuse reacts to it.
        ExplosiveTrigger::onTriggerEnter(other);
    }
    // Only counts and leaves the object alone, so a fuse that was set off can still be inspected.
    void detonate(Collider*) override { ++detonations; }
};

class RecordingHandler : public AntiMissileHandler {
public:
    // Kept in order of arrival with repeats, so a missile handed over twice shows up as two
    // entries.
    std::vector<std::pair<ExplosiveTrigger*, Rigidbody*>> handed;
    void handleMissile(ExplosiveTrigger& fuse, Rigidbody& body) override {
        handed.emplace_back(&fuse, &body);
    }
};

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A missile as the templates make one: the root stays, the body flies with the explosion, exhaust
// and trail; the directioner is the root's other child.
struct Rig {
    // These pointers own nothing. Once a fuse has released its explosion and trail, root is gone
    // and must not be followed. Tests therefore take a Handle to it beforehand, and only explosion
    // and trail may still be read.
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    Transform* directioner = nullptr;
    GameObject* jetStream = nullptr;
    GameObject* explosion = nullptr;
    Transform* trail = nullptr;
};

// M needs the directioner, rgBody, jetStream and startTime members set below. A null parent puts
// the missile at the top level. No fuse is added, so a missile built by this alone has nothing
// here to set it off.
template <typename M>
M& buildMissile(Rig& rig, GameObject* parent, const Vector3& at) {
    rig.root = parent ? &GameObject::create("missile", *parent) : &GameObject::create("missile");
    rig.root->transform().setPosition(at);
    M& missile = rig.root->addComponent<M>();
    GameObject& body = GameObject::create("body", *rig.root);
    rig.body = &body.addComponent<Rigidbody>();
    // Without gravity a coasting body keeps a velocity of exactly zero, which the engine test
    // checks.
    rig.body->setUseGravity(false);
    rig.directioner = &GameObject::create("directioner", *rig.root).transform();
    rig.jetStream = &GameObject::create("jet", body);
    rig.jetStream->setActive(false);
    rig.explosion = &GameObject::create("explosion", body);
    // Switched off before the mark is added, so the mark's onEnable waits for the fuse to switch
    // the explosion on.
    rig.explosion->setActive(false);
    rig.explosion->addComponent<EnableMark>();
    GameObject& trail = GameObject::create("trail", body);
    trail.addComponent<ParticleSystem>();
    // Starts disabled, so that expectReleased can tell that the release enabled it.
    trail.addComponent<TimedDestroyer>().setEnabled(false);
    rig.trail = &trail.transform();
    missile.directioner = Handle<Transform>(rig.directioner);
    missile.rgBody = Handle<Rigidbody>(rig.body);
    missile.jetStream = Handle<GameObject>(rig.jetStream);
    // Far beyond the running time of any test here, so the engine stays off unless a test lowers
    // this.
    missile.startTime = 100.0f;
    return missile;
}

// A template because the fuse types used here share these field names. It must follow
// buildMissile, since it dereferences rig.trail.
template <typename F>
void wireFuse(F& fuse, const Rig& rig) {
    fuse.explosion = Handle<GameObject>(rig.explosion);
    fuse.jetStreamGas = Handle<Transform>(rig.trail);
    fuse.jetStreamGasParticles = Handle<ParticleSystem>(rig.trail->getComponent<ParticleSystem>());
    fuse.jetStreamGasDestroyer = Handle<TimedDestroyer>(rig.trail->getComponent<TimedDestroyer>());
}

SphereCollider& addTriggerSphere(GameObject& object, float radius) {
    SphereCollider& sphere = object.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(radius);
    return sphere;
}

// The missile is gone and its explosion and trail live on under the owner, the trail fading out.
void expectReleased(const Rig& rig, const Handle<GameObject>& root, const Transform& owner) {
    // The root is checked through its Handle, because rig.root may already point to a destroyed
    // object.
    EXPECT_FALSE(root.valid());
    EXPECT_TRUE(rig.explosion->activeInHierarchy());
    EXPECT_EQ(rig.explosion->transform().parent(), &owner);
    EXPECT_EQ(rig.trail->parent(), &owner);
    EXPECT_FALSE(rig.trail->getComponent<ParticleSystem>()->isEmitting());
    EXPECT_TRUE(rig.trail->getComponent<TimedDestroyer>()->enabled());
}

class MissilesTest : public ::testing::Test {
protected:
    void SetUp() override { Bot::clearRepo(); }

    Engine engine;
};

// Half the distance ahead of the target when met head-on, at it abeam, half behind when chasing.
TEST_F(MissilesTest, InterceptionAimsAlongTheIncomingPath) {
    struct Case {
        Vector3 missile;
        Vector3 aim;
    };
    // The aim is half of the missile's offset projected on the target's forward. For (30, 0, 40)
    // the distance is 50 and the cosine 40/50 = 0.8, so the aim lies 0.5 x 50 x 0.8 = 20 ahead.
    // The last row has no direction to normalise and must still yield the target itself.
    const Case cases[] = {
        {{0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 20.0f}},   // in front
        {{40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},    // abeam
        {{0.0f, 0.0f, -40.0f}, {0.0f, 0.0f, -20.0f}}, // behind
        {{30.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 20.0f}},  // 50 away at cos 0.8
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},     // on it
    };
    const Vector3 target(0.0f, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "missile at " << c.missile.x << ", " << c.missile.z);
        expectNear(InterceptionMissile::aimPoint(c.missile, target, Vector3::forward()), c.aim);
    }
}

// Before its start time a missile coasts untouched; then its engine runs, it is pushed along its
// body's forward and its directioner sits on the body aimed by the kind. With the target gone the
// directioner keeps its last orientation and the push goes on.
TEST_F(MissilesTest, EngineStartsAfterStartTimeAndTheKindAims) {
    // The functions hide the concrete missile type, so one loop can run both kinds through
    // PoweredMissile.
    struct Case {
        const char* kind;
        std::function<PoweredMissile&(Rig&)> build;
        std::function<Vector3(const Vector3& missile, const Transform& target)> aim;
    };
    const Case cases[] = {
        {"guided", [](Rig& rig) -> PoweredMissile& { return buildMissile<GuidedMissile>(rig, nullptr, {}); },
         [](const Vector3&, const Transform& target) { return target.position(); }},
        {"interception",
         [](Rig& rig) -> PoweredMissile& { return buildMissile<InterceptionMissile>(rig, nullptr, {}); },
         [](const Vector3& missile, const Transform& target) {
             return InterceptionMissile::aimPoint(missile, target.position(), target.forward());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Rig rig;
        PoweredMissile& missile = c.build(rig);
        GameObject& target = GameObject::create("target");
        target.transform().setPosition({10.0f, 0.0f, 40.0f});
        // Facing the missile makes the two kinds aim apart. From the origin, guided aims at (10,
        // 0, 40), while interception is 40 ahead of the target along its forward and aims half of
        // that in front of it, at (10, 0, 20).
        target.transform().setForward(Vector3::back());
        missile.target = Handle<Transform>(target.transform());
        missile.startTime = 0.5f;
        missile.force = 2.0f;
        missile.drag = 0.5f;
        // Placed away from the body, so that staying put while coasting and jumping to the body
        // after the start can be told apart.
        rig.directioner->setPosition({0.0f, 5.0f, 0.0f});

        engine.run(0.3f, FRAME);
        EXPECT_FALSE(missile.isActive());
        EXPECT_FLOAT_EQ(rig.body->velocity().sqrMagnitude(), 0.0f);
        expectNear(rig.directioner->position(), {0.0f, 5.0f, 0.0f});
        EXPECT_FALSE(rig.jetStream->activeSelf());
        EXPECT_FLOAT_EQ(rig.body->drag(), 0.0f);

        // Brings the total to about 0.7 s, past the start time of 0.5.
        engine.run(0.4f, FRAME);
        ASSERT_TRUE(missile.isActive());
        EXPECT_FLOAT_EQ(rig.body->drag(), 0.5f);
        EXPECT_TRUE(rig.jetStream->activeSelf());
        EXPECT_GT(rig.body->velocity().z, 0.0f);
        const Vector3 at = rig.body->transform().position();
        // The tolerances are wider than the default because the body is moving while the
        // directioner follows it.
        expectNear(rig.directioner->position(), at, 0.05f);
        expectNear(rig.directioner->forward(), (c.aim(at, target.transform()) - at).normalized(), 0.01f);

        const Quaternion last = rig.directioner->rotation();
        const float speed = rig.body->velocity().z;
        // The missile holds only a Handle to the target, so it has to notice the loss by itself in
        // the frames that follow.
        Object::destroy(target);
        engine.run(0.2f, FRAME);
        EXPECT_TRUE(rig.directioner->rotation() == last);
        // With a drag of 0.5 a body that was no longer pushed would slow down, so a higher speed
        // shows that the push continues.
        EXPECT_GT(rig.body->velocity().z, speed);
        // Both cases start at the origin, so the old missile is removed, with a frame to carry it
        // out, before the next is built.
        Object::destroy(*rig.root);
        engine.runFrame(FRAME);
    }
}

// Touching an incoming fuse during its warm-up does nothing; after it, the interceptor explodes
// on the next frame. Untouched, it explodes after its life; a collision after the warm-up sets it
// off too.
TEST_F(MissilesTest, InterceptorFuseWarmsUpThenExplodesOnTheNextFrame) {
    Transform& owner = GameObject::create("berserker").transform();
    // The start time stays at 100, so these interceptors hang where they are put and only the
    // fuse's own warm-up matters. The sensor is a child of the body that carries the fuse.
    auto interceptor = [&](Rig& rig, const Vector3& at, float lifeTime) -> AntiMissileMissile& {
        InterceptionMissile& missile = buildMissile<InterceptionMissile>(rig, nullptr, at);
        missile.owner = Handle<Transform>(owner);
        AntiMissileMissile& fuse = rig.body->gameObject().addComponent<AntiMissileMissile>();
        fuse.guidedMissile = Handle<InterceptionMissile>(missile);
        fuse.warmUp = 0.3f;
        fuse.lifeTime = lifeTime;
        wireFuse(fuse, rig);
        addTriggerSphere(GameObject::create("sensor", rig.body->gameObject()), 0.5f);
        return fuse;
    };
    Rig touched, untouched, colliding;
    interceptor(touched, Vector3::zero(), 10.0f);
    interceptor(untouched, {50.0f, 0.0f, 0.0f}, 1.6f);
    interceptor(colliding, {-50.0f, 0.0f, 0.0f}, 10.0f);
    // A solid collider, so that the wall causes a collision and not just a trigger contact.
    colliding.body->gameObject().addComponent<BoxCollider>();
    const Handle<GameObject> touchedRoot(touched.root), untouchedRoot(untouched.root),
        collidingRoot(colliding.root);
    GameObject& incoming = GameObject::create("incoming fuse");
    // The spheres reach 0.5 + 0.3 = 0.8 and the centres are 0.5 apart, so they overlap from the
    // start, during the warm-up of 0.3 s.
    incoming.transform().setPosition({0.0f, 0.0f, 0.5f});
    addTriggerSphere(incoming, 0.3f);
    RecordingFuse& incomingFuse = incoming.addComponent<RecordingFuse>();
    incomingFuse.selfDetonationTime = 100.0f;

    // The overlap outlasts the warm-up here and still must not set the interceptor off.
    engine.run(0.6f, FRAME);
    EXPECT_TRUE(touchedRoot.valid());
    EXPECT_FALSE(touched.explosion->activeSelf());
    // The fuse is taken away for one frame, so that bringing it back counts as a new contact. Its
    // record is cleared in between, or it would keep the frame of the first one.
    incoming.transform().setPosition({0.0f, 20.0f, 0.0f});
    engine.runFrame(FRAME);
    incomingFuse.firstContactFrame = 0;
    incoming.transform().setPosition({0.0f, 0.0f, 0.5f});
    GameObject& wall = GameObject::create("wall");
    // The boxes reach 0.5 each and their centres are 0.8 apart, so they overlap by 0.2.
    wall.transform().setPosition({-50.0f, 0.0f, 0.8f});
    wall.addComponent<BoxCollider>();
    for (int i = 0; i < 3; ++i)
        engine.runFrame(FRAME);
    // Stops the test if no contact was seen, as the next line would otherwise compare with frame 0
    // + 1.
    ASSERT_NE(incomingFuse.firstContactFrame, 0u);
    EXPECT_EQ(touched.explosion->getComponent<EnableMark>()->frame, incomingFuse.firstContactFrame + 1);
    expectReleased(touched, touchedRoot, owner);
    expectReleased(colliding, collidingRoot, owner);
    EXPECT_EQ(incomingFuse.detonations, 0); // the interceptor's blast deals with it

    EXPECT_TRUE(untouchedRoot.valid());
    engine.run(0.8f, FRAME); // 1.48 s in
    EXPECT_TRUE(untouchedRoot.valid());
    // Now 0.6 + 4 x 0.02 + 0.8 + 0.2 = 1.68 s have passed, beyond the life of 1.6 s that had not
    // yet run out at the check before.
    engine.run(0.2f, FRAME);
    expectReleased(untouched, untouchedRoot, owner);
}

// The shield hands over each moving enemy missile as it enters, and every time it enters; it
// ignores fuses at rest, team mates' missiles, bodies without a fuse and fuses of no unit.
TEST_F(MissilesTest, ShieldHandsOverMovingEnemyMissilesOnly) {
    GameObject& shieldObject = GameObject::create("shield");
    addTriggerSphere(shieldObject, 5.0f);
    AntiMissileShield& shield = shieldObject.addComponent<AntiMissileShield>();
    RecordingHandler& handler = shieldObject.addComponent<RecordingHandler>();
    shield.antiMissileHandler = Handle<AntiMissileHandler>(handler);
    TestBot& enemy = makeUnit("enemy", 1, {0.0f, 100.0f, 0.0f});
    // The shield's object belongs to no unit, and the test expects team 0 to count as its own
    // side.
    TestBot& mate = makeUnit("mate", 0, {0.0f, 110.0f, 0.0f});

    float spot = -4.0f;
    auto missile = [&](GameObject* unit, bool moving, bool withFuse) -> GameObject& {
        // The spots run from -2.5 to 3.5, all inside the shield's radius of 5. At 1.5 apart, noses
        // of radius 0.3 do not touch each other.
        spot += 1.5f;
        GameObject& body = unit ? GameObject::create("missile", *unit) : GameObject::create("missile");
        body.transform().setPosition({spot, 0.0f, 0.0f});
        Rigidbody& rb = body.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        // The fuse goes on a child while the body is on the parent, so the shield has to bring the
        // two together from one contact.
        GameObject& nose = GameObject::create("nose", body);
        addTriggerSphere(nose, 0.3f);
        if (withFuse)
            nose.addComponent<RecordingFuse>().selfDetonationTime = 100.0f;
        // Even 0.01 must count as moving, and it shifts the missile by only 0.0002 a frame.
        if (moving)
            rb.setVelocity({0.0f, 0.0f, 0.01f});
        return body;
    };
    // Only this one meets every condition. Each of the next four fails exactly one: at rest, a
    // mate's, without a fuse, of no unit.
    GameObject& incoming = missile(&enemy.gameObject(), true, true);
    missile(&enemy.gameObject(), false, true);
    missile(&mate.gameObject(), true, true);
    missile(&enemy.gameObject(), true, false);
    missile(nullptr, true, true);

    engine.runFrame(FRAME);
    const std::pair<ExplosiveTrigger*, Rigidbody*> expected{
        incoming.transform().child(0).getComponent<ExplosiveTrigger>(), incoming.getComponent<Rigidbody>()};
    EXPECT_EQ(handler.handed, (std::vector{expected}));

    // Leaving needs a frame of its own. If both moves came before one run, the shield would see no
    // exit and so no second entry.
    incoming.transform().setPosition({0.0f, 50.0f, 0.0f});
    engine.runFrame(FRAME);
    incoming.transform().setPosition(Vector3::zero());
    engine.runFrame(FRAME);
    EXPECT_EQ(handler.handed, (std::vector{expected, expected}));
}

// A homing missile's fuse set off by a blast lets its explosion and trail go exactly as when it
// touches something after its warm-up.
TEST_F(MissilesTest, GuidedFuseReleasesAlikeByBlastAndByContact) {
    GameObject& saudan = GameObject::create("saudan");
    // The timer is set far off, so only the blast or the contact can fire the fuse within this
    // test.
    auto guided = [&](Rig& rig, const Vector3& at) -> GuidedMissileTrigger& {
        GuidedMissile& missile = buildMissile<GuidedMissile>(rig, &saudan, at);
        missile.owner = Handle<Transform>(saudan.transform());
        GameObject& nose = GameObject::create("fuse", rig.body->gameObject());
        addTriggerSphere(nose, 0.4f);
        GuidedMissileTrigger& fuse = nose.addComponent<GuidedMissileTrigger>();
        fuse.guidedMissile = Handle<GuidedMissile>(missile);
        fuse.warmUp = 0.2f;
        fuse.selfDetonationTime = 100.0f;
        wireFuse(fuse, rig);
        return fuse;
    };
    Rig blasted, touched;
    guided(blasted, {0.0f, 0.0f, 0.0f});
    guided(touched, {30.0f, 0.0f, 0.0f});
    const Handle<GameObject> blastedRoot(blasted.root), touchedRoot(touched.root);
    GameObject& blastObject = GameObject::create("blast");
    // Kept off until the warm-up of the fuses is over, with the radius, owner and flags already
    // set when it is switched on.
    blastObject.setActive(false);
    blastObject.transform().setPosition({2.0f, 0.0f, 0.0f});
    Explosion& blast = blastObject.addComponent<Explosion>();
    // With a radius of 3 and its centre at x = 2 it reaches the first missile at 0, but not the
    // second at 30, which only the rock can set off.
    blast.coll = Handle<SphereCollider>(addTriggerSphere(blastObject, 3.0f));
    blast.owner = Handle<Transform>(GameObject::create("enemy").transform());
    blast.canTriggerExplosive = true;
    blast.lifeTime = 0.1f;

    engine.run(0.3f, FRAME);
    blastObject.setActive(true);
    GameObject& rock = GameObject::create("rock");
    rock.transform().setPosition({30.0f, 0.0f, 0.3f});
    rock.addComponent<BoxCollider>();
    // Long enough for the blast's life of 0.1 s to end, which is when it sets off the fuses it has
    // gathered.
    engine.run(0.2f, FRAME);
    expectReleased(blasted, blastedRoot, saudan.transform());
    expectReleased(touched, touchedRoot, saudan.transform());
}

} // namespace
} // namespace kx::test
