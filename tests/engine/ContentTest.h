#pragma once
// The fixture of tests that load content: a fresh content folder with a project file, a library
// over it, and a runtime started on its settings once the test has written its files.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "Probe.h"
#include "engine/content/ContentLibrary.h"
#include "engine/scene/Runtime.h"

namespace enginetest {

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        hookLog().clear();
        registerTestTypes();
        folder.write("project.json", R"({
            "tags": ["Untagged", "Player", "Enemy"],
            "layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground"],
            "buildList": ["First", "Second", "Good", "Bad"],
            "fixedStep": 0.02
        })");
    }

    /// Reads the project settings and starts the runtime on them, loading scenes from the folder.
    engine::Runtime& start() {
        auto settings = lib.loadProjectSettings();
        EXPECT_TRUE(settings.has_value());
        if (settings) lib.setSettings(*settings);
        runtime.emplace(lib.settings());
        runtime->setSceneSource(&lib);
        return *runtime;
    }

    testsupport::ScratchFolder folder{"content"};                    ///< the content root of this test
    engine::ContentLibrary lib{folder.path()};  ///< loads from it
    std::optional<engine::Runtime> runtime;  ///< started by start()
};

}  // namespace enginetest
