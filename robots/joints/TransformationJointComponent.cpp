#include "robots/joints/TransformationJointComponent.h"

#include "units/core/Bot.h"

#include <utility>

namespace kx {

void TransformationJointComponent::init(int transformSlot_, std::string mass_,
                                        std::string transformationValue_, float detransformAnimTime_,
                                        float transformAnimTime_, float detransformTime_,
                                        float transformTime_, Bot* bot_) {
    transformSlot = transformSlot_;
    mass = std::move(mass_);
    transformationValue = std::move(transformationValue_);
    detransformAnimTime = detransformAnimTime_;
    transformAnimTime = transformAnimTime_;
    detransformTime = detransformTime_;
    transformTime = transformTime_;
    bot = Handle<Bot>(bot_);
    initExtra(mass, transformationValue, detransformAnimTime, transformAnimTime, bot_);
}

} // namespace kx
