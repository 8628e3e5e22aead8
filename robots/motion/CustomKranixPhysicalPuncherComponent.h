#pragma once

#include "robots/motion/CustomKranixLimbComponent.h"

#include <string>

namespace kx {

// A punching limb: an action's punch starts only from the idle state, so a punch under way is
// never restarted or cut off; the animator's own transitions bring the arm back to idle.
class CustomKranixPhysicalPuncherComponent : public CustomKranixLimbComponent {
public:
    static constexpr int LAYER = 0;

    std::string animationIdle;
    std::string animation1, animation2, animation3, animation4;
    int anim1Label = 0, anim2Label = 0, anim3Label = 0, anim4Label = 0; // text ids of the action names

    void startExtra() override {}

    std::string getMotion1Name() override;
    std::string getMotion2Name() override;
    std::string getMotion3Name() override;
    std::string getMotion4Name() override;

protected:
    void action1Execute() override { punch(speed1, animation1, offset1); }
    void action2Execute() override { punch(speed2, animation2, offset2); }
    void action3Execute() override { punch(speed3, animation3, offset3); }
    void action4Execute() override { punch(speed4, animation4, offset4); }

private:
    void punch(float speed, const std::string& anim, float offset);
};

} // namespace kx
