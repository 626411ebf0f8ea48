// Assets loaded ahead on worker threads are what loading them then gives:
// the same asset, the same reason, the loader run once; what no worker has
// started is loaded by the caller instead of waited for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/engine/scene/scene_test_support.h"

namespace Kelvane::Engine::SceneTest {
namespace {

// An asset that says which thread made it.
struct ThreadPicture : Asset {
    static constexpr const char* kAssetType = "threadpicture";
    const char* assetType() const override { return kAssetType; }
    std::string contents;
    std::thread::id madeOn;
};

std::shared_ptr<Asset> loadThreadPicture(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind("bad", 0) == 0) {
        error = "not a picture: " + text;
        return nullptr;
    }
    auto picture = std::make_shared<ThreadPicture>();
    picture->contents = text;
    picture->madeOn = std::this_thread::get_id();
    return picture;
}

class AssetsAheadTest : public SceneFixture {
protected:
    AssetsAheadTest() {
        assets.registerLoader(ThreadPicture::kAssetType, [this](const std::filesystem::path& file, std::string& e) {
            // Files named slow*.pic hold their worker until let go.
            if (file.filename().string().starts_with("slow")) {
                ++held;
                while (holdSlow) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++calls;
            return loadThreadPicture(file, e);
        });
    }
    ~AssetsAheadTest() override {
        holdSlow = false;
        assets.clear();  // waits for the workers, which use this fixture's members
    }

    void waitForCalls(int n) {
        for (int i = 0; i < 5000 && calls < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(calls, n);
    }

    std::atomic<int> calls{0};
    std::atomic<bool> holdSlow{false};
    std::atomic<int> held{0};  // slow loads begun
};

TEST_F(AssetsAheadTest, ALoadTakesWhatWasLoadedAheadAndGivesWhatLoadingThenWould) {
    write("pictures/good.pic", "good");
    write("pictures/bad.pic", "bad one");
    write("pictures/folder/inside.pic", "x");
    struct Case {
        const char* path;
        bool loadedAhead;  // the loader ran on a worker
    };
    const Case cases[] = {{"pictures/good.pic", true}, {"pictures/bad.pic", true}, {"pictures/none.pic", false},
                          {"pictures/folder", false},  {"../outside.pic", false},  {"pictures/good.pic#part", false}};
    int ahead = 0;
    for (const Case& c : cases) {
        assets.loadAhead(ThreadPicture::kAssetType, c.path);
        ahead += c.loadedAhead;
    }
    waitForCalls(ahead);
    AssetRegistry plain(content);  // the same loads, nothing loaded ahead
    plain.registerLoader(ThreadPicture::kAssetType, &loadThreadPicture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error, plainError;
        auto taken = assets.load<ThreadPicture>(c.path, error);
        auto loaded = plain.load<ThreadPicture>(c.path, plainError);
        EXPECT_EQ(error, plainError);
        ASSERT_EQ(taken != nullptr, loaded != nullptr);
        if (!taken) continue;
        EXPECT_EQ(taken->contents, loaded->contents);
        EXPECT_EQ(taken->path, c.path);
        EXPECT_EQ(taken->madeOn != std::this_thread::get_id(), c.loadedAhead);
        EXPECT_EQ(assets.load<ThreadPicture>(c.path, error), taken) << "then cached as any load";
    }
    EXPECT_EQ(calls, ahead) << "each file loaded ahead is read once";
}

TEST_F(AssetsAheadTest, WhatNoWorkerHasStartedIsLoadedByTheCallerAndClearForgetsTheRest) {
    for (const char* f : {"pictures/slow1.pic", "pictures/slow2.pic", "pictures/c.pic"}) write(f, f);
    holdSlow = true;
    // Both workers held; the same file asked for twice is queued once.
    for (const char* f : {"pictures/slow1.pic", "pictures/slow2.pic", "pictures/slow1.pic", "pictures/c.pic"})
        assets.loadAhead(ThreadPicture::kAssetType, f);
    std::string error;
    auto c = assets.load<ThreadPicture>("pictures/c.pic", error);
    ASSERT_NE(c, nullptr) << error;
    EXPECT_EQ(c->madeOn, std::this_thread::get_id());
    EXPECT_EQ(calls, 1);
    holdSlow = false;
    waitForCalls(3);
    // Loaded ahead, then forgotten: the next load reads the file again.
    assets.clear();
    auto slow = assets.load<ThreadPicture>("pictures/slow1.pic", error);
    ASSERT_NE(slow, nullptr) << error;
    EXPECT_EQ(slow->madeOn, std::this_thread::get_id());
    EXPECT_EQ(calls, 4);
}

TEST_F(AssetsAheadTest, ALoadOfWhatAWorkerIsLoadingWaitsForItsResultRatherThanLoadingAgain) {
    write("pictures/slow.pic", "slow");
    holdSlow = true;
    assets.loadAhead(ThreadPicture::kAssetType, "pictures/slow.pic");
    for (int i = 0; i < 5000 && held == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(held, 1);
    // Let go well after the load has begun to wait: first looking, then asleep.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        holdSlow = false;
    });
    std::string error;
    auto slow = assets.load<ThreadPicture>("pictures/slow.pic", error);
    release.join();
    ASSERT_NE(slow, nullptr) << error;
    EXPECT_NE(slow->madeOn, std::this_thread::get_id());
    EXPECT_EQ(slow->contents, "slow");
    EXPECT_EQ(calls, 1);
}

TEST_F(AssetsAheadTest, ARegistryGoneWhileItsWorkersLoadWaitsForThemAndDropsWhatWaits) {
    for (const char* f : {"pictures/a.pic", "pictures/b.pic", "pictures/c.pic", "pictures/d.pic"}) write(f, f);
    {
        AssetRegistry local(content);
        local.registerLoader(ThreadPicture::kAssetType, [this](const std::filesystem::path& file, std::string& e) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++calls;
            return loadThreadPicture(file, e);
        });
        for (const char* f : {"pictures/a.pic", "pictures/b.pic", "pictures/c.pic", "pictures/d.pic"})
            local.loadAhead(ThreadPicture::kAssetType, f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int finished = calls;
    EXPECT_LE(finished, 2) << "the two waiting were dropped";
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(calls, finished) << "nothing runs once the registry is gone";
}

}  // namespace
}  // namespace Kelvane::Engine::SceneTest
