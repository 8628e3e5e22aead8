#pragma once

#include "platform/core/Handle.h"
#include "robots/joints/TransformationJointComponent.h"

namespace kx {

class GameObject;

// Base of the appearer and the disappearer: a moving part switched on or off at once, never
// moved. They differ only in which pose shows it.
class TransformationJointShowHide : public TransformationJointComponent {
public:
    Handle<GameObject> movingPart; // set in the template

    void startExtra() override { setShown(!shownTransformed_); }
    void doTransform() override;
    void doDetransform() override;
    void doTransformImmediate() override { setShown(shownTransformed_); }
    void doDetransformImmediate() override { setShown(!shownTransformed_); }

protected:
    explicit TransformationJointShowHide(bool shownTransformed) : shownTransformed_(shownTransformed) {}

    void initExtra(const std::string&, const std::string&, float, float, Bot*) override {
        applyCurrentPose();
    }

private:
    bool shownTransformed_;

    void setShown(bool shown);
};

} // namespace kx
