// glTF binary models through Debian's tinygltf, built here without its image and file-system
// parts: a model is geometry and colour only, and every byte it uses is inside the .glb.

#include "engine/assets/Model.h"

#include <cstring>
#include <fstream> // tinygltf writes files with it, even with its file system left out
#include <string>

#include <nlohmann/json.hpp>
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
#define TINYGLTF_NO_FS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Reads one accessor's elements as floats, checking that every byte lies inside its buffer.
class AccessorReader {
public:
    AccessorReader(const tinygltf::Model& m, int index, std::string& why) {
        if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
            why = "accessor " + std::to_string(index) + " does not exist";
            return;
        }
        const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
        if (a.sparse.isSparse || a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
            why = "accessor " + std::to_string(index) + " has no plain buffer view";
            return;
        }
        const tinygltf::BufferView& view = m.bufferViews[static_cast<size_t>(a.bufferView)];
        if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) {
            why = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
            return;
        }
        const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(view.buffer)].data;
        components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (components <= 0 || size <= 0) {
            why = "accessor " + std::to_string(index) + " has an unknown element type";
            return;
        }
        stride = view.byteStride ? view.byteStride : static_cast<size_t>(components * size);
        count = a.count;
        size_t start = view.byteOffset + a.byteOffset;
        size_t last = count ? start + (count - 1) * stride + static_cast<size_t>(components * size) : start;
        if (view.byteOffset + view.byteLength > data.size() || last > view.byteOffset + view.byteLength) {
            why = "accessor " + std::to_string(index) + " reaches past the end of its buffer";
            count = 0;
            return;
        }
        base = data.data() + start;
        type = a.componentType;
        normalised = a.normalized;
        ok = true;
    }

    float Get(size_t element, int component) const {
        const unsigned char* p = base + element * stride;
        auto read = [&](auto zero) {
            decltype(zero) v;
            std::memcpy(&v, p + static_cast<size_t>(component) * sizeof v, sizeof v);
            return v;
        };
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return read(float{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalised ? read(std::uint8_t{}) / 255.0f : read(std::uint8_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return normalised ? read(std::uint16_t{}) / 65535.0f : read(std::uint16_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return static_cast<float>(read(std::uint32_t{}));
        default: return 0;
        }
    }
    std::uint32_t Index(size_t element) const {
        const unsigned char* p = base + element * stride;
        switch (type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }

    bool ok = false;
    int components = 0;
    size_t count = 0;

private:
    const unsigned char* base = nullptr;
    size_t stride = 0;
    int type = 0;
    bool normalised = false;
};

Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1);
    if (n.translation.size() == 3) m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (n.rotation.size() == 4) {
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    }
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

struct Baker {
    const tinygltf::Model& In;
    Model& Out;
    std::string Why;

    bool Primitive(const tinygltf::Primitive& p, const Mat4& at) {
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true; // lines and points are not drawn
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) return true;
        AccessorReader pos(In, position->second, Why);
        if (!pos.ok) return false;
        if (pos.components != 3) return Fail("positions are not three numbers");
        auto normalIt = p.attributes.find("NORMAL");
        auto colourIt = p.attributes.find("COLOR_0");
        AccessorReader normal(In, normalIt == p.attributes.end() ? -1 : normalIt->second, Why);
        AccessorReader colour(In, colourIt == p.attributes.end() ? -1 : colourIt->second, Why);
        Why.clear();
        bool hasNormals = normal.ok && normal.components == 3 && normal.count == pos.count;
        bool hasColours = colour.ok && colour.components >= 3 && colour.count == pos.count;
        Vec4 factor(1);
        if (p.material >= 0 && p.material < static_cast<int>(In.materials.size())) {
            const auto& f = In.materials[static_cast<size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4) factor = Vec4(f[0], f[1], f[2], f[3]);
        }
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(at)));
        size_t first = Out.Vertices.size();
        for (size_t i = 0; i < pos.count; ++i) {
            ModelVertex v;
            Vec3 local(pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
            v.Position = Vec3(at * Vec4(local, 1));
            v.Normal = hasNormals ? glm::normalize(normalMatrix * Vec3(normal.Get(i, 0), normal.Get(i, 1), normal.Get(i, 2)))
                                  : Vec3(0, 1, 0);
            v.Colour = factor;
            if (hasColours) {
                v.Colour *= Vec4(colour.Get(i, 0), colour.Get(i, 1), colour.Get(i, 2), colour.components == 4 ? colour.Get(i, 3) : 1);
            }
            // glTF's frame is right-handed, ours left-handed: both face +z, so x is mirrored.
            v.Position.x = -v.Position.x;
            v.Normal.x = -v.Normal.x;
            Out.Vertices.push_back(v);
        }
        std::vector<std::uint32_t> triangle;
        if (p.indices >= 0) {
            AccessorReader index(In, p.indices, Why);
            if (!index.ok) return false;
            for (size_t i = 0; i < index.count; ++i) {
                std::uint32_t k = index.Index(i);
                if (k >= pos.count) return Fail("an index points past the vertices");
                triangle.push_back(k);
            }
        } else {
            for (size_t i = 0; i < pos.count; ++i) triangle.push_back(static_cast<std::uint32_t>(i));
        }
        for (size_t i = 0; i + 2 < triangle.size(); i += 3) {
            // The mirror turns the winding round; ours winds the other way.
            Out.Indices.push_back(static_cast<std::uint32_t>(first) + triangle[i]);
            Out.Indices.push_back(static_cast<std::uint32_t>(first) + triangle[i + 2]);
            Out.Indices.push_back(static_cast<std::uint32_t>(first) + triangle[i + 1]);
        }
        if (!hasNormals) FlatNormals(first);
        return true;
    }

    // Facet normals for a primitive that carries none.
    void FlatNormals(size_t first) {
        for (size_t i = 0; i + 2 < Out.Indices.size(); i += 3) {
            ModelVertex& a = Out.Vertices[Out.Indices[i]];
            if (Out.Indices[i] < first) continue;
            Vec3 n = glm::cross(Out.Vertices[Out.Indices[i + 1]].Position - a.Position,
                                Out.Vertices[Out.Indices[i + 2]].Position - a.Position);
            if (glm::length(n) > 0) n = glm::normalize(n);
            for (int k = 0; k < 3; ++k) Out.Vertices[Out.Indices[i + static_cast<size_t>(k)]].Normal = n;
        }
    }

    bool Node(int index, const Mat4& parent, int depth) {
        if (index < 0 || index >= static_cast<int>(In.nodes.size())) return Fail("a node index does not exist");
        if (depth > 64) return Fail("the node tree is deeper than 64 (a cycle?)");
        const tinygltf::Node& n = In.nodes[static_cast<size_t>(index)];
        Mat4 at = parent * NodeMatrix(n);
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(In.meshes.size())) return Fail("a node names a mesh that does not exist");
            for (const auto& p : In.meshes[static_cast<size_t>(n.mesh)].primitives) {
                if (!Primitive(p, at)) return false;
            }
        }
        for (int child : n.children) {
            if (!Node(child, at, depth + 1)) return false;
        }
        return true;
    }

    bool Fail(const std::string& why) {
        Why = why;
        return false;
    }
};

bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

} // namespace

std::shared_ptr<Model> LoadModelGlb(std::string_view bytes, std::string_view file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Model> {
        Log::Error(std::string(file) + ": not a usable glTF binary model: " + why);
        return nullptr;
    };
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return fail("no glTF binary header");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(IgnoreImage, nullptr);
    tinygltf::Model in;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&in, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()))) {
        std::string line = err.empty() ? warn : err;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        for (char& c : line) if (c == '\n') c = ' ';
        return fail(line.empty() ? "it does not parse" : line);
    }
    auto out = std::make_shared<Model>();
    Baker baker{in, *out, {}};
    std::vector<int> roots;
    if (in.defaultScene >= 0 && in.defaultScene < static_cast<int>(in.scenes.size())) {
        roots = in.scenes[static_cast<size_t>(in.defaultScene)].nodes;
    } else if (!in.scenes.empty()) {
        roots = in.scenes[0].nodes;
    }
    for (int root : roots) {
        if (!baker.Node(root, Mat4(1), 0)) return fail(baker.Why);
    }
    if (out->Indices.empty()) return fail("it has no triangles");
    out->BoundsLow = Vec3(1e30f);
    out->BoundsHigh = Vec3(-1e30f);
    for (const ModelVertex& v : out->Vertices) {
        out->BoundsLow = glm::min(out->BoundsLow, v.Position);
        out->BoundsHigh = glm::max(out->BoundsHigh, v.Position);
    }
    return out;
}

} // namespace engine
