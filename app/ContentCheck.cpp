// tarvex-content: checks every scene, template and data asset under content/ and the set-up
// rules the runtime does not catch by itself; exits non-zero when anything is wrong.

#include <iostream>

#include "app/ContentRules.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "src/GameTypes.h"

int main(int argc, char** argv) {
    std::string dir;
#ifdef TARVEX_CONTENT_DIR
    dir = TARVEX_CONTENT_DIR;
#endif
    if (argc > 1) dir = argv[1];
    Tarvex::registerGameTypes();
    engine::ContentLibrary library(dir);
    engine::AudioSystem::setContentRoot(library.root());  // so every sound file is checked too
    engine::Sprite::setContentRoot(library.root());       // and every sprite's image
    auto settings = library.loadProjectSettings();
    if (!settings) return 1;
    library.setSettings(*settings);
    std::vector<std::string> problems = library.checkAll();
    for (const std::string& p : tarvex_app::checkGameRules(library)) problems.push_back(p);
    for (const auto& p : problems) std::cerr << "content: " << p << "\n";
    if (!problems.empty()) {
        std::cerr << problems.size() << " content problem(s)\n";
        return 1;
    }
    std::cout << "content: all scenes, templates and data assets are sound\n";
    return 0;
}
