#include <algorithm>
#include <map>
#include <set>
#include <system_error>

#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/content/TextAsset.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/StableSort.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct LoaderEntry {
    std::vector<std::string> Extensions;
    Resources::Loader Load;
};

struct ResourceState {
    fs::path root;
    fs::path canonicalRoot;
    std::map<std::type_index, LoaderEntry> loaders;
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Resource>, std::less<>> cache;
    std::set<std::pair<std::string, std::type_index>> loading;
    // Each folder's canonical path, found once: resolving every link of a path on every
    // lookup cost more than reading the small files (most of all in the browser's file system).
    std::map<std::string, fs::path, std::less<>> canonicalFolders;
};

ResourceState& State() {
    static ResourceState state = [] {
        ResourceState s;
        // Built in, so that no host can forget them; RegisterLoader may replace them.
        s.loaders[typeid(TextAsset)] = {{".json", ".txt"}, &TextAsset::Load};
        s.loaders[typeid(Prefab)] = {{".prefab.json"}, &Prefab::Load};
        return s;
    }();
    return state;
}

enum class Lookup { Found, Missing, Refused };

// A resource path may only name something below the root: no absolute path, no "..".
bool PathStaysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool IsBelow(const fs::path& file, const fs::path& root) {
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

std::string Refusal(std::string_view path, std::string_view why) {
    return "resource path \"" + std::string(path) + "\" refused: " + std::string(why);
}

constexpr std::string_view LeavesFolder = "it must be relative and stay inside the content folder";

// The file for a path and extension, checked against the canonical root (symbolic links
// inside the folder may not point out of it). A refusal leaves its reason in `reason`.
Lookup Find(std::string_view path, std::string_view extension, fs::path& out, std::string& reason) {
    ResourceState& s = State();
    if (s.canonicalRoot.empty()) {
        reason = Refusal(path, "no content folder is set");
        return Lookup::Refused;
    }
    fs::path candidate = s.root / (std::string(path) + std::string(extension));
    std::error_code ec;
    const fs::file_status own = fs::symlink_status(candidate, ec);
    if (ec || !fs::exists(own)) return Lookup::Missing;
    fs::path canonical;
    if (fs::is_symlink(own)) {
        // A link may lead anywhere: all of it is resolved.
        canonical = fs::canonical(candidate, ec);
        if (ec) return Lookup::Missing;
    } else {
        // A plain file lies where its folder's canonical path says.
        const std::string folder = candidate.parent_path().string();
        auto known = s.canonicalFolders.find(folder);
        if (known == s.canonicalFolders.end()) {
            fs::path resolved = fs::canonical(candidate.parent_path(), ec);
            if (ec) return Lookup::Missing;
            known = s.canonicalFolders.emplace(folder, std::move(resolved)).first;
        }
        canonical = known->second / candidate.filename();
    }
    if (!IsBelow(canonical, s.canonicalRoot)) {
        reason = Refusal(path, "it leads outside the content folder");
        return Lookup::Refused;
    }
    out = candidate;
    return Lookup::Found;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + (item.empty() ? std::string("(none)") : item);
    return text;
}

} // namespace

void Resources::SetRoot(const fs::path& root) {
    ResourceState& s = State();
    s.root = root;
    std::error_code ec;
    s.canonicalRoot = fs::weakly_canonical(fs::absolute(root, ec), ec);
    s.cache.clear();
    s.canonicalFolders.clear();
}

const fs::path& Resources::Root() { return State().root; }

void Resources::ClearCache() {
    State().cache.clear();
    State().canonicalFolders.clear();
}

void Resources::RegisterTyped(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    State().loaders[type] = {std::move(extensions), std::move(loader)};
}

void Resources::ShareTyped(std::type_index type, std::string_view path, std::shared_ptr<Resource> resource) {
    if (!resource) return;
    auto [at, added] = State().cache.try_emplace(std::pair<std::string, std::type_index>(std::string(path), type), resource);
    if (added) at->second->path = std::string(path);
}

std::optional<fs::path> Resources::Resolve(std::string_view path, std::string_view extension) {
    if (!PathStaysInside(path)) {
        Log::Error(Refusal(path, LeavesFolder));
        return std::nullopt;
    }
    fs::path file;
    std::string reason;
    Lookup found = Find(path, extension, file, reason);
    if (found == Lookup::Refused) Log::Error(reason);
    if (found != Lookup::Found) return std::nullopt;
    return file;
}

std::shared_ptr<Resource> Resources::LoadTyped(std::type_index type, std::string_view path, std::string* why) {
    ResourceState& s = State();
    auto key = std::pair<std::string, std::type_index>(std::string(path), type);
    auto cached = s.cache.find(key);
    if (cached != s.cache.end()) return cached->second;

    auto fail = [why](std::string message) -> std::shared_ptr<Resource> {
        if (why) *why = std::move(message);
        else Log::Error(message);
        return nullptr;
    };
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) return fail("no loader for the type of resource \"" + std::string(path) + "\"");
    if (path.empty()) return fail("an empty resource path loads nothing");
    if (!PathStaysInside(path)) return fail(Refusal(path, LeavesFolder));
    // A prefab that names itself as one of its assets would load forever.
    if (s.loading.count(key)) return fail("resource \"" + std::string(path) + "\" refers to itself");
    s.loading.insert(key);
    struct Done {
        ResourceState& s;
        const std::pair<std::string, std::type_index>& key;
        ~Done() { s.loading.erase(key); }
    } done{s, key};

    // Copy: a loader may register loaders or load other resources.
    LoaderEntry entry = loader->second;
    for (const std::string& extension : entry.Extensions) {
        fs::path file;
        std::string reason;
        Lookup found = Find(path, extension, file, reason);
        if (found == Lookup::Refused) return fail(reason);
        if (found == Lookup::Missing) continue;
        LoadRequest request{std::string(path), file, {}};
        std::string whyNot;
        if (!ReadFileBytes(file, request.Bytes, &whyNot)) {
            return fail("resource \"" + std::string(path) + "\": cannot read " + file.string() + " (" + whyNot + ")");
        }
        // The loader logs its own content errors, naming its file.
        std::shared_ptr<Resource> resource = entry.Load(request);
        if (!resource) {
            if (why) *why = "resource \"" + std::string(path) + "\" did not load";
            return nullptr;
        }
        resource->path = std::string(path);
        s.cache[key] = resource;
        return resource;
    }
    return fail("resource not found: \"" + std::string(path) + "\" (tried " + Joined(entry.Extensions) + ")");
}

std::vector<std::shared_ptr<Resource>> Resources::LoadAllTyped(std::type_index type, std::string_view folder) {
    std::vector<std::shared_ptr<Resource>> found;
    ResourceState& s = State();
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Log::Error("no loader for the type of resources in \"" + std::string(folder) + "\"");
        return found;
    }
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty() && !PathStaysInside(prefix)) {
        Log::Error(Refusal(folder, LeavesFolder));
        return found;
    }
    fs::path directory;
    std::error_code ec;
    if (prefix.empty()) {
        directory = s.root;
    } else {
        std::string reason;
        Lookup where = Find(prefix, "", directory, reason);
        if (where == Lookup::Refused) {
            Log::Error(reason);
            return found;
        }
        if (where == Lookup::Missing || !fs::is_directory(directory, ec)) {
            Log::Warning("resource folder not found: \"" + prefix + "\"");
            return found;
        }
    }

    // A file belongs to the type whose extension is the longest one it ends with, so that
    // "Demo.prefab.json" is a prefab and not a text.
    std::vector<std::pair<std::string, std::type_index>> extensions;
    for (const auto& [t, e] : s.loaders) {
        for (const std::string& x : e.Extensions) extensions.emplace_back(x, t);
    }
    StableSort(extensions, [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });

    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(directory, ec)) {
        if (!item.is_regular_file(ec)) continue;
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        // The longest matching extension decides; types that share it (a font file is both a
        // TrueTypeFont and the UI's Font) all own the file.
        size_t longest = std::string::npos;
        for (const auto& [extension, owner] : extensions) {
            bool matches = extension.empty() ||
                           (name.size() > extension.size() &&
                            name.compare(name.size() - extension.size(), extension.size(), extension) == 0);
            if (!matches) continue;
            if (longest != std::string::npos && extension.size() < longest) break;
            longest = extension.size();
            if (owner == type) {
                std::string stem = name.substr(0, name.size() - extension.size());
                if (auto r = LoadTyped(type, prefix.empty() ? stem : prefix + "/" + stem)) found.push_back(r);
                break;
            }
        }
    }
    return found;
}

} // namespace engine
