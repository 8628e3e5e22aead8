#pragma once

#include "platform/core/Component.h"
#include "sandbox/Map.h"

#include <memory>

namespace kx {

// The sandbox scene's map service: it holds the current map, whose rules units and panels read.
class MapManager : public Component {
public:
    std::shared_ptr<Map> map; // the current map; none before the first map is made
};

} // namespace kx
