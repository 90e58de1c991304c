// The mixer on SDL's dummy driver (real-time playback to nowhere): sources, one-shots, clips
// named from content, and the fallback when no sound device opens.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "WavFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Runtime.h"

namespace {

/// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may become invalid once the variable changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // A variable that was unset before is removed again rather than left as an empty string, since
    // programs can tell the two apart.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;                ///< variable
    // Empty optional means the variable did not exist, which differs from an existing but empty
    // value.
    std::optional<std::string> old_;  ///< its value before
};

/// Waits (up to two seconds) for the source to fall silent.
bool becomesSilent(const engine::AudioSource& source) {
    // Polls 200 times at 10 ms and leaves early once the source is silent. Playback runs in real
    // time, so waiting is the only way to reach the end of a clip.
    for (int i = 0; i < 200 && source.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !source.isPlaying();
}

TEST(AudioSystemOpening, AnUnusableDriverFallsBackToTheDummyOneWithAnInfoLine) {
    // The variable must be set before the AudioSystem below is constructed, because opening the
    // device is when the driver gets chosen. The log capture comes before it as well, to catch the
    // line written while opening.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-sound-driver");
    engine::log::Capture log;
    engine::AudioSystem audio;
    ASSERT_TRUE(audio.isOpen());
    EXPECT_EQ(audio.driver(), "dummy");
    EXPECT_EQ(engine::AudioSystem::current(), &audio);
    EXPECT_TRUE(log.contains("dummy audio driver", engine::log::Level::info));
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
}

// Member order matters: the driver variable is set before the mixer opens, and on teardown the
// runtime with its source goes before the clip, the mixer and finally the variable.
class AudioTest : public ::testing::Test {
protected:
    // The tone must be on disk and the content root set before loaded() runs, since loaded()
    // throws for a file it cannot find under that root. Playing on awake is switched off so that
    // each test starts sounds itself.
    AudioTest() {
        engine::registerAudioTypes();
        platformtest::writeTone(content.path() / "beep.wav", 0.1);
        engine::AudioSystem::setContentRoot(content.path());
        beep->file = "beep.wav";
        beep->loaded();
        source = &runtime.createObject("Speaker").addComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->setClip(beep);
    }
    // The root is static state of AudioSystem, not part of one instance, so without this reset it
    // would leak into later tests.
    ~AudioTest() override { engine::AudioSystem::setContentRoot({}); }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};         ///< never a real speaker in tests
    testsupport::ScratchFolder content{"audio"};            ///< the content root
    // Held by pointer so that a test can close the mixer while the source and clip live on.
    std::unique_ptr<engine::AudioSystem> audio = std::make_unique<engine::AudioSystem>();
    std::shared_ptr<engine::AudioClip> beep = std::make_shared<engine::AudioClip>();  ///< 0.1 s
    engine::Runtime runtime;                              ///< holds the speaker
    // Owned by the runtime through its object; this is only a borrowed pointer.
    engine::AudioSource* source = nullptr;                ///< on "Speaker"
};

TEST_F(AudioTest, PlayRunsTheClipToItsEndAndStopCutsItShort) {
    ASSERT_TRUE(audio->isOpen());
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(beep->length(), 0.1f, 0.01f);
    EXPECT_TRUE(becomesSilent(*source));

    source->play();
    source->play();  // restarts: still one sound
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndCountAsPlaying) {
    source->loop = true;
    source->play();
    source->playOneShot(*beep, 0.5f);
    // Two and a half clip lengths: the one-shot is over by now, so only the looping clip can keep
    // the source playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // longer than the clip
    EXPECT_TRUE(source->isPlaying()) << "a looping clip goes on";
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    // The loop flag is still set, so falling silent here also shows that it does not apply to
    // one-shots.
    source->playOneShot(*beep);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(becomesSilent(*source));
}

// Starts five sounds more than there are channels without pausing. They last only 0.1 s, so the
// loop must finish before early ones end and free their channels. Growth may come in larger
// portions, hence the check for at least first + 5.
TEST_F(AudioTest, ChannelsGrowWhenEverySoundIsBusy) {
    const int first = audio->channelCount();
    for (int i = 0; i < first + 5; ++i) source->playOneShot(*beep);
    EXPECT_GE(audio->channelCount(), first + 5);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, MutedSoundStillPlaysSilently) {
    audio->setMuted(true);
    source->play();
    EXPECT_TRUE(audio->isMuted());
    // Muting must not change what isPlaying() reports.
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    engine::AudioSource& awake = runtime.createObject("Alarm").addComponent<engine::AudioSource>();
    awake.setClip(beep);
    awake.loop = true;
    // The clip was assigned after the component was added, so switching it off and on gives it a
    // fresh enable with the clip in place. playOnAwake is left at its default, which has to be
    // true for this to play.
    awake.setEnabled(false);
    awake.setEnabled(true);
    EXPECT_TRUE(awake.isPlaying());
    // Looping rules out a natural end, so the silence checked next comes from deactivating the
    // object.
    awake.object().setActive(false);
    EXPECT_FALSE(awake.isPlaying());
}

TEST_F(AudioTest, AChangedClipStopsTheOldOne) {
    source->play();
    // An empty clip that was never loaded is enough, because the swap itself has to stop the old
    // sound without another play().
    source->setClip(std::make_shared<engine::AudioClip>());
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayWithoutAClipOrWithAnUnreadableFileIsALoggedErrorAndSilence) {
    engine::log::Capture log;
    source->setClip(nullptr);
    source->play();
    EXPECT_TRUE(log.contains("Speaker (AudioSource) clip is not set", engine::log::Level::error));

    { std::ofstream(content.path() / "noise.wav") << "not a sound"; }
    auto broken = std::make_shared<engine::AudioClip>();
    broken->file = "noise.wav";
    // Must not throw although the content is no sound: the file exists inside the content folder,
    // and bad data is reported through the log instead.
    broken->loaded();
    source->setClip(broken);
    source->play();
    source->play();
    EXPECT_FALSE(source->isPlaying());
    // One error comes from the missing clip above and one from the broken file, even though that
    // was played twice.
    EXPECT_EQ(log.count(engine::log::Level::error), 2) << "the broken file is reported once";
}

TEST_F(AudioTest, WithoutAnOpenMixerNothingPlays) {
    // Closes the mixer while the source still exists; both calls below must then do nothing rather
    // than reach for it.
    audio.reset();
    source->play();
    source->playOneShot(*beep);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, ClipFilesMustLieInTheContentFolder) {
    // In order: no name, an absolute path, a direct step out of the folder, a path that enters a
    // subfolder but still ends one level above the root, and a name inside the folder with no file
    // behind it.
    for (const char* file : {"", "/tmp/beep.wav", "../beep.wav", "sounds/../../beep.wav", "missing.wav"}) {
        SCOPED_TRACE(file);
        engine::AudioClip clip;
        clip.setSource("sounds/bad.json");
        clip.file = file;
        EXPECT_THROW(clip.loaded(), engine::ContentError);
    }
}

TEST_F(AudioTest, ASceneNamesItsSourceAndClipAndTheSourcePlaysOnAwake) {
    std::filesystem::create_directories(content.path() / "scenes");
    std::filesystem::create_directories(content.path() / "sounds");
    platformtest::writeTone(content.path() / "sounds" / "hum.wav", 0.5);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // library reads it.
    std::ofstream(content.path() / "sounds" / "hum.json") << R"({"type": "AudioClip", "file": "sounds/hum.wav"})";
    std::ofstream(content.path() / "scenes" / "Room.json") << R"({"objects": [
        {"id": 1, "name": "Hum", "components": [
            {"type": "AudioSource", "clip": "sounds/hum.json", "volume": 0.5, "loop": true}]}]})";

    engine::ContentLibrary library(content.path());
    std::unique_ptr<engine::Scene> scene = library.buildScene("Room", -1);
    ASSERT_TRUE(scene);
    // Nothing here calls play(): adding the scene to the runtime must wake the source and start
    // the clip. The scene pointer is checked first because it is moved away here.
    runtime.addScene(std::move(scene));
    engine::SceneObject* hum = runtime.findObject("Hum");
    ASSERT_TRUE(hum);
    auto* s = hum->getComponent<engine::AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_TRUE(s->loop);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace

TEST_F(AudioTest, TheShippedSoundsDecodeAndAreShort) {
    ASSERT_TRUE(audio->isOpen());
    // Replaces the scratch root set by the fixture, so that the clips resolve against the real
    // content; the fixture's destructor clears it again.
    engine::AudioSystem::setContentRoot(TARVEX_CONTENT_DIR);
    struct Case {
        const char* folder;              ///< under content/sounds/
        std::vector<std::string> files;  ///< that must be among them
        float longest;                   ///< seconds
    };
    const Case cases[] = {
        {"player", {"footstep_1.wav", "footstep_2.wav", "footstep_3.wav", "footstep_4.wav", "jump.wav", "land.wav"}, 0.5f},
        // The door slides for about a second; the others are short hits and a cheer.
        {"enemies", {"enemy_shot.wav", "body_hit.wav", "death.wav", "door_open.wav", "cheer.wav"}, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // One capture per folder, so the error count at the end belongs to this folder alone.
        engine::log::Capture log;
        std::vector<std::string> found;
        // Walks the folder itself rather than the list, so .wav files that are not listed are
        // checked for playback and length too.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TARVEX_CONTENT_DIR) / "sounds" / c.folder)) {
            if (entry.path().extension() != ".wav") continue;
            found.push_back(entry.path().filename().string());
            auto clip = std::make_shared<engine::AudioClip>();
            // Built relative to the content root, because loaded() rejects absolute paths.
            clip->file = std::string("sounds/") + c.folder + "/" + found.back();
            clip->loaded();
            source->setClip(clip);
            source->play();
            EXPECT_TRUE(source->isPlaying()) << clip->file;
            EXPECT_GT(clip->length(), 0.05f) << clip->file;
            EXPECT_LT(clip->length(), c.longest) << clip->file;
            source->stop();
        }
        // The reverse check: the walk above cannot notice a file that is absent.
        for (const std::string& file : c.files) EXPECT_NE(std::find(found.begin(), found.end(), file), found.end()) << file << " is missing";
        EXPECT_EQ(log.count(engine::log::Level::error), 0);
    }
}
