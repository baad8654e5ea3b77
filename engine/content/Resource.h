#pragma once
// Resources: content files loaded by path (without extension) under one content folder.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// The base of every loaded asset (prefab, controller, clip, sound, font, sprite, table ...).
class Resource {
public:
    virtual ~Resource() = default;
    // The resource path it was loaded by, e.g. "Prefabs/Levels/Level_01".
    const std::string& Path() const { return path; }
    // The last segment of the path: "Level_01".
    std::string Name() const;

private:
    friend class Resources;
    std::string path;
};

// What a loader gets: the resource path, the confined file that matched, and its bytes.
struct LoadRequest {
    std::string Path;
    std::filesystem::path File;
    // A loader that keeps the bytes (a font) may move them out: nothing reads them after it.
    mutable std::string Bytes;
};

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Resource>(const LoadRequest&)>;

    // The content folder; every load is confined to it.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // Cached by (path, type). None, with one log line, when nothing loads.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadTyped(typeid(T), path));
    }
    // As Load, but a missing or refused path is not logged: `why` says what went wrong, for a
    // caller that reports it in its own error line (a prefab field names its JSON pointer).
    template <class T>
    static std::shared_ptr<T> TryLoad(std::string_view path, std::string& why) {
        return std::static_pointer_cast<T>(LoadTyped(typeid(T), path, &why));
    }
    // Every resource of the type directly in a folder, in file name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
        std::vector<std::shared_ptr<T>> typed;
        for (auto& r : LoadAllTyped(typeid(T), folder)) typed.push_back(std::static_pointer_cast<T>(r));
        return typed;
    }
    // A loader for type T, tried for each file extension in turn ("" for none, ".json", ...).
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader loader) {
        RegisterTyped(typeid(T), std::move(extensions), std::move(loader));
    }

    // Caches `resource` as what Load<T>(path) answers, unless that is cached already: for a
    // loader whose result is also another type's (a font file is a TrueTypeFont and a Font),
    // so that the file is read and decoded once whichever type asks first.
    template <class T>
    static void Share(std::string_view path, const std::shared_ptr<T>& resource) {
        ShareTyped(typeid(T), path, resource);
    }

    // The confined file for a resource path and extension, or none (with one log line when
    // the path tries to leave the folder).
    static std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view extension);
    // Forgets the cache (tests, content reload).
    static void ClearCache();

private:
    static std::shared_ptr<Resource> LoadTyped(std::type_index type, std::string_view path, std::string* why = nullptr);
    static std::vector<std::shared_ptr<Resource>> LoadAllTyped(std::type_index type, std::string_view folder);
    static void ShareTyped(std::type_index type, std::string_view path, std::shared_ptr<Resource> resource);
    static void RegisterTyped(std::type_index type, std::vector<std::string> extensions, Loader loader);
};

} // namespace engine
