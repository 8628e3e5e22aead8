#pragma once

#include "robots/motion/CustomKranixLimbComponent.h"

#include <string>

namespace kx {

class Footstep;

// A leg: idles in its idle state and plays one animation state per action, each started only when
// it changes (walking keeps its cycle while the action runs frame after frame), and hands its foot
// to the robot for the footstep sound.
class CustomKranixLegComponent : public CustomKranixLimbComponent {
public:
    // Of the state's length, so a short kick and a long stride blend alike.
    static constexpr float CROSS_FADE = 0.3f;
    static constexpr int LAYER = 0;

    std::string animationIdle; // "" : no idle animation, the last action's pose and speed stay
    std::string animation1, animation2, animation3, animation4;
    int anim1Label = 0, anim2Label = 0, anim3Label = 0, anim4Label = 0; // text ids of the action names
    Handle<Footstep> footStep;
    std::string currentAnim; // the state last started

    void startExtra() override {}

    std::string getMotion1Name() override;
    std::string getMotion2Name() override;
    std::string getMotion3Name() override;
    std::string getMotion4Name() override;

    // Cross-fades to anim from the normalised time offset, unless anim is the state last started.
    void playAnimation(const std::string& anim, float offset);

protected:
    void initExtraExtra(Bot* bot) override;
    void idleExecute() override;
    void action1Execute() override { runAction(speed1, animation1, offset1); }
    void action2Execute() override { runAction(speed2, animation2, offset2); }
    void action3Execute() override { runAction(speed3, animation3, offset3); }
    void action4Execute() override { runAction(speed4, animation4, offset4); }

private:
    void setSpeed(float speed);
    void runAction(float speed, const std::string& anim, float offset);
};

} // namespace kx
