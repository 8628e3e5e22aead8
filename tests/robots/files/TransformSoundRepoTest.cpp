/*
 * Checks the repository of transform sounds: what an index gives, which repository is the current
 * one, and that the game's shipped clip list fits the text table. Clips and categories are two
 * lists matched by position, and a lookup outside either list must give an empty answer instead of
 * reading past its end. Instance() follows creation, destruction and scene loads, so these tests
 * depend on the fixture's engine to run frames and load scenes. The last test fills a repository
 * with the shipped clips and looks up each one's category in TextRepo.
 */
#include "robots/files/TransformSoundRepo.h"
#include "content/sounds/TransformSoundClips.h"
#include "foundation/text/TextRepo.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kx::test {
namespace {

// The number of texts each category's row must hold, so a row with a missing translation fails the
// shipped list's test.
constexpr size_t LANGUAGES = 10;

class TransformSoundRepoTest : public ::testing::Test {
protected:
    TransformSoundRepo& makeRepo(const std::string& name) {
        return GameObject::create(name).addComponent<TransformSoundRepo>();
    }

    Engine engine;
};

TEST_F(TransformSoundRepoTest, IndexesOutsideTheListsGiveNoClipAndNoCategory) {
    TransformSoundRepo& repo = makeRepo("sounds");
    repo.audioClips = {AudioClip::create("a", 1.0f), AudioClip::create("b", 1.0f)};
    repo.audioClipCategory = {7, 8};
    struct Case {
        int index;
        const char* clip; // null: none
        int category;
    };
    // Two clips make 2 the first index past the end. The negative index and 1 << 30 catch a range
    // check that tests one side only.
    const Case cases[] = {
        {.index = 0, .clip = "a", .category = 7},
        {.index = 1, .clip = "b", .category = 8},
        {.index = 2, .clip = nullptr, .category = TransformSoundRepo::NO_CATEGORY},
        {.index = -1, .clip = nullptr, .category = TransformSoundRepo::NO_CATEGORY},
        {.index = 1 << 30, .clip = nullptr, .category = TransformSoundRepo::NO_CATEGORY},
    };
    for (const Case& c : cases) {
        const AudioClipRef clip = repo.getClip(c.index);
        if (c.clip) {
            ASSERT_TRUE(clip) << c.index;
            EXPECT_EQ(clip->name(), c.clip);
        } else {
            EXPECT_FALSE(clip) << c.index;
        }
        EXPECT_EQ(repo.getClipCategory(c.index), c.category) << c.index;
    }
}

TEST_F(TransformSoundRepoTest, CategoryListShorterThanTheClipsGivesNoCategory) {
    TransformSoundRepo& repo = makeRepo("sounds");
    repo.audioClips = {AudioClip::create("a", 1.0f), AudioClip::create("b", 1.0f)};
    repo.audioClipCategory = {7};
    // The clip at index 1 exists but its category does not, so each list has to be checked against
    // its own length.
    EXPECT_TRUE(repo.getClip(1));
    EXPECT_EQ(repo.getClipCategory(1), TransformSoundRepo::NO_CATEGORY);
}

TEST_F(TransformSoundRepoTest, TheRepositoryCreatedLastIsTheOneUsed) {
    TransformSoundRepo& first = makeRepo("first");
    EXPECT_EQ(TransformSoundRepo::Instance(), &first);
    TransformSoundRepo& second = makeRepo("second");
    EXPECT_EQ(TransformSoundRepo::Instance(), &second);

    Object::destroy(second.gameObject());
    // The destroyed object goes away in the course of a frame, so one runs before the check. The
    // first repository is still alive here, yet Instance() does not fall back to it.
    engine.runFrame(0.1f);
    EXPECT_EQ(TransformSoundRepo::Instance(), nullptr) << "a destroyed repository is never used";
}

TEST_F(TransformSoundRepoTest, SceneLoadLeavesNoRepository) {
    makeRepo("sounds");
    engine.loadSceneNow("Next", [] {});
    EXPECT_EQ(TransformSoundRepo::Instance(), nullptr);
}

// The game's clip list: robot files store the index, so a reorder would change every saved
// robot's sounds. The first names are pinned; new clips go at the end.
TEST_F(TransformSoundRepoTest, GameClipListKeepsItsOrderAndEveryCategoryHasAText) {
    TextRepo::resetForTests(); // the shipped table
    TransformSoundRepo& repo = makeRepo("sounds");
    // A leftover clip shows that filling replaces the list: if it appended, the size would be one
    // too many and index 0 would give "stale".
    repo.audioClips = {AudioClip::create("stale", 1.0f)};
    fillTransformSoundRepo(repo);

    ASSERT_EQ(repo.audioClips.size(), TRANSFORM_SOUND_CLIPS.size());
    ASSERT_EQ(repo.audioClipCategory.size(), TRANSFORM_SOUND_CLIPS.size());
    const std::vector<std::string> pinned = {"TransformServo1", "TransformServo2", "TransformServo3",
                                             "TransformHydraulic1", "TransformHydraulic2"};
    for (size_t i = 0; i < pinned.size(); ++i)
        EXPECT_EQ(repo.getClip(static_cast<int>(i))->name(), pinned[i]) << i;

    // insert() reports false in its second member for a name already in the set, which is how a
    // duplicate shows up.
    std::set<std::string> names;
    for (int i = 0; i < static_cast<int>(repo.audioClips.size()); ++i) {
        const AudioClipRef clip = repo.getClip(i);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(names.insert(clip->name()).second) << "clip named twice: " << clip->name();
        EXPECT_GT(clip->length(), 0.0f) << clip->name();
        const int category = repo.getClipCategory(i);
        EXPECT_FALSE(TextRepo::getTextInEnglish(category).empty())
            << clip->name() << ": no text " << category;
        const auto texts = TextRepo::textRepo().find(category);
        // Asserted, because the next line reads through the iterator and must not do so at end().
        ASSERT_NE(texts, TextRepo::textRepo().end()) << category;
        EXPECT_EQ(texts->second.size(), LANGUAGES) << "a text in every language: " << category;
    }
}

} // namespace
} // namespace kx::test
