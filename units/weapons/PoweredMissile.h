#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kx {

class AudioSource;
class Explosion;
class GameObject;
class Rigidbody;
class Transform;

// What both missile kinds share: a body that coasts until its engine starts startTime seconds after
// creation, and from then on is pushed along its own forward every physics step while the kind
// aims its directioner. The template makes the body follow the directioner's orientation.
class PoweredMissile : public Component {
public:
    Handle<Transform> target; // set by the launcher
    Handle<Transform> owner;  // set by the launcher; explosion and trail go to it
    // Set in the template.
    Handle<Transform> directioner;
    Handle<Rigidbody> rgBody;
    float drag = 0.0f; // linear drag from the engine start on
    float force = 0.0f;
    float startTime = 0.0f;
    Handle<GameObject> jetStream; // inactive until the engine starts
    Handle<AudioSource> jetAudio;
    Handle<Explosion> explosion;

    bool isActive() const { return active; }

    void start() override;
    void fixedUpdate() override;

protected:
    // Places and turns the directioner for this step; only while the engine runs.
    virtual void aim(Rigidbody& body) = 0;

private:
    Routine startEngine();

    bool active = false;
};

} // namespace kx
