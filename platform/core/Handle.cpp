#include "platform/core/Handle.h"

#include "platform/core/CloneContext.h"

namespace kx {

// Only while a tree is being cloned: the context remaps every handle copied into the copy.
void HandleBase::trackSlow() {
    cloning_->handles_.insert(this);
}

void HandleBase::untrackSlow() {
    cloning_->handles_.erase(this);
}

} // namespace kx
