#include "foundation/ui/IsAnyTextBoxSelected.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"

namespace kx {
namespace {

// No field survives a scene change, so neither does the flag.
class TypingFlagReset : public EngineSystem {
public:
    void sceneLoaded(Scene&) override { IsAnyTextBoxSelected::isAnyTextBoxSelected = false; }
};

} // namespace

void IsAnyTextBoxSelected::awake() {
    Engine::current().system<TypingFlagReset>();
}

void IsAnyTextBoxSelected::start() {
    inputField = Handle<InputField>(getComponent<InputField>());
    if (InputField* field = inputField.get())
        field->onEndEdit.addListener(*this, &IsAnyTextBoxSelected::onEndEdit);
}

// The field has no select event of its own, and loses the focus silently when it is switched off
// or destroyed: follow its focus.
void IsAnyTextBoxSelected::update() {
    if (inputField.id() == ObjectId{})
        return; // no field of its own: scene controls drive the flag
    const InputField* field = inputField.get();
    if (field && field->isFocused()) {
        if (!isAnyTextBoxSelected)
            OnSelect();
    } else if (isAnyTextBoxSelected && owner_ == this) {
        OnDeselect();
    }
}

void IsAnyTextBoxSelected::onDisable() {
    if (owner_ == this)
        OnDeselect();
}

void IsAnyTextBoxSelected::onPointerClick(const PointerEventData& data) {
    if (data.button == 0)
        OnSelect();
}

void IsAnyTextBoxSelected::OnSelect() {
    isAnyTextBoxSelected = true;
    owner_ = Handle<IsAnyTextBoxSelected>(this);
}

void IsAnyTextBoxSelected::OnDeselect() {
    isAnyTextBoxSelected = false;
    owner_.reset();
}

void IsAnyTextBoxSelected::onEndEdit(std::string) {
    OnDeselect();
}

} // namespace kx
