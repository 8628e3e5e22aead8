/*
 * Measures how long it takes to copy a template of 50 objects whose components hold handles to one
 * another and to a second template. The templates are registered first, then loaded, and one copy
 * is checked before timing starts. Each iteration times a batch of copies, then pauses the clock
 * to check the last one, destroy the batch and run a frame.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kx {
namespace {

constexpr int branches = 7;
constexpr int leavesPerBranch = 6; // 1 + 7 + 7 * 6 = 50 objects, two handles each
// Copies per timed iteration, so 100 * 50 = 5000 objects are made between two pauses.
constexpr int batch = 100;

// Every part of the template knows two others, as robot parts wire up their mounts.
class Node : public Component {
public:
    // Both must be set on every node of the robot template, since wiredInto takes an empty one as
    // a failure.
    Handle<GameObject> peer;
    Handle<Transform> anchor;
};

// References to another template, which the copy must keep sharing.
class Arsenal : public Component {
public:
    Handle<GameObject> shell;
    Handle<Node> shellNode;
};

// Bench/Shell has to be registered as well, because the function that builds the robot loads it.
void registerTemplates() {
    Resources::registerTemplate("Bench/Shell", [](GameObject& root) { root.addComponent<Node>(); });
    Resources::registerTemplate("Bench/Robot", [](GameObject& root) {
        Node& rootNode = root.addComponent<Node>();
        rootNode.anchor = root.transform();
        std::vector<GameObject*> limbs;
        for (int b = 0; b < branches; ++b) {
            GameObject& limb = GameObject::create("Limb" + std::to_string(b), root);
            Node& limbNode = limb.addComponent<Node>();
            limbNode.anchor = root.transform();
            limbs.push_back(&limb);
            for (int l = 0; l < leavesPerBranch; ++l) {
                GameObject& part = GameObject::create("Part" + std::to_string(l), limb);
                Node& partNode = part.addComponent<Node>();
                partNode.peer = root;
                partNode.anchor = limb.transform();
            }
        }
        // Links the limbs in a ring, 0 to 1 and so on, with limb 6 back to 0 through the
        // remainder. It needs a loop of its own because a limb's neighbour must exist before it
        // can be pointed at.
        for (int b = 0; b < branches; ++b)
            limbs[static_cast<size_t>(b)]->getComponent<Node>()->peer =
                *limbs[static_cast<size_t>((b + 1) % branches)];
        // The last part of the last limb, so the root also holds a handle that points down the
        // tree, to an object copied long after it.
        rootNode.peer = limbs.back()->child(leavesPerBranch - 1);

        GameObject* shell = Resources::load("Bench/Shell");
        Arsenal& arsenal = root.addComponent<Arsenal>();
        arsenal.shell = shell;
        arsenal.shellNode = shell->getComponent<Node>();
    });
}

// Every handle of the copy that pointed into the template points into the copy; outside ones stay.
bool wiredInto(const GameObject& copy, const GameObject& shell) {
    bool ok = true;
    int nodes = 0;
    // The lambda receives itself as a parameter in order to recurse. Once ok is false it stays so,
    // and the short circuit keeps missing nodes and empty handles from being followed.
    auto walk = [&](const GameObject& o, auto& self) -> void {
        const Node* n = o.getComponent<Node>();
        ok = ok && n && n->peer && n->anchor && n->peer->isUnder(copy) &&
             n->anchor->gameObject().isUnder(copy);
        ++nodes;
        for (size_t i = 0; i < o.childCount(); ++i)
            self(o.child(i), self);
    };
    walk(copy, walk);
    const Arsenal* a = copy.getComponent<Arsenal>();
    // The count catches a copy that lost or gained objects: 1 + 7 + 7 * 6 = 50 nodes are expected.
    return ok && nodes == 1 + branches + branches * leavesPerBranch && a && a->shell.get() == &shell &&
           a->shellNode.get() == shell.getComponent<Node>();
}

void BM_Instantiate(benchmark::State& state) {
    Engine engine;
    registerTemplates();
    const GameObject* robot = Resources::load("Bench/Robot");
    const GameObject* shell = Resources::load("Bench/Shell");
    if (!wiredInto(Object::instantiate(*robot), *shell)) {
        state.SkipWithError("a handle of the copy does not point where it should");
        return;
    }
    engine.runFrame(1.0f / 60);

    std::vector<GameObject*> copies;
    // Room for a whole batch, which clear() keeps, so the vector does not grow inside the timed
    // part.
    copies.reserve(batch);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            copies.push_back(&Object::instantiate(*robot, Vector3{static_cast<float>(i), 0.0f, 0.0f},
                                                  Quaternion::identity()));
        state.PauseTiming();
        if (!wiredInto(*copies.back(), *shell)) {
            state.SkipWithError("a handle of the copy does not point where it should");
            break;
        }
        // Destruction and the frame after it run with the clock stopped, and each iteration starts
        // without the previous batch in the list.
        for (GameObject* c : copies)
            Object::destroy(*c);
        copies.clear();
        engine.runFrame(1.0f / 60);
        state.ResumeTiming();
    }
    // Divides by the batch size: an iteration of 1 ms shows as 10 microseconds per copy.
    state.counters["per_copy"] = benchmark::Counter(batch, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_Instantiate)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kx
