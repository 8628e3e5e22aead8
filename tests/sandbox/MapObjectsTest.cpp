/*
 * Runs blocks and other map objects through real engine frames and checks their damage, battle
 * set-up, saved record, bars and place in the shared repo. The fixture wires a block by hand to
 * its mesh, body, obstacle and effect, so a test can watch what becomes of them. Damage shows in
 * the block's health at once, while objects join the repo in a frame, so the tests step the engine
 * before such checks. The repo is static and is emptied before each test.
 */
#include "foundation/audio/AudioMaster.h"
#include "foundation/audio/ShortSoundsPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Rigidbody.h"
#include "sandbox/Block.h"
#include "sandbox/MapManager.h"
#include "sandbox/SandboxMainScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kx {
namespace {

constexpr float FRAME = 0.02f;

// A map object with an empty start hook, so the repo test sees just what IObject does by itself.
class Rock : public IObject {
public:
    void startExtra() override {}
};

class MapObjectsTest : public ::testing::Test {
protected:
    // The repo outlives a test, so objects left by an earlier one would spoil the size checks.
    void SetUp() override { IObject::clearRepo(); }

    // A block under a map's objects folder, with its mesh, effect and bars.
    Block& makeBlock(bool destructable, bool dynamic, float health) {
        GameObject& folder = GameObject::create("objects");
        GameObject& root = GameObject::create("block", folder);
        Block& block = root.addComponent<Block>();
        block.rgBody = Handle<Rigidbody>(root.addComponent<Rigidbody>());
        block.rgBody->setKinematic(true);
        block.navObstacle = Handle<NavMeshObstacle>(root.addComponent<NavMeshObstacle>());
        block.mesh = Handle<GameObject>(GameObject::create("mesh", root));
        // The effect starts inside the mesh that the explosion destroys, so the block must move it
        // out first or lose it too.
        GameObject& effect = GameObject::create("explosion", *block.mesh);
        ParticleSystem& particles = effect.addComponent<ParticleSystem>();
        // Kept silent at the start, so that a playing effect can come only from the explosion.
        particles.settings().playOnAwake = false;
        block.explosion = Handle<ParticleSystem>(particles);
        block.explosionSound = AudioClip::create("boom", 1.0f);
        block.setDestructable(destructable);
        block.dynamic = dynamic;
        // Seen again as the body's mass in battle and as the mass in the block's record.
        block.mass = 7;
        block.setHealth(health);
        return block;
    }

    // The scene's one-shot sound pool, with a single source.
    AudioSource& makeSoundPool() {
        GameObject& object = GameObject::create("AudioMaster");
        ShortSoundsPlayer& player = object.addComponent<ShortSoundsPlayer>();
        AudioMaster& master = object.addComponent<AudioMaster>();
        master.shortSoundsPlayer = Handle<ShortSoundsPlayer>(player);
        AudioSource& source = GameObject::create("voice", object).addComponent<AudioSource>();
        source.setPlayOnAwake(false);
        // With a single voice there is no doubt which source an explosion sounds on.
        master.audioSources.emplace_back(source);
        return source;
    }

    Engine engine;
};

TEST_F(MapObjectsTest, BlockDamageRules) {
    AudioSource& voice = makeSoundPool();
    Block& sturdy = makeBlock(false, false, 10.0f);
    // A block that is not destructable ignores damage: a hit of 100 leaves its 10 health as it
    // was.
    sturdy.damage(100.0f);
    EXPECT_FLOAT_EQ(sturdy.getHealth(), 10.0f);

    Block& block = makeBlock(true, false, 10.0f);
    // Copied before the block is destroyed, so the mesh itself can be checked later whatever the
    // block does with its own handle.
    const Handle<GameObject> mesh = block.mesh;
    block.damage(4.0f);
    EXPECT_FLOAT_EQ(block.getHealth(), 6.0f);
    // 6 of the 10 that setHealth gave, so the ratio is taken against the starting health.
    EXPECT_FLOAT_EQ(block.getHealthRatio(), 0.6f);
    engine.runFrame(FRAME);
    EXPECT_TRUE(mesh.valid());
    EXPECT_FALSE(voice.isPlaying());

    block.damage(6.0f); // exactly to 0
    EXPECT_FLOAT_EQ(block.getHealth(), 0.0f);
    // Sound and effect start inside the damage call, before another frame runs.
    EXPECT_TRUE(voice.isPlaying());
    EXPECT_EQ(voice.clip(), block.explosionSound);
    EXPECT_TRUE(block.explosion->isPlaying());
    EXPECT_EQ(block.explosion->transform().parent(), &block.transform());
    engine.runFrame(FRAME);
    EXPECT_FALSE(mesh.valid());
    EXPECT_TRUE(block.explosion.valid()); // it outlives the mesh it sat in

    // Silenced first, so that a playing voice after the next hit would mean a second explosion.
    voice.stop();
    block.damage(5.0f); // destroyed: ignored, no second explosion
    EXPECT_FLOAT_EQ(block.getHealth(), 0.0f);
    EXPECT_FALSE(voice.isPlaying());
    EXPECT_EQ(IObject::getObjects().size(), 2u); // a destroyed block stays listed
}

TEST_F(MapObjectsTest, BattleSetUpByBlockKind) {
    Block& moving = makeBlock(true, true, 10.0f);
    Block& wall = makeBlock(false, false, 10.0f);
    Block& breakable = makeBlock(true, false, 10.0f);
    // These copies follow the components themselves, so the checks hold even if activation clears
    // the block's own handles.
    const Handle<Rigidbody> wallBody = wall.rgBody, breakableBody = breakable.rgBody;
    const Handle<NavMeshObstacle> wallObstacle = wall.navObstacle, breakableObstacle = breakable.navObstacle;
    for (Block* block : {&moving, &wall, &breakable})
        block->activateForBattle();
    engine.runFrame(FRAME);
    // makeBlock left the body kinematic, so activation is what frees a dynamic block to move, with
    // mass 7. A wall loses both body and obstacle. A destructable block that stays put loses its
    // body but keeps the obstacle.
    EXPECT_FALSE(moving.rgBody->isKinematic());
    EXPECT_FLOAT_EQ(moving.rgBody->mass(), 7.0f);
    EXPECT_TRUE(moving.navObstacle.valid());
    EXPECT_FALSE(wallBody.valid());
    EXPECT_FALSE(wallObstacle.valid());
    EXPECT_FALSE(breakableBody.valid());
    EXPECT_TRUE(breakableObstacle.valid());
}

TEST_F(MapObjectsTest, BlockRecordCarriesItsCurrentHealth) {
    Block& block = makeBlock(true, true, 10.0f);
    block.transform().setPosition({1.0f, 2.0f, 3.0f});
    // The record holds one number for the scale, so the block is scaled evenly.
    block.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    block.setIndex(42);
    block.damage(3.0f);
    const std::shared_ptr<Map::ObjectRecord> record = block.getObjectRecord();
    std::vector<int32_t> keys;
    for (const auto& [key, value] : record->props)
        keys.push_back(key);
    // The props keep the order in which they were set and are not sorted by key.
    EXPECT_EQ(keys, (std::vector<int32_t>{2, 3, 0, 1}));
    EXPECT_EQ(record->getPrefabIndex(), 42);
    EXPECT_FLOAT_EQ(record->getScale(), 2.0f);
    EXPECT_EQ(record->getPosition(), Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(record->dynamic());
    EXPECT_TRUE(record->destructable());
    // This 7 comes from makeBlock, while the health of 7 below is 10 less the damage of 3.
    EXPECT_EQ(record->getMass(), 7);
    EXPECT_FLOAT_EQ(record->getHealth(), 7.0f);
}

TEST_F(MapObjectsTest, RepoListsStartedObjectsUntilTheSceneChanges) {
    GameObject& a = GameObject::create("a");
    a.addComponent<Rock>();
    Rock& ghost = GameObject::create("ghost").addComponent<Rock>();
    // Must come before the first frame, since objects enter the repo when they start.
    ghost.doNotAddToRepo();
    Rock& b = GameObject::create("b").addComponent<Rock>();
    EXPECT_TRUE(IObject::getRepo().empty());
    engine.runFrame(FRAME);
    // Rocks a and b are listed in the order they were made; ghost stays out.
    ASSERT_EQ(IObject::getObjects().size(), 2u);
    EXPECT_EQ(IObject::getObjects()[1], &b);
    EXPECT_EQ(IObject::getObjectRecords().size(), 2u);

    Object::destroy(a);
    engine.runFrame(FRAME);
    // Destroying an object leaves its entry in the repo, and getObjects skips it. Removing b then
    // takes the count from 2 to 1, the dead entry of a being the one that remains.
    EXPECT_EQ(IObject::getRepo().size(), 2u);
    EXPECT_EQ(IObject::getObjects(), (std::vector<IObject*>{&b}));
    IObject::removeFromRepo(&b);
    EXPECT_EQ(IObject::getRepo().size(), 1u);

    SceneManager::registerScene("Test/ObjectsScene", [] {});
    ASSERT_TRUE(SceneManager::loadScene("Test/ObjectsScene"));
    // A scene change drops dead entries as well as live ones.
    EXPECT_TRUE(IObject::getRepo().empty());
}

TEST_F(MapObjectsTest, BarsFollowTheControllerAndTheMap) {
    GameObject& sandbox = GameObject::create("sandbox");
    MapManager& manager = sandbox.addComponent<MapManager>();
    manager.map = std::make_shared<Map>("Test Map");
    SandboxMainScript& script = sandbox.addComponent<SandboxMainScript>();
    script.mapManager = Handle<MapManager>(manager);
    script.showBlockHealth = true;
    script.showBlockDynamic = true;

    struct Case {
        bool healthBarsAllowed;
        bool barShown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        c.healthBarsAllowed ? manager.map->enableHealthBars() : manager.map->disableHealthBars();
        // A new block for each case, so its first frame comes after the map's setting has changed.
        Block& block = makeBlock(true, false, 5.0f);
        block.blockHealthBar = Handle<GameObject>(GameObject::create("bar", block.gameObject()));
        block.dynamicBar = Handle<GameObject>(GameObject::create("marker", block.gameObject()));
        // Hidden beforehand, so that its showing is the block's doing.
        block.dynamicBar->setActive(false);
        engine.runFrame(FRAME);
        // The map's switch rules the health bar alone: with it off, the bar hides while the
        // dynamic marker still appears.
        EXPECT_EQ(block.blockHealthBar->activeSelf(), c.barShown);
        EXPECT_TRUE(block.dynamicBar->activeSelf());
    }
}

} // namespace
} // namespace kx
