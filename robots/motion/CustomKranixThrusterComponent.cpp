/*
 * Looks up the rigid body to push once at init, then adds force to it in the physics steps where
 * an action is on. The idle step turns the jet's sound and flame off, and thrust turns them on.
 */
#include "robots/motion/CustomKranixThrusterComponent.h"

#include "foundation/core/Utils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace kx {

void CustomKranixThrusterComponent::kill() {
    gameObject().addComponent<Rigidbody>();
    // Clears alive, after which dispatch returns early and no more thrust is added.
    CustomKranixMotionComponent::kill();
}

void CustomKranixThrusterComponent::initExtra(Bot*) {
    rgBodyToThrust = Handle<Rigidbody>(Utils::getRigidBody(transform()));
}

void CustomKranixThrusterComponent::copyPropsExtra(CustomKranixMotionComponent& other) {
    if (auto* twin = dynamic_cast<CustomKranixThrusterComponent*>(&other)) {
        thrust1 = twin->thrust1;
        thrust2 = twin->thrust2;
        thrust3 = twin->thrust3;
        thrust4 = twin->thrust4;
    }
}

void CustomKranixThrusterComponent::idleExecutePhysics() {
    setJetOn(false);
}

void CustomKranixThrusterComponent::thrust(float force) {
    Rigidbody* body = rgBodyToThrust.get();
    const Transform* direction = thrustDirection.get();
    // The force acts at the part's position, so a jet off the body's centre of mass also turns it.
    if (body && direction)
        body->addForceAtPosition(direction->forward() * force, transform().position());
    setJetOn(true);
}

void CustomKranixThrusterComponent::setJetOn(bool on) {
    if (JetAudioWrapper* sound = audioWrapper.get())
        sound->setEnabled(on);
    GameObject::setActive(jetStream, on);
}

} // namespace kx
