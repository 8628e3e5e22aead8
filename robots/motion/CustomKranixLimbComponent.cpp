/*
 * Sets up a jointed limb from its mass and strength: it hangs the limb on the body above it,
 * spreads the mass, sizes the joint drives and enters the parts in the robot's lists. initExtra
 * runs these steps in order and ends with the kind's own set-up. The mass share per body feeds
 * both the body masses and the drives, so the two stay in proportion. copyPropsExtra copies values
 * only; bodies and drives take them at the next set-up.
 */
#include "robots/motion/CustomKranixLimbComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "robots/motion/LimbBotComponent.h"
#include "units/core/Bot.h"
#include "units/core/TeamColourSetter.h"

namespace kx {

void CustomKranixLimbComponent::initExtra(Bot* bot) {
    hang();
    if (BotComponent* health = limbBotComponent.get())
        health->bot = Handle<Bot>(bot);
    spreadMass();
    setDrives();
    // Without a robot the limb is still hung, weighted and driven; only the listing is left out,
    // and initExtraExtra receives the null pointer.
    if (bot)
        joinRobot(*bot);
    initExtraExtra(bot);
}

void CustomKranixLimbComponent::activateRgBodies() {
    for (const Handle<Rigidbody>& handle : rgBodies)
        if (Rigidbody* body = handle.get())
            body->setKinematic(false);
}

JointDrive CustomKranixLimbComponent::jointDrive() const {
    // With mass 20 over 4 bodies, strength 3 and strengthFactor 2, perBody is 5 * 3 = 15, the
    // damper 30 and the spring 3000. The maximum force is the same for every limb.
    const float perBody = massPerBody() * static_cast<float>(strength);
    return {.positionSpring = strengthFactor * (perBody * SPRING_PER_DAMPER),
            .positionDamper = strengthFactor * perBody,
            .maximumForce = DRIVE_MAXIMUM_FORCE};
}

// A template always has bodies; without any there is no mass to spread.
float CustomKranixLimbComponent::massPerBody() const {
    return rgBodies.empty() ? 0.0f : mass / static_cast<float>(rgBodies.size());
}

// The limb part itself carries no body, so the walk up finds the body it is docked on.
void CustomKranixLimbComponent::hang() {
    if (ConfigurableJoint* joint = connectingJoint.get()) {
        joint->setConnectedBody(Utils::getRigidBody(transform()));
        // A body shot off under the limb takes the joint along rather than leave the limb held
        // in the air.
        joint->setDestroyWithConnectedBody(true);
    }
}

void CustomKranixLimbComponent::spreadMass() {
    const float perBody = massPerBody();
    // The share is worked out from the list's length, so an empty handle's part of the mass is not
    // passed on to the other bodies.
    for (const Handle<Rigidbody>& handle : rgBodies)
        if (Rigidbody* body = handle.get())
            body->setMass(perBody);
}

void CustomKranixLimbComponent::setDrives() {
    const JointDrive drive = jointDrive();
    for (const Handle<ConfigurableJoint>& joint : joints)
        Utils::setJointStrength(joint.get(), drive);
}

void CustomKranixLimbComponent::joinRobot(Bot& bot) {
    // Appends without looking for entries already there, so each call adds the bodies and joints
    // again.
    bot.rgBodies.insert(bot.rgBodies.end(), rgBodies.begin(), rgBodies.end());
    for (const Handle<ConfigurableJoint>& joint : joints)
        bot.joints.emplace_back(joint);
    if (teamColourSetter)
        bot.teamColourSetters.push_back(teamColourSetter);
}

void CustomKranixLimbComponent::copyPropsExtra(CustomKranixMotionComponent& other) {
    auto* twin = dynamic_cast<CustomKranixLimbComponent*>(&other);
    if (!twin)
        return;
    mass = twin->mass;
    strength = twin->strength;
    // Both limbs give pointers to their fields in the order of actions 1 to 4, so the loop copies
    // action i to action i.
    const auto speedsFrom = twin->speeds();
    const auto offsetsFrom = twin->offsets();
    const auto speedsTo = speeds();
    const auto offsetsTo = offsets();
    for (size_t i = 0; i < ACTION_COUNT; ++i) {
        *speedsTo[i] = *speedsFrom[i];
        *offsetsTo[i] = *offsetsFrom[i];
    }
    BotComponent* mine = limbBotComponent.get();
    // Health is copied only when both limbs have a damage part, and it goes into initialHealth,
    // the starting value.
    if (BotComponent* theirs = twin->limbBotComponent.get(); mine && theirs)
        mine->initialHealth = theirs->initHealth();
}

} // namespace kx
