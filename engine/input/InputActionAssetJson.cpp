/*
 * Builds an asset from JSON in two stages: the library parses the text into a tree, then a reader
 * walks that tree from maps down to actions and bindings, checking each value as it takes it. A
 * broken rule throws a FormatError with its place, which FromJson turns into a log line and
 * nullptr; the half-built asset is held by a unique_ptr and dies as the exception passes. Within a
 * map, actions come before bindings, because a binding is checked against the action it names. Ids
 * are collected in one set for the whole asset.
 */
#include "engine/input/InputActionAsset.h"

#include "engine/core/Log.h"
#include "engine/input/internal/InputNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace qs {
namespace {

using Json = nlohmann::json;

// Carries where in the description a problem is and what it is.
struct FormatError {
    std::string where;
    std::string what;
};

// One reader serves one description: the ids it has seen are not cleared, so reading the same tree
// twice would report its first id as used twice.
class Reader {
public:
    explicit Reader(InputSystem& system) : m_system(system) {}

    std::unique_ptr<InputActionAsset> ReadAsset(const Json& root) {
        RequireObject(root, "the description", {"asset", "maps", "controlSchemes"});
        auto asset = std::make_unique<InputActionAsset>(RequireName(root, "asset", "asset"), m_system);
        // The const operator[] of the JSON library has no defined result for a missing key, so
        // contains has to be asked first, here and in the helpers below.
        if (root.contains("controlSchemes"))
            ReadControlSchemes(root["controlSchemes"], *asset);
        const Json& maps = RequireArray(root, "maps", "maps");
        // Holds the names in lower case, since maps are looked up without regard to case: after
        // "Player", a map named "PLAYER" is refused.
        std::set<std::string, std::less<>> mapNames;
        for (std::size_t i = 0; i < maps.size(); ++i) {
            std::string where = fmt::format("maps[{}]", i);
            ReadMap(maps[i], where, *asset, mapNames);
        }
        return asset;
    }

private:
    void ReadControlSchemes(const Json& schemes, InputActionAsset& asset) {
        if (!schemes.is_array())
            throw FormatError{"controlSchemes", "expected an array"};
        for (std::size_t i = 0; i < schemes.size(); ++i) {
            std::string where = fmt::format("controlSchemes[{}]", i);
            RequireObject(schemes[i], where, {"name"});
            asset.AddControlScheme(RequireName(schemes[i], "name", where + ".name"));
        }
    }

    // Adds the map to the asset first and fills it afterwards, so an error further down leaves a
    // partly filled map in an asset that is about to be discarded.
    void ReadMap(const Json& json, const std::string& where, InputActionAsset& asset,
                 std::set<std::string, std::less<>>& mapNames) {
        RequireObject(json, where, {"name", "id", "actions", "bindings"});
        std::string name = RequireName(json, "name", where + ".name");
        if (!mapNames.insert(Lower(name)).second)
            throw FormatError{where + ".name", fmt::format("action map \"{}\" appears twice", name)};
        // RequireId runs before the call it is an argument of, so a bad id throws before the map
        // is added.
        InputActionMap& map = asset.AddActionMap(name, RequireId(json, where + ".id"));

        const Json& actions = RequireArray(json, "actions", where + ".actions");
        // The place grows on the way down: the second action of the first map is
        // "maps[0].actions[1]", and a fault in its name is reported at "maps[0].actions[1].name".
        for (std::size_t i = 0; i < actions.size(); ++i)
            ReadAction(actions[i], fmt::format("{}.actions[{}]", where, i), map);
        // Needs the map's actions in place. The order of the two keys in the JSON text does not
        // matter, as both are fetched by name.
        const Json& bindings = RequireArray(json, "bindings", where + ".bindings");
        for (std::size_t i = 0; i < bindings.size(); ++i)
            ReadBinding(bindings[i], fmt::format("{}.bindings[{}]", where, i), map);
    }

    void ReadAction(const Json& json, const std::string& where, InputActionMap& map) {
        RequireObject(json, where, {"name", "id", "kind", "control", "initialStateCheck"});
        InputAction::Definition definition;
        definition.name = RequireName(json, "name", where + ".name");
        // This lookup ignores case and also tries ids, so after an action "Fire" with id
        // "#action-1", both "fire" and "#action-1" are refused as names.
        if (map.FindAction(definition.name))
            throw FormatError{where + ".name", fmt::format("action \"{}\" appears twice", definition.name)};
        definition.id = RequireId(json, where + ".id");

        std::string kind = RequireString(json, "kind", where + ".kind");
        if (kind == "Button")
            definition.type = InputActionType::Button;
        else if (kind == "Value")
            definition.type = InputActionType::Value;
        else
            throw FormatError{where + ".kind",
                              fmt::format("expected \"Button\" or \"Value\", got \"{}\"", kind)};

        std::string control = RequireString(json, "control", where + ".control");
        // Writes the type into the definition only when the text is one of the three, compared
        // with exact case.
        if (!ParseInputControlType(control, definition.expectedControlType))
            throw FormatError{
                where + ".control",
                fmt::format("expected \"Button\", \"Axis\" or \"Vector2\", got \"{}\"", control)};
        // A Value action may expect any of the three control types; a Button action is held to
        // one.
        if (definition.type == InputActionType::Button &&
            definition.expectedControlType != InputControlType::Button)
            throw FormatError{where + ".control", "a Button action expects a Button control"};

        // When the key is left out, the flag keeps the value a fresh Definition has.
        if (json.contains("initialStateCheck")) {
            if (!json["initialStateCheck"].is_boolean())
                throw FormatError{where + ".initialStateCheck", "expected true or false"};
            definition.initialStateCheck = json["initialStateCheck"].get<bool>();
        }
        map.AddAction(std::move(definition));
    }

    void ReadBinding(const Json& json, const std::string& where, InputActionMap& map) {
        RequireObject(json, where, {"id", "path", "action"});
        InputBinding binding;
        binding.id = RequireId(json, where + ".id");
        binding.path = RequireString(json, "path", where + ".path");
        binding.action = RequireString(json, "action", where + ".action");

        // A malformed path, an unknown device and an unknown control all give nullptr here, so
        // they share one message.
        InputControl* control = m_system.FindControl(binding.path);
        if (!control)
            throw FormatError{where + ".path", fmt::format("unknown control path \"{}\"", binding.path)};
        // Searches this map only: an action of that name in another map does not count.
        InputAction* action = map.FindAction(binding.action);
        if (!action)
            throw FormatError{where + ".action", fmt::format("no action \"{}\" in action map \"{}\"",
                                                             binding.action, map.name())};
        if (!Accepts(action->expectedControlType(), control->type()))
            throw FormatError{where + ".path",
                              fmt::format("\"{}\" is a {} control but action \"{}\" expects {}", binding.path,
                                          ToString(control->type()), action->name(),
                                          ToString(action->expectedControlType()))};
        map.AddBinding(std::move(binding));
    }

    // A button may drive an Axis action because it reads 0 or 1 in x, where an axis keeps its
    // value. The reverse is refused, and Vector2 goes only with Vector2.
    static bool Accepts(InputControlType expected, InputControlType control) {
        return expected == control ||
               (expected == InputControlType::Axis && control == InputControlType::Button);
    }

    // The keys are those allowed, not those required: a missing one passes here and is reported by
    // the helper that reads it. The comparison is exact, so "Name" is an unknown key where "name"
    // is expected.
    static void RequireObject(const Json& json, const std::string& where,
                              std::initializer_list<std::string_view> keys) {
        if (!json.is_object())
            throw FormatError{where, "expected an object"};
        for (const auto& item : json.items()) {
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
                throw FormatError{where, fmt::format("unknown key \"{}\"", item.key())};
        }
    }

    // The result refers into the parsed tree, so it is valid only while the root in FromJson
    // lives.
    static const Json& RequireArray(const Json& json, const char* key, const std::string& where) {
        if (!json.contains(key))
            throw FormatError{where, "missing"};
        if (!json[key].is_array())
            throw FormatError{where, "expected an array"};
        return json[key];
    }

    static std::string RequireString(const Json& json, const char* key, const std::string& where) {
        if (!json.contains(key))
            throw FormatError{where, "missing"};
        if (!json[key].is_string())
            throw FormatError{where, "expected a string"};
        return json[key].get<std::string>();
    }

    // Names are non-empty and have no '/', which separates a map from an action in lookups.
    static std::string RequireName(const Json& json, const char* key, const std::string& where) {
        std::string name = RequireString(json, key, where);
        if (name.empty() || name.find('/') != std::string::npos)
            throw FormatError{where,
                              fmt::format("\"{}\" is not a name: it must be non-empty, without '/'", name)};
        return name;
    }

    // Records the id as well as checking it, so call it once per element. Maps, actions and
    // bindings share the set, which compares exactly: a binding cannot reuse an action's id, but
    // "#a" and "#A" are different ids.
    std::string RequireId(const Json& json, const std::string& where) {
        std::string id = RequireString(json, "id", where);
        // The size test comes first so that id[0] exists, and it rules out a lone "#". The loop
        // then stops at the first bad character: "#a b" fails at the space.
        bool wellFormed = id.size() > 1 && id[0] == '#';
        for (std::size_t i = 1; wellFormed && i < id.size(); ++i) {
            char c = id[i];
            // The cast matters for bytes of non-ASCII text: where char is signed they are
            // negative, and std::isalnum is undefined for such values.
            wellFormed = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        }
        if (!wellFormed)
            throw FormatError{where,
                              fmt::format("\"{}\" is not an id: '#' then letters, digits, '-' or '_'", id)};
        if (!m_ids.insert(id).second)
            throw FormatError{where, fmt::format("id \"{}\" is used twice", id)};
        return id;
    }

    static std::string Lower(std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    InputSystem& m_system;
    std::set<std::string> m_ids;
};

} // namespace

// Only parse errors and format errors end in nullptr; other exceptions, such as a failed
// allocation, pass through to the caller.
std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json, InputSystem& system) {
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::parse_error& error) {
        // parse_error derives from Json::exception, so it must be caught first; it alone carries
        // the byte position.
        Log::Error("input: the action description is not valid JSON at byte {}: {}", error.byte,
                   error.what());
        return nullptr;
    } catch (const Json::exception& error) {
        // A number beyond a double's range (1e309) is not a syntax error but still no description.
        Log::Error("input: the action description has a number out of range: {}", error.what());
        return nullptr;
    }
    try {
        // The reader and the tree can go when this returns, since the asset receives copies of the
        // strings.
        return Reader(system).ReadAsset(root);
    } catch (const FormatError& error) {
        Log::Error("input: bad action description at {}: {}", error.where, error.what);
        return nullptr;
    }
}

} // namespace qs
