// `kelvane` links no window, GL or audio library: its headless commands map
// none, and `play` in a window and `shot` are handed over to
// `kelvane-window` beside it. The sound decoding library is loaded when the
// first sound is read, the physics module with Bullet when the first
// collider joins a physics world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/program.h"

namespace Kelvane::Test {
namespace {

namespace fs = std::filesystem;

// Libraries of the window, GL and audio backends and what they pull in.
const char* const kWindowLibraries[] = {"libSDL2",     "libGL",  "libEGL",     "libepoxy",  "libopenal",
                                        "libfreetype", "libX11", "libwayland", "libasound", "libpulse"};

// The shared objects the dynamic loader mapped while the command ran
// (LD_DEBUG=files lists each one as it is loaded, dlopen included).
std::string mappedLibraries(const std::vector<std::string>& args) {
    std::vector<std::string> command{"LD_DEBUG=files", kelvanePath()};
    command.insert(command.end(), args.begin(), args.end());
    ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");  // the GL driver's own allocations, in `shot`
    return runProgramAt("/usr/bin/env", command).err;
}

// The list is the program's own: the loader read what the program needs.
bool listsTheProgram(const std::string& mapped) {
    return mapped.find("needed by " + kelvanePath()) != std::string::npos;
}

TEST(KelvaneHeadless, TheHeadlessCommandsMapNoWindowGlOrAudioLibrary) {
    const std::vector<std::vector<std::string>> commands = {
        {"scenes"},
        {"check", "content/levels/demo.json"},
        {"run", "Demo", "--autoplay", "--seconds", "2"},
        {"play", "--headless", "--seconds", "1"},
    };
    for (const auto& command : commands) {
        const std::string mapped = mappedLibraries(command);
        ASSERT_TRUE(listsTheProgram(mapped)) << command[0] << ":\n" << mapped;
        for (const char* library : kWindowLibraries)
            EXPECT_EQ(mapped.find(std::string("file=") + library), std::string::npos)
                << command[0] << " maps " << library;
    }
}

TEST(KelvaneHeadless, TheSoundLibraryIsLoadedOnlyWhenASoundIsRead) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"help"}, {"scenes"}}) {
        const std::string mapped = mappedLibraries(command);
        ASSERT_TRUE(listsTheProgram(mapped)) << command[0] << ":\n" << mapped;
        EXPECT_EQ(mapped.find("file=libsndfile"), std::string::npos) << command[0] << ":\n" << mapped;
        EXPECT_EQ(mapped.find("file=libvorbis"), std::string::npos) << command[0] << ":\n" << mapped;
    }
    // Checking the demo level reads its music (Ogg Vorbis).
    const std::string checked = mappedLibraries({"check", "content/levels/demo.json"});
    EXPECT_NE(checked.find("file=libsndfile.so.1 [0];  dynamically loaded by"), std::string::npos) << checked;
}

TEST(KelvaneHeadless, WithoutAUsableSoundLibraryTheErrorNamesIt) {
    // The loader finds this empty file first, as it would a broken install.
    const fs::path folder = fs::path(scratchFile("broken_sound_library"));
    fs::create_directories(folder);
    std::ofstream(folder / "libsndfile.so.1").flush();
    ScopedEnv path("LD_LIBRARY_PATH", folder.string());

    ProgramResult checked = runKelvane({"check", "content/levels/demo.json"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.err.find("content/levels/demo.json:60: object \"Music\", field \"AudioSource.clip\": cannot "
                               "load asset \"sounds/music.ogg\": content/sounds/music.ogg: cannot be read as a sound: "
                               "the sound library libsndfile.so.1 cannot be loaded: " +
                               (folder / "libsndfile.so.1").string() + ": "),
              std::string::npos)
        << checked.err;

    // Commands that read no sound are not held up by it.
    ProgramResult listed = runKelvane({"scenes"});
    EXPECT_EQ(listed.status, 0) << listed.err;
}

TEST(KelvaneHeadless, ThePhysicsModuleAndBulletAreLoadedOnlyWhenAColliderJoins) {
    // Listing scenes and checking a level build no physics world with colliders.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"help"}, {"scenes"}, {"check", "content/levels/demo.json"}}) {
        const std::string mapped = mappedLibraries(command);
        ASSERT_TRUE(listsTheProgram(mapped)) << command[0] << ":\n" << mapped;
        EXPECT_EQ(mapped.find("kelvane-physics.so"), std::string::npos) << command[0] << ":\n" << mapped;
        EXPECT_EQ(mapped.find("file=libBullet"), std::string::npos) << command[0] << ":\n" << mapped;
        EXPECT_EQ(mapped.find("file=libLinearMath"), std::string::npos) << command[0] << ":\n" << mapped;
    }
    // The demo level's colliders bring them in.
    const std::string played = mappedLibraries({"run", "Demo", "--autoplay", "--seconds", "1"});
    EXPECT_NE(played.find("/kelvane-physics.so [0];  dynamically loaded by"), std::string::npos) << played;
    EXPECT_NE(played.find("file=libBulletCollision.so"), std::string::npos) << played;
}

TEST(KelvaneHeadless, WithoutAUsablePhysicsModuleTheErrorNamesIt) {
    struct Case {
        const char* folder;
        bool emptyModule;  // a broken install: a module file the loader cannot use
        const char* reason;
    };
    for (const Case& c : {Case{"no_physics_module", false, "cannot open shared object file: No such file or directory"},
                          Case{"broken_physics_module", true, "file too short"}}) {
        const fs::path alone = fs::path(scratchFile(c.folder));
        fs::create_directories(alone);
        const fs::path program = alone / "kelvane";
        fs::copy_file(kelvanePath(), program);
        fs::permissions(program, fs::perms::owner_all);
        const fs::path module = alone / "kelvane-physics.so";
        if (c.emptyModule) std::ofstream(module).flush();

        ProgramResult played = runProgramAt(program, {"run", "Demo", "--seconds", "1"});
        EXPECT_EQ(played.status, 1) << c.folder;
        EXPECT_NE(played.err.find("kelvane: the physics module " + module.string() +
                                  " cannot be loaded: " + module.string() + ": " + c.reason),
                  std::string::npos)
            << played.err;

        // Commands that simulate nothing are not held up by it, nor is a run
        // of a scene without colliders (the menu), though a run loads the
        // module ahead while it reads its scene.
        EXPECT_EQ(runProgramAt(program, {"scenes"}).status, 0) << c.folder;
        ProgramResult checked = runProgramAt(program, {"check", "content/levels/demo.json"});
        EXPECT_EQ(checked.status, 0) << c.folder << ": " << checked.err;
        ProgramResult menu = runProgramAt(program, {"run", "StartMenu", "--seconds", "1"});
        EXPECT_EQ(menu.status, 0) << c.folder << ": " << menu.err;
    }
}

TEST(KelvaneHeadless, AShotIsTakenByTheWindowedProgram) {
    // It fails at the scene, after the hand-over: the windowed program and
    // its window libraries were mapped by then.
    const std::string mapped = mappedLibraries({"shot", "NoSuchScene", "--out", scratchFile("none.png")});
    EXPECT_NE(mapped.find("kelvane-window"), std::string::npos) << mapped;
    EXPECT_NE(mapped.find("file=libSDL2"), std::string::npos) << mapped;
    EXPECT_NE(mapped.find("NoSuchScene"), std::string::npos) << mapped;
}

TEST(KelvaneHeadless, WithoutTheWindowedProgramBesideItTheErrorNamesIt) {
    const fs::path alone = fs::path(scratchFile("alone"));
    fs::create_directories(alone);
    const fs::path program = alone / "kelvane";
    fs::copy_file(kelvanePath(), program);
    fs::permissions(program, fs::perms::owner_all);
    const std::string missing =
        "the windowed program " + (alone / "kelvane-window").string() + " cannot be started: No such file or directory";
    ScopedEnv display("DISPLAY", ":kelvane-test-no-server");

    ProgramResult shot = runProgramAt(program, {"shot", "ShootingRange", "--out", scratchFile("alone.png")});
    EXPECT_EQ(shot.status, 1);
    EXPECT_NE(shot.err.find("kelvane: " + missing), std::string::npos) << shot.err;

    ProgramResult window = runProgramAt(program, {"play", "--window"});
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("kelvane: cannot open a window: " + missing), std::string::npos) << window.err;

    // Without --window the play goes on headless and says why.
    ProgramResult play = runProgramAt(program, {"play", "--seconds", "1"});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(
        play.out.rfind("kelvane: no window can be opened here (" + missing + "); playing \"StartMenu\" headless", 0),
        0u)
        << play.out;
}

}  // namespace
}  // namespace Kelvane::Test
