#pragma once

#include "robots/parts/CustomKranixComponent.h"

#include <vector>

namespace kx {

class BotDamageTaker;
class TeamColourSetter;

// The plain block part, and the base of every weapon part. The robot binds the hit markers to
// itself when it sorts its parts and registers the colour setter for its team.
class CustomKranixBodyComponent : public CustomKranixComponent {
public:
    std::vector<Handle<BotDamageTaker>> botDamageTakers;
    Handle<TeamColourSetter> teamColourSetter;
    // Whether the part's colliders stay on in battle; from the part record or the editor's menu.
    bool collision = false;

    bool getCollision() const { return collision; }
    void setCollision(bool value) { collision = value; }

    void startExtra() override {}
    // A body part (a weapon counts) gives its collision flag; anything else gives nothing.
    void copyProps(CustomKranixComponent& other) override;
    // The part falls free: its object gets a rigid body of the engine's default mass.
    void kill() override;
};

} // namespace kx
