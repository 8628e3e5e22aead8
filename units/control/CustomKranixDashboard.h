#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

class RectTransform;
class Text;

// A text panel for a robot's description whose title and background follow the number of lines
// the text takes.
class CustomKranixDashboard : public Component {
public:
    static constexpr int LINE_HEIGHT = 34;
    static constexpr float LEFT = -55.0f;
    static constexpr float WIDTH = 710.0f;
    static constexpr int BACK_DROP = 25;

    // Set in the scene.
    Handle<Text> customKranixDescription;
    Handle<RectTransform> customKranixDescriptionBack;
    Handle<RectTransform> customKranixDescriptionTitle;

    std::string info;

    void init(std::string text);
    // Shows info; the boxes follow at the end of the frame, once the text is laid out.
    void setSize();

    void onEnable() override;

private:
    Routine resize();
};

} // namespace kx
