#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <string>

namespace kx {

class Text;

// Base of the translated labels: writes into the text label on its own object, found the first
// time it writes and kept.
class LocalisedLabel : public Component {
protected:
    void show(std::string text);

private:
    Handle<Text> textField;
};

// t(index), each time it is enabled.
class LabelText : public LocalisedLabel {
public:
    int index = 0;

    void onEnable() override;
};

// t(index), once, when it starts: a later language change does not reach it.
class LabelText2 : public LocalisedLabel {
public:
    int index = 0;

    void start() override;
};

// t(index) followed by suffix, each time it is enabled.
class LabelText3 : public LocalisedLabel {
public:
    int index = 0;
    std::string suffix;

    void onEnable() override;
};

// t(index1) + " " + t(index2), each time it is enabled.
class LabelText4 : public LocalisedLabel {
public:
    int index1 = 0;
    int index2 = 0;

    void onEnable() override;
};

// t(index1) + " " + t(index2) + suffix, each time it is enabled.
class LabelText5 : public LocalisedLabel {
public:
    int index1 = 0;
    int index2 = 0;
    std::string suffix;

    void onEnable() override;
};

// prefix followed by t(index), each time it is enabled.
class LabelText6 : public LocalisedLabel {
public:
    std::string prefix;
    int index = 0;

    void onEnable() override;
};

} // namespace kx
