#pragma once
// What the content checker found: one line per mistake, "place: what is wrong", in the order
// found; a mistake met again (a template's, through each of its instances) is kept once.

#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace tarvex_app {

class ContentProblems {
public:
    void add(const std::string& place, const std::string& what) {
        std::string line = place + ": " + what;
        if (seen_.insert(line).second) lines_.push_back(std::move(line));
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;  ///< in the order found
    std::set<std::string> seen_;      ///< the same lines, to drop repeats
};

/// Every object of the tree, the root first, depth first, inactive ones too.
template <class F>
void forEachObject(const engine::SceneObject& root, F&& f) {
    f(root);
    for (const auto& child : root.children()) forEachObject(*child, f);
}

}  // namespace tarvex_app
