#pragma once

#include "platform/core/Handle.h"
#include "robots/parts/CustomKranixComponent.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kx {

class Bot;
class BotDamageTaker;
class Joint;
class Rigidbody;

// Base of the parts that change the robot's shape when one of its five transformations runs.
// The robot sorts its joints by slot, takes each slot's duration from the four times and tells
// each joint when to move; how a joint moves is its kind's business.
class TransformationJointComponent : public CustomKranixComponent {
public:
    std::vector<Handle<BotDamageTaker>> damageTakers; // set in the template
    bool physical = false;                            // set in the template; rotators and sliders only
    int transformSlot = 0;           // 0 to 4 for transformations 1 to 5; anything else: none
    std::string transformationValue; // the kind's code or a number text
    std::string mass;                // number text; physical rotators and sliders only
    float transformAnimTime = 0.0f;  // seconds the move to the transformed pose takes
    float detransformAnimTime = 0.0f;
    float transformTime = 0.0f; // delay before this joint starts moving
    float detransformTime = 0.0f;
    bool transforming = false; // in, or moving to, the transformed pose
    Handle<Bot> bot;

    // From the robot builder and the part placement tool: stores the values, hands the robot to
    // the damage takers, then the kind's set-up.
    void init(int transformSlot, std::string mass, std::string transformationValue, float detransformAnimTime,
              float transformAnimTime, float detransformTime, float transformTime, Bot* bot);
    // The joint menu's values took effect: the same set-up again; a joint in either pose stays in it.
    void reInit();

    void initForBattleExtra() override { disableColliders(); }
    // Another joint's values (the editor's duplicate); a part of another kind is ignored.
    void copyProps(CustomKranixComponent& other) override;
    // The joint falls off as a loose body.
    void kill() override;

    // The mass a physical rotator's or slider's text gives: a number above 0 (no body weighs
    // nothing, and the drives scale with it); none for anything else.
    static std::optional<float> physicalMass(std::string_view text);

    int getTransformSlot() const { return transformSlot; }
    void setTransformSlot(int slot) { transformSlot = slot; }
    const std::string& getMass() const { return mass; }
    void setMass(std::string text) { mass = std::move(text); }
    const std::string& getTransformationValue() const { return transformationValue; }
    void setTransformationValue(std::string text) { transformationValue = std::move(text); }
    float getDetransformAnimTime() const { return detransformAnimTime; }
    void setDetransformAnimTime(float seconds) { detransformAnimTime = seconds; }
    float getTransformAnimTime() const { return transformAnimTime; }
    void setTransformAnimTime(float seconds) { transformAnimTime = seconds; }
    float getDetransformTime() const { return detransformTime; }
    void setDetransformTime(float seconds) { detransformTime = seconds; }
    float getTransformTime() const { return transformTime; }
    void setTransformTime(float seconds) { transformTime = seconds; }
    Bot* getBot() const;
    bool Transforming() const { return transforming; }

    virtual void doTransform() { transforming = true; }
    virtual void doDetransform() { transforming = false; }
    // Jump to a pose at once; `transforming` is left as it is, so the frames after move on from
    // there toward the pose it names.
    virtual void doTransformImmediate() {}
    virtual void doDetransformImmediate() {}
    // Once, when the robot is activated for battle.
    virtual void activateRgBody() {}

protected:
    virtual void initExtra(const std::string&, const std::string&, float, float, Bot*) {}

    // Jump to the pose `transforming` names.
    void applyCurrentPose();
    // One frame's move of a pose value toward the transformed pose (full) or the rest pose, at
    // the matching rate per second; the last step lands exactly on the target.
    float poseAfterFrame(float current, float rest, float full, float transformDelta,
                         float detransformDelta) const;
    // Lists the joint's rigid body and joint with the robot, once each however often it is set up.
    static void listWithBot(Bot& bot, Rigidbody* body, Joint* joint);
};

} // namespace kx
