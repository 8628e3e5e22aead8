#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr float kStep = 0.02f;

Rigidbody& box(const char* name, const Vector3& position) {
    GameObject& o = GameObject::create(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>();
    return o.addComponent<Rigidbody>();
}

// A piece hanging off a kinematic holder; the joint set to go with its connected body.
struct Hanging {
    Rigidbody& holder;
    Rigidbody& piece;
    Joint& joint;
};

template <typename J>
Hanging hangingPiece() {
    Rigidbody& holder = box("holder", {0, 5, 0});
    holder.setKinematic(true);
    Rigidbody& piece = box("piece", {1, 4, 0});
    J& joint = piece.gameObject().addComponent<J>();
    joint.setConnectedBody(&holder);
    joint.setDestroyWithConnectedBody(true);
    return {.holder = holder, .piece = piece, .joint = joint};
}

// Shot off after the joint was simulated, or before its first step: either way nothing is left
// holding the piece where the holder was, and it falls.
TEST(JointConnectedBodyLoss, AJointSetToGoWithItsConnectedBodyLeavesNoTether) {
    for (const bool simulatedFirst : {true, false}) {
        SCOPED_TRACE(simulatedFirst ? "after simulation" : "before the first step");
        Engine engine;
        const Hanging h = simulatedFirst ? hangingPiece<FixedJoint>() : hangingPiece<HingeJoint>();
        if (simulatedFirst)
            engine.run(0.5f, kStep);
        const float startY = h.piece.transform().position().y;
        Object::destroy(h.holder.gameObject());
        engine.runFrame(kStep);
        EXPECT_EQ(h.piece.getComponent<Joint>(), nullptr) << "the joint should be gone";
        engine.run(0.5f, kStep);
        EXPECT_LT(h.piece.transform().position().y, startY - 0.5f) << "still tethered";
    }
}

TEST(JointConnectedBodyLoss, TheSettingIsOffByDefaultAndCopiedWithTheJoint) {
    Engine engine;
    GameObject& o = GameObject::create("piece");
    o.addComponent<Rigidbody>();
    FixedJoint& joint = o.addComponent<FixedJoint>();
    EXPECT_FALSE(joint.destroyWithConnectedBody());
    joint.setDestroyWithConnectedBody(true);
    const GameObject& copy = Object::instantiate(o);
    EXPECT_TRUE(copy.getComponent<FixedJoint>()->destroyWithConnectedBody());
}

} // namespace
} // namespace kx
