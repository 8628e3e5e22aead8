#pragma once

#include "platform/core/Handle.h"
#include "platform/physics/ConfigurableJoint.h"
#include "robots/motion/CustomKranixMotionComponent.h"

#include <array>
#include <string>
#include <vector>

namespace kx {

class Animator;
class BotComponent;
class Rigidbody;
class TeamColourSetter;

// Base of the jointed limbs (legs, punchers): bodies on driven joints that follow the limb's
// animated rig, hung on the robot body they are docked on. Its damage part joins the robot's parts
// when the robot sorts its components; its bodies wake when the robot's battle starts.
class CustomKranixLimbComponent : public CustomKranixMotionComponent {
public:
    // Drive per unit of body mass and strength: the spring pulls this much harder than it damps.
    static constexpr float SPRING_PER_DAMPER = 100.0f;
    static constexpr float DRIVE_MAXIMUM_FORCE = 10000000.0f;

    Handle<Animator> animator;
    Handle<TeamColourSetter> teamColourSetter;
    Handle<BotComponent> limbBotComponent;   // a LimbBotComponent; the robot builder reads it as its base
    std::vector<Handle<Rigidbody>> rgBodies; // never empty in a template
    std::vector<Handle<ConfigurableJoint>> joints; // between the limb's bodies
    Handle<ConfigurableJoint> connectingJoint;     // the limb on the body it hangs on
    float strengthFactor = 1.0f;                   // the template's scale of its drives
    float mass = 0.0f;
    int strength = 0;
    float speed1 = 0.0f, speed2 = 0.0f, speed3 = 0.0f, speed4 = 0.0f;     // animator speed per action
    float offset1 = 0.0f, offset2 = 0.0f, offset3 = 0.0f, offset4 = 0.0f; // animator start per action

    // The robot's battle start: the bodies stop following their template and start to fall.
    virtual void activateRgBodies();

    // The drive every joint of the limb gets from its mass, strength and strengthFactor, and
    // giving it to them.
    JointDrive jointDrive() const;
    void setDrives();

    // The editor's names of the four actions. The kinds give their own; the base has none.
    virtual std::string getMotion1Name() { return {}; }
    virtual std::string getMotion2Name() { return {}; }
    virtual std::string getMotion3Name() { return {}; }
    virtual std::string getMotion4Name() { return {}; }

protected:
    // May run again in the editor, which appends the limb to the robot's lists once more.
    void initExtra(Bot* bot) override;
    void copyPropsExtra(CustomKranixMotionComponent& other) override;
    // The kind's own set-up, last in initExtra.
    virtual void initExtraExtra(Bot*) {}

    std::array<float*, ACTION_COUNT> speeds() { return {&speed1, &speed2, &speed3, &speed4}; }
    std::array<float*, ACTION_COUNT> offsets() { return {&offset1, &offset2, &offset3, &offset4}; }

private:
    float massPerBody() const;
    void hang();
    void spreadMass();
    void joinRobot(Bot& bot);
};

} // namespace kx
