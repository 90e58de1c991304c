/*
 * Turns JSON files and files of registered formats under one content root into data assets,
 * templates, scenes and project settings. Objects are built in two passes over one parsed
 * document: the first creates objects and components and records local ids, the second reads
 * component fields, so a reference may point forward in the file. Assets and templates are cached
 * by path and shared, while a scene is built anew on each call. Problems travel as ContentError;
 * loadAsset, loadTemplate, buildScene and loadProjectSettings log them and return an empty result,
 * and checkAll collects their messages.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentHooks.h"
#include "engine/content/JsonDocument.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/scene/Clone.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

namespace {

const FieldInfo* findField(const std::vector<FieldInfo>& fields, const std::string& name) {
    for (const auto& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

/// Reads every member of `record` but the reserved ones into the owner's fields.
void readFields(void* owner, const std::vector<FieldInfo>& fields, const std::string& typeName, const json& record,
                ReadContext& ctx, const std::string& pointer, std::initializer_list<const char*> reserved) {
    for (auto it = record.begin(); it != record.end(); ++it) {
        // Reserved keys are handled by the caller; without this skip they would fail below as
        // unknown fields.
        if (std::any_of(reserved.begin(), reserved.end(), [&](const char* r) { return it.key() == r; })) continue;
        JsonFieldReader reader(it.value(), ctx, pointer + "/" + pointerToken(it.key()));
        // The record drives the loop, not the type: a field the record leaves out keeps the value
        // its owner was created with, and a misspelt member fails the load instead of being
        // ignored.
        const FieldInfo* f = findField(fields, it.key());
        if (!f) reader.fail("unknown field \"" + it.key() + "\" for " + typeName);
        f->read(owner, reader);
    }
}

// Carries a component from the first pass to the second. Both pointers are borrowed, so the parsed
// document and the object tree that owns the component must outlive readAllFields.
struct PendingComponent {
    const json* record;                                ///< its JSON
    Component* component;                              ///< built, fields not yet read
    const ComponentRegistry::ComponentType* type;      ///< its registration
    std::string pointer;                               ///< where the record sits
};

// Builds the object trees of one file. Call build for each root, then readAllFields once, while
// the roots and the JSON are still alive; until then component fields hold their initial values.
class ObjectBuilder {
public:
    explicit ObjectBuilder(ReadContext& ctx) : ctx_(ctx) {}

    // Works depth first: settings, components, model nodes, then children, each child through a
    // recursive call. A record with "template" leaves for buildInstance at once, which accepts a
    // smaller set of members.
    std::unique_ptr<SceneObject> build(const json& j, const std::string& ptr) {
        JsonFieldReader here(j, ctx_, ptr);
        if (!j.is_object()) here.fail("expects an object, got " + here.kindName());
        if (j.contains("template")) return buildInstance(j, ptr);
        // The keys are checked before the object is created, so a misspelt member is reported at
        // its own pointer rather than silently dropped.
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* keys[] = {"id",    "name",       "tag",      "layer", "active", "position",
                                         "rotation", "scale", "components", "children", "model", "parts"};
            if (std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; })) {
                JsonFieldReader(it.value(), ctx_, ptr + "/" + pointerToken(it.key())).fail("unknown object member \"" + it.key() + "\"");
            }
        }
        auto obj = std::make_unique<SceneObject>(stringOr(j, "name", ptr, "Object"));
        // Set before the first attach, so components join an object that is already dormant while
        // their fields are still unread.
        obj->setDormant(true);
        applyObjectSettings(*obj, j, ptr);
        if (auto c = j.find("components"); c != j.end()) {
            JsonFieldReader list(*c, ctx_, ptr + "/components");
            if (!c->is_array()) list.fail("expects an array of components");
            for (std::size_t i = 0; i < c->size(); ++i) buildComponent(*obj, (*c)[i], ptr + "/components/" + std::to_string(i));
        }
        buildModel(*obj, j, ptr);
        if (auto ch = j.find("children"); ch != j.end()) {
            JsonFieldReader list(*ch, ctx_, ptr + "/children");
            if (!ch->is_array()) list.fail("expects an array of objects");
            // The pointer grows with the recursion: the second child of a scene's first object is
            // read at "/objects/0/children/1", which also ends up in its source place.
            for (std::size_t i = 0; i < ch->size(); ++i) obj->addChild(build((*ch)[i], ptr + "/children/" + std::to_string(i)));
        }
        return obj;
    }

    /// The second pass: every object exists, so references resolve.
    void readAllFields() {
        for (const PendingComponent& p : pending_) {
            // Object settings were applied during build, so only component fields are left. The
            // three reserved members were already used by buildComponent.
            readFields(p.component, p.type->fields, p.type->name, *p.record, ctx_, p.pointer, {"type", "id", "enabled"});
        }
    }

private:
    // The fallback covers an absent key only; a value that is present but not a string, null
    // included, fails.
    std::string stringOr(const json& j, const char* key, const std::string& ptr, const char* fallback) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_string()) JsonFieldReader(*it, ctx_, ptr + "/" + key).fail("expects a string");
        return it->get<std::string>();
    }

    // Objects and components share one id table per file. emplace leaves an existing entry alone
    // and returns false, so a component with id 7 fails when an object of the same file already
    // took 7.
    void registerId(const json& j, const std::string& ptr, Tracked& target) {
        auto it = j.find("id");
        if (it == j.end()) return;
        JsonFieldReader reader(*it, ctx_, ptr + "/id");
        if (!it->is_number_integer()) reader.fail("expects an integer local id");
        if (!ctx_.ids.emplace(it->get<std::int64_t>(), &target).second) {
            reader.fail("local id " + std::to_string(it->get<std::int64_t>()) + " is used twice in this file");
        }
    }

    // Serves plain objects, template instances and model parts alike. Apart from the source place,
    // which is always set to this record, only members present in the record are applied, so an
    // instance or a part keeps what its template or model gave it.
    void applyObjectSettings(SceneObject& obj, const json& j, const std::string& ptr) {
        registerId(j, ptr, obj);
        obj.setSource(SourcePlace(ctx_.file + "#" + ptr));
        if (auto it = j.find("tag"); it != j.end()) {
            JsonFieldReader r(*it, ctx_, ptr + "/tag");
            if (!it->is_string()) r.fail("expects a tag name");
            if (!ctx_.library.settings().hasTag(it->get<std::string>())) {
                r.fail("tag \"" + it->get<std::string>() + "\" is not one of the project's tags");
            }
            obj.setTag(it->get<std::string>());
        }
        if (auto it = j.find("layer"); it != j.end()) {
            JsonFieldReader r(*it, ctx_, ptr + "/layer");
            // Read wide so that a huge number cannot wrap into a valid layer.
            const std::int64_t layer = it->is_string() ? ctx_.library.settings().layerIndex(it->get<std::string>())
                                       : it->is_number_integer() ? it->get<std::int64_t>() : -1;
            // A name without a layer and a value of the wrong type both arrive here as -1. A
            // number such as 4294967296 is refused as well, where an early cast to int could have
            // turned it into layer 0.
            if (layer < 0 || layer > 31) r.fail("expects one of the project's layer names");
            obj.setLayer(static_cast<int>(layer));
        }
        if (auto it = j.find("active"); it != j.end()) {
            JsonFieldReader r(*it, ctx_, ptr + "/active");
            bool active = true;
            FieldCodec<bool>::read(active, r);
            obj.setActive(active);
        }
        Transform& t = obj.transform();
        if (auto it = j.find("position"); it != j.end()) {
            Vec3 p;
            FieldCodec<Vec3>::read(p, JsonFieldReader(*it, ctx_, ptr + "/position"));
            t.setLocalPosition(p);
        }
        if (auto it = j.find("rotation"); it != j.end()) {
            Quat q = Quat::identity();
            FieldCodec<Quat>::read(q, JsonFieldReader(*it, ctx_, ptr + "/rotation"));
            t.setLocalRotation(q);
        }
        if (auto it = j.find("scale"); it != j.end()) {
            Vec3 s;
            FieldCodec<Vec3>::read(s, JsonFieldReader(*it, ctx_, ptr + "/scale"));
            t.setLocalScale(s);
        }
    }

    // Creates the component and reads just "enabled" and "id". Its other members wait in pending_
    // until readAllFields, when the ids of the whole file are known.
    void buildComponent(SceneObject& obj, const json& c, const std::string& ptr) {
        JsonFieldReader here(c, ctx_, ptr);
        if (!c.is_object()) here.fail("expects a component object, got " + here.kindName());
        auto typeIt = c.find("type");
        if (typeIt == c.end() || !typeIt->is_string()) here.fail("a component needs a \"type\" string");
        const auto* type = ComponentRegistry::instance().component(typeIt->get<std::string>());
        if (!type) {
            JsonFieldReader(*typeIt, ctx_, ptr + "/type").fail("unknown component type \"" + typeIt->get<std::string>() + "\"");
        }
        std::unique_ptr<Component> comp = type->create();
        comp->setSource(SourcePlace(ctx_.file + "#" + ptr));
        if (auto e = c.find("enabled"); e != c.end()) {
            bool enabled = true;
            FieldCodec<bool>::read(enabled, JsonFieldReader(*e, ctx_, ptr + "/enabled"));
            comp->setEnabled(enabled);
        }
        registerId(c, ptr, *comp);
        // The raw pointer has to be taken before the move below empties comp. &c points into the
        // parsed document and is no copy, so the JSON must not be changed or freed before the
        // second pass.
        pending_.push_back({&c, comp.get(), type, ptr});
        obj.attach(std::move(comp));
    }

    /// "model": the model's nodes become the object's first children; "parts" adds ids,
    /// settings, components and children to them by node name.
    void buildModel(SceneObject& obj, const json& j, const std::string& ptr) {
        auto m = j.find("model");
        auto parts = j.find("parts");
        if (m == j.end()) {
            if (parts != j.end()) JsonFieldReader(*parts, ctx_, ptr + "/parts").fail("\"parts\" needs a \"model\" on the same object");
            return;
        }
        JsonFieldReader where(*m, ctx_, ptr + "/model");
        if (!m->is_string()) where.fail("expects a model path");
        const ModelObjectBuilder& builder = ContentHooks::modelBuilder();
        // Calling an empty std::function would throw std::bad_function_call, which says nothing
        // about the content; this check reports the record that asked for the model.
        if (!builder) where.fail("models cannot be built: the model types are not registered");
        std::shared_ptr<DataAsset> model = ctx_.library.assetOrThrow(m->get<std::string>(), where.where());
        const std::vector<SceneObject*> made = builder(*model, obj, where.where());
        // Called a second time because the model's nodes were not yet below obj when build first
        // called it.
        obj.setDormant(true);
        if (parts == j.end()) return;
        JsonFieldReader partsReader(*parts, ctx_, ptr + "/parts");
        if (!parts->is_object()) partsReader.fail("expects an object of node names");
        for (auto it = parts->begin(); it != parts->end(); ++it) {
            const std::string at = ptr + "/parts/" + pointerToken(it.key());
            JsonFieldReader here(it.value(), ctx_, at);
            SceneObject* target = nullptr;
            int matches = 0;
            // The search covers the builder's whole result, so a part can name a nested node. It
            // runs on after a hit to count the matches: with two nodes named "Wheel", a "Wheel"
            // part fails instead of landing on one of them.
            for (SceneObject* o : made) {
                if (o->name() != it.key()) continue;
                target = o;
                ++matches;
            }
            if (matches == 0) here.fail("the model \"" + m->get<std::string>() + "\" has no node named \"" + it.key() + "\"");
            if (matches > 1) {
                here.fail("the model \"" + m->get<std::string>() + "\" has " + std::to_string(matches) + " nodes named \"" +
                          it.key() + "\"");
            }
            buildPart(*target, it.value(), at);
        }
    }

    // Takes fewer members than build: "name", "active" and the transform members are refused, so
    // those stay as the model builder left them. Components and children go through the same
    // functions as for plain objects and so join the same id table and second pass.
    void buildPart(SceneObject& target, const json& j, const std::string& ptr) {
        JsonFieldReader here(j, ctx_, ptr);
        if (!j.is_object()) here.fail("expects an object, got " + here.kindName());
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* keys[] = {"id", "tag", "layer", "components", "children"};
            if (std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; })) {
                JsonFieldReader(it.value(), ctx_, ptr + "/" + pointerToken(it.key())).fail("unknown member \"" + it.key() + "\" of a model part");
            }
        }
        applyObjectSettings(target, j, ptr);
        if (auto c = j.find("components"); c != j.end()) {
            JsonFieldReader list(*c, ctx_, ptr + "/components");
            if (!c->is_array()) list.fail("expects an array of components");
            for (std::size_t i = 0; i < c->size(); ++i) buildComponent(target, (*c)[i], ptr + "/components/" + std::to_string(i));
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            JsonFieldReader list(*ch, ctx_, ptr + "/children");
            if (!ch->is_array()) list.fail("expects an array of objects");
            for (std::size_t i = 0; i < ch->size(); ++i) target.addChild(build((*ch)[i], ptr + "/children/" + std::to_string(i)));
        }
    }

    // Refuses "components" and "children", so an instance gets its structure from the template
    // alone. Without a "name" it keeps the name of the cloned root.
    std::unique_ptr<SceneObject> buildInstance(const json& j, const std::string& ptr) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* keys[] = {"template", "id", "name", "tag", "layer", "active", "position", "rotation", "scale"};
            if (std::none_of(std::begin(keys), std::end(keys), [&](const char* k) { return it.key() == k; })) {
                JsonFieldReader(it.value(), ctx_, ptr + "/" + pointerToken(it.key()))
                    .fail("unknown member \"" + it.key() + "\" of a template instance");
            }
        }
        // The const operator[] of nlohmann::json requires the key to exist; build has tested that
        // with contains before calling.
        JsonFieldReader where(j["template"], ctx_, ptr + "/template");
        if (!j["template"].is_string()) where.fail("expects a template path");
        // The last argument marks the request as nested, so a template that is still being built
        // is reported as a cycle instead of coming back without a root.
        std::shared_ptr<Template> t = ctx_.library.templateOrThrow(j["template"].get<std::string>(), where.where(), true);
        if (!t || !t->root()) where.fail("template \"" + j["template"].get<std::string>() + "\" could not be built");
        CloneMap map;
        // The settings below go to the clone and not to the shared template. Its component fields
        // were read when the template loaded, so nothing of it enters pending_, and only the
        // instance's own id joins this file's table.
        std::unique_ptr<SceneObject> obj = cloneHierarchy(*t->root(), map);
        if (j.contains("name")) obj->setName(stringOr(j, "name", ptr, "Object"));
        applyObjectSettings(*obj, j, ptr);
        return obj;
    }

    ReadContext& ctx_;                       ///< the file being read
    std::vector<PendingComponent> pending_;  ///< in file order
};

}  // namespace

// Creates the asset, fills its fields and only then calls loaded(), so that hook sees the values
// from the record. Unlike component fields, these are read at once, with the ids that ctx holds at
// that moment.
std::shared_ptr<DataAsset> readAssetRecord(const json& record, ReadContext& ctx, const std::string& pointer) {
    JsonFieldReader here(record, ctx, pointer);
    if (!record.is_object()) here.fail("expects a data asset record, got " + here.kindName());
    auto typeIt = record.find("type");
    if (typeIt == record.end() || !typeIt->is_string()) here.fail("a data asset needs a \"type\" string");
    const auto* type = ComponentRegistry::instance().asset(typeIt->get<std::string>());
    if (!type) {
        JsonFieldReader(*typeIt, ctx, pointer + "/type").fail("unknown data asset type \"" + typeIt->get<std::string>() + "\"");
    }
    std::shared_ptr<DataAsset> asset = type->create();
    readFields(asset.get(), type->fields, type->name, record, ctx, pointer, {"type"});
    // A record that is a whole file has an empty pointer and gets the bare path; one at "/clip" in
    // "scenes/a.json" gets "scenes/a.json#/clip".
    asset->setSource(ctx.file + (pointer.empty() ? "" : "#" + pointer));
    // A ContentError passes unchanged because it already names its place. Other standard
    // exceptions are wrapped so that the message gains the type name and the record's pointer.
    try {
        asset->loaded();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        here.fail(type->name + " could not be set up: " + e.what());
    }
    return asset;
}

ContentLibrary::ContentLibrary(std::filesystem::path root) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist. If it reports an error,
    // the root is kept as it was given.
    root_ = std::filesystem::weakly_canonical(root, ec);
    if (ec) root_ = std::move(root);
}

ContentLibrary::~ContentLibrary() = default;

// Returns the full path of an existing regular file or throws. `where` is the place that asked for
// the file, so a bad reference is reported at the referring record.
std::filesystem::path ContentLibrary::resolve(std::string_view path, const std::string& where) const {
    std::string problem;
    const std::filesystem::path full = contentpath::resolveInside(root_, path, problem);
    if (!problem.empty()) throw ContentError(where, problem);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        throw ContentError(where, "no file \"" + std::string(path) + "\" in the content folder");
    }
    return full;
}

// Starts from a default ProjectSettings and overwrites what the file contains; other members keep
// their defaults. One bad value discards everything, so the caller gets a complete result or none.
// The result is only returned: this const method leaves settings_ as it is.
std::optional<ProjectSettings> ContentLibrary::loadProjectSettings() const {
    const std::string name = "project.json";
    try {
        const json j = readJsonFile(resolve(name, name), name);
        if (!j.is_object()) throw ContentError(name, "expects an object");
        ProjectSettings s;
        auto fail = [&](const std::string& key, const std::string& what) { throw ContentError(name + "#/" + key, what); };
        if (auto it = j.find("tags"); it != j.end()) {
            if (!it->is_array()) fail("tags", "expects an array of names");
            // The file's list replaces the defaults instead of adding to them, which is why
            // "Untagged" must be listed again.
            s.tags.clear();
            for (const auto& t : *it) {
                if (!t.is_string()) fail("tags", "expects an array of names");
                s.tags.push_back(t.get<std::string>());
            }
            if (!s.hasTag("Untagged")) fail("tags", "must contain \"Untagged\"");
        }
        if (auto it = j.find("layers"); it != j.end()) {
            // The limit matches the masks below, which give each layer one bit of a 32-bit value.
            if (!it->is_array() || it->size() > 32) fail("layers", "expects an array of at most 32 names");
            // Slots beyond the file's list stay empty. A list of two names therefore fails the
            // check below, because slot 2 is then empty instead of "Ignore Raycast".
            s.layers.fill("");
            for (std::size_t i = 0; i < it->size(); ++i) {
                if (!(*it)[i].is_string()) fail("layers/" + std::to_string(i), "expects a name");
                s.layers[i] = (*it)[i].get<std::string>();
            }
            if (s.layers[ProjectSettings::kIgnoreRaycastLayer] != "Ignore Raycast") {
                fail("layers/2", "layer 2 must be \"Ignore Raycast\"");
            }
        }
        // Must come after "layers": the names are looked up in the table filled there, and would
        // otherwise be matched against the default layers.
        if (auto it = j.find("ignoreCollisions"); it != j.end()) {
            if (!it->is_array()) fail("ignoreCollisions", "expects an array of layer name pairs");
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& pair = (*it)[i];
                const std::string at = "ignoreCollisions/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    fail(at, "expects a pair of layer names");
                }
                const int a = s.layerIndex(pair[0].get<std::string>());
                const int b = s.layerIndex(pair[1].get<std::string>());
                if (a < 0 || b < 0) fail(at, "names a layer that does not exist");
                // Both rows are changed so that the two directions agree: for layers 3 and 5, bit
                // 5 is cleared in row 3 and bit 3 in row 5. A pair that names one layer twice
                // clears that layer's bit for itself.
                s.collisionMatrix[static_cast<std::size_t>(a)] &= ~(1u << b);
                s.collisionMatrix[static_cast<std::size_t>(b)] &= ~(1u << a);
            }
        }
        if (auto it = j.find("buildList"); it != j.end()) {
            if (!it->is_array()) fail("buildList", "expects an array of scene names");
            // Names are only collected here; checkAll tests whether each one has a scene file.
            for (const auto& n : *it) {
                if (!n.is_string()) fail("buildList", "expects an array of scene names");
                s.buildList.push_back(n.get<std::string>());
            }
        }
        if (auto it = j.find("fixedStep"); it != j.end()) {
            // Written as !(x > 0.0) because a comparison with NaN is false, so NaN would be
            // refused too.
            if (!it->is_number() || !(it->get<double>() > 0.0) || it->get<double>() > 1.0) {
                fail("fixedStep", "expects a positive number of seconds, at most 1");
            }
            s.fixedStep = it->get<float>();
        }
        if (auto it = j.find("gravity"); it != j.end()) {
            // The limit is tested on the double, before narrowing: 1e300 is finite as a double but
            // does not fit a float.
            if (!it->is_array() || it->size() != 3 || !std::all_of(it->begin(), it->end(), [](const json& v) {
                    return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= 1e6;
                })) {
                fail("gravity", "expects [x, y, z] of finite numbers (at most 1e6 each)");
            }
            s.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        }
        if (auto it = j.find("dragThreshold"); it != j.end()) {
            // Tested at 64 bits before the cast, so 4294967297 is refused rather than becoming 1
            // in a 32-bit int.
            if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 100000) {
                fail("dragThreshold", "expects a whole number of pixels (0 to 100000)");
            }
            s.dragThreshold = static_cast<int>(it->get<std::int64_t>());
        }
        if (auto it = j.find("queriesHitTriggers"); it != j.end()) {
            if (!it->is_boolean()) fail("queriesHitTriggers", "expects true or false");
            s.queriesHitTriggers = it->get<bool>();
        }
        return s;
    } catch (const ContentError& e) {
        log::error(std::string("project settings not loaded: ") + e.what());
        return std::nullopt;
    } catch (const std::exception& e) {
        log::error(name + ": project settings not loaded: " + e.what());
        return std::nullopt;
    }
}

// Tries the cache under the full path, then picks the reader by extension: a registered format
// uses its hooks, everything else is read as a JSON record. An asset is cached only once it has
// loaded, so a path that failed is tried again on the next request.
std::shared_ptr<DataAsset> ContentLibrary::assetOrThrow(const std::string& path, const std::string& where) {
    if (auto it = assets_.find(path); it != assets_.end()) return it->second;
    const std::size_t hash = path.find('#');
    // Without a '#', hash is npos and substr returns the whole path.
    const std::string filePath = path.substr(0, hash);
    if (const AssetFileType* type = ContentHooks::fileType(filePath)) {
        // A file of its own format ("models/X.glb"), or a named part of one ("models/X.glb#Run").
        std::shared_ptr<DataAsset> whole;
        // The whole file is cached under its own path even when just a part was asked for. After
        // "models/X.glb#Run", a request for "models/X.glb#Walk" finds the file here and does not
        // read it again.
        if (auto it = assets_.find(filePath); it != assets_.end()) {
            whole = it->second;
        } else {
            whole = type->load(resolve(filePath, where), filePath, root_);
            whole->setSource(filePath);
            assets_[filePath] = whole;
        }
        if (hash == std::string::npos) return whole;
        const std::string name = path.substr(hash + 1);
        // A format without a part function ends in the same error as an unknown part name.
        std::shared_ptr<DataAsset> part = type->part ? type->part(*whole, name) : nullptr;
        if (!part) throw ContentError(where, "\"" + filePath + "\" has no " + type->partKind + " \"" + name + "\"");
        assets_[path] = part;
        return part;
    }
    const std::filesystem::path file = resolve(path, where);
    const json j = readJsonFile(file, path);
    // The id table starts empty for each file, so equal local ids in two files do not clash.
    ReadContext ctx{*this, path, {}};
    std::shared_ptr<DataAsset> asset = readAssetRecord(j, ctx, "");
    assets_[path] = asset;
    return asset;
}

std::shared_ptr<DataAsset> ContentLibrary::loadAsset(std::string_view path) {
    try {
        return assetOrThrow(std::string(path), std::string(path));
    } catch (const ContentError& e) {
        log::error(std::string("asset not loaded: ") + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        // Such exceptions need not mention the file, so the path is added here.
        log::error("asset not loaded: " + std::string(path) + ": " + e.what());
        return nullptr;
    }
}

// Puts the template in the cache before building it, so a null root means "in progress". A request
// with `nested` false may receive that unfinished template; the root is later set on the same
// object, so the pointer stays good for a reference but not yet for cloning.
std::shared_ptr<Template> ContentLibrary::templateOrThrow(const std::string& path, const std::string& where, bool nested) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        // If a.json holds an instance of b.json and b.json one of a.json, building_ is a.json,
        // b.json when a.json is asked for again, and the message reads "a.json -> b.json ->
        // a.json".
        if (nested && !it->second->root()) {
            std::string chain;
            for (const auto& b : building_) chain += b + " -> ";
            throw ContentError(where, "template cycle: " + chain + path);
        }
        return it->second;
    }
    const std::filesystem::path file = resolve(path, where);
    auto t = std::make_shared<Template>(path);
    templates_[path] = t;
    building_.push_back(path);
    try {
        const json j = readJsonFile(file, path);
        ReadContext ctx{*this, path, {}};
        JsonFieldReader top(j, ctx, "");
        if (!j.is_object() || !j.contains("root")) top.fail("a template file needs a \"root\" object");
        ObjectBuilder builder(ctx);
        std::unique_ptr<SceneObject> root = builder.build(j["root"], "/root");
        builder.readAllFields();
        // Comes last, after both passes: with an earlier root, a nested request would pass the
        // cycle check and clone components whose fields are still unread.
        t->setRoot(std::move(root));
    } catch (...) {
        // Both entries must go. A rootless template left in the cache would make the next nested
        // request report a cycle that does not exist, and a stale name would appear in later
        // chains.
        building_.pop_back();
        templates_.erase(path);
        throw;
    }
    building_.pop_back();
    return t;
}

std::shared_ptr<Template> ContentLibrary::loadTemplate(std::string_view path) {
    try {
        return templateOrThrow(std::string(path), std::string(path), false);
    } catch (const ContentError& e) {
        log::error(std::string("template not loaded: ") + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        log::error("template not loaded: " + std::string(path) + ": " + e.what());
        return nullptr;
    }
}

// One builder and one id table serve all roots, so a component in the first root can refer to an
// object in the last. The document j stays alive to the end because the pending records point into
// it.
std::unique_ptr<Scene> ContentLibrary::buildSceneFile(const std::string& path, std::string name, int buildIndex) {
    const json j = readJsonFile(resolve(path, path), path);
    ReadContext ctx{*this, path, {}};
    JsonFieldReader top(j, ctx, "");
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) top.fail("a scene file needs an \"objects\" array");
    ObjectBuilder builder(ctx);
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (std::size_t i = 0; i < j["objects"].size(); ++i) roots.push_back(builder.build(j["objects"][i], "/objects/" + std::to_string(i)));
    builder.readAllFields();
    // The scene is created only after every field has been read. If something throws earlier, the
    // roots vector frees the objects and no partly filled scene exists.
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    for (auto& r : roots) scene->adopt(std::move(r));
    return scene;
}

std::unique_ptr<Scene> ContentLibrary::buildScene(std::string_view name, int buildIndex) {
    const std::string path = "scenes/" + std::string(name) + ".json";
    try {
        return buildSceneFile(path, std::string(name), buildIndex);
    } catch (const ContentError& e) {
        log::error("scene \"" + std::string(name) + "\" has bad content: " + e.what());
        return nullptr;
    } catch (const std::exception& e) {
        log::error("scene \"" + std::string(name) + "\" could not be built: " + e.what());
        return nullptr;
    }
}

// Reads the content folders and gathers the messages instead of stopping at the first. What loads
// stays in the caches. A broken asset is not cached, so its error can appear again for each file
// that refers to it.
std::vector<std::string> ContentLibrary::checkAll() {
    std::vector<std::string> problems;
    auto each = [&](const char* folder, auto&& check, auto&& wanted) {
        std::error_code ec;
        const auto dir = root_ / folder;
        // A folder that does not exist is skipped and is not a problem.
        if (!std::filesystem::is_directory(dir, ec)) return;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file() && wanted(it->path())) files.push_back(it->path());
        }
        // Directory iteration has no specified order; sorting keeps the list of problems in the
        // same order from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& f : files) {
            // The path relative to the root, with forward slashes on every platform, is the form
            // content records use, so it hits the same cache entries.
            const std::string rel = f.lexically_relative(root_).generic_string();
            try {
                check(rel, f);
            } catch (const ContentError& e) {
                problems.push_back(e.what());
            } catch (const std::exception& e) {
                problems.push_back(rel + ": " + e.what());
            }
        }
    };
    const auto isJson = [](const std::filesystem::path& f) { return f.extension() == ".json"; };
    const auto ownFormat = [](const std::filesystem::path& f) { return ContentHooks::fileType(f.generic_string()) != nullptr; };
    // Assets go before templates and scenes, so those find the ones that loaded already in the
    // cache.
    each("data", [&](const std::string& rel, const std::filesystem::path&) { assetOrThrow(rel, rel); }, isJson);
    each("models", [&](const std::string& rel, const std::filesystem::path&) { assetOrThrow(rel, rel); }, ownFormat);
    each("templates", [&](const std::string& rel, const std::filesystem::path&) { templateOrThrow(rel, rel, false); }, isJson);
    // The scene is destroyed as soon as it is built; -1 only fills the build index.
    each("scenes", [&](const std::string& rel, const std::filesystem::path& f) {
        (void)buildSceneFile(rel, f.stem().string(), -1);
    }, isJson);
    // This checks the list in settings_, which loadProjectSettings does not fill by itself.
    for (const auto& name : settings_.buildList) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(root_ / "scenes" / (name + ".json"), ec)) {
            problems.push_back("project.json#/buildList: scene \"" + name + "\" has no file scenes/" + name + ".json");
        }
    }
    return problems;
}

}  // namespace engine
