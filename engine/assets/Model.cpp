// glTF binary models, read here on the engine's own JSON reader: a model is geometry and colour
// only, every byte it uses is inside the .glb, and the browser's program stays small (a general
// glTF library brought a second JSON instantiation and every part of glTF the game never uses).

#include "engine/assets/Model.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using Json = json::Value;

// These are the codes glTF writes in a file's `componentType` and, below, in a primitive's `mode`;
// they are matched against file data, so their values are fixed.
constexpr int Byte = 5120, UnsignedByte = 5121, Short = 5122, UnsignedShort = 5123, UnsignedInt = 5125, Float = 5126;
constexpr int Triangles = 4;

// The extensions a file may require: quantised attributes only change what the accessors hold.
constexpr const char* Understood[] = {"KHR_mesh_quantization"};

// Bytes in one component. Zero marks an unknown code, which AccessorReader turns into a refusal.
int ComponentSize(int type) {
    switch (type) {
    case Byte:
    case UnsignedByte: return 1;
    case Short:
    case UnsignedShort: return 2;
    case UnsignedInt:
    case Float: return 4;
    default: return 0;
    }
}

// Numbers in one element, with zero for an unknown name, refused in the same way.
int ElementCount(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT2") return 4;
    if (type == "MAT3") return 9;
    if (type == "MAT4") return 16;
    return 0;
}

// The document's parts, read without exceptions: a missing or mistyped field gives a fallback
// (or -1), and the callers say what was wrong.
const Json* Field(const Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// The fallback is for a missing field only. A field that is present but negative, above 2^53 or
// not an integer gives -1, so a caller whose fallback is 0 can still tell a bad offset from an
// absent one.
long long Integer(const Json& object, const char* name, long long fallback) {
    const Json* v = Field(object, name);
    if (!v) return fallback;
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        return u > (1ull << 53) ? -1 : static_cast<long long>(u);
    }
    if (v->is_number_integer()) {
        auto i = v->get<long long>();
        return i < 0 ? -1 : i;
    }
    return -1;
}

// A negative index gives null, so the -1 from Integer can be passed straight in: a missing
// reference and one past the end of the list look the same to the caller.
const Json* Item(const Json& doc, const char* list, long long index) {
    const Json* items = Field(doc, list);
    if (!items || !items->is_array() || index < 0 || index >= static_cast<long long>(items->size())) return nullptr;
    return &(*items)[static_cast<size_t>(index)];
}

// The numbers of an array field, when it holds exactly `count` numbers.
bool Numbers(const Json& object, const char* name, size_t count, float* out) {
    // A failure part way leaves the first numbers already written to `out`, so callers use it only
    // after true.
    const Json* v = Field(object, name);
    if (!v || !v->is_array() || v->size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!(*v)[i].is_number()) return false;
        out[i] = (*v)[i].get<float>();
    }
    return true;
}

// Reads one accessor's elements as numbers (normalised integers scaled as glTF says), checking
// that every byte lies inside its buffer view and the view inside the file's binary chunk.
class AccessorReader {
public:
    // Sets `ok` only once every check has passed; each early return leaves it false with the
    // reason in `why`. Nothing is copied: the reader points into `bin`, which must outlive it.
    AccessorReader(const Json& doc, std::string_view bin, long long index, std::string& why) {
        const Json* a = Item(doc, "accessors", index);
        if (!a || !a->is_object()) {
            why = "accessor " + std::to_string(index) + " does not exist";
            return;
        }
        const std::string name = "accessor " + std::to_string(index);
        const long long viewIndex = Integer(*a, "bufferView", -1);
        const Json* view = Item(doc, "bufferViews", viewIndex);
        if (Field(*a, "sparse") || !view || !view->is_object()) {
            why = name + " has no plain buffer view";
            return;
        }
        const long long buffer = Integer(*view, "buffer", -1);
        const Json* b = Item(doc, "buffers", buffer);
        if (!b || !b->is_object()) {
            why = "buffer view " + std::to_string(viewIndex) + " names no buffer";
            return;
        }
        // A .glb carries one binary chunk, and it stands for buffer 0 without a `uri`. Other
        // buffers would need data from elsewhere.
        if (buffer != 0 || Field(*b, "uri")) {
            why = "buffer " + std::to_string(buffer) + " is not the file's own binary chunk";
            return;
        }
        const Json* typeName = Field(*a, "type");
        components = typeName && typeName->is_string() ? ElementCount(typeName->get<std::string>()) : 0;
        type = static_cast<int>(Integer(*a, "componentType", 0));
        const int size = ComponentSize(type);
        if (components <= 0 || size <= 0) {
            why = name + " has an unknown element type";
            components = 0;
            return;
        }
        const long long viewOffset = Integer(*view, "byteOffset", 0), viewLength = Integer(*view, "byteLength", -1);
        const long long offset = Integer(*a, "byteOffset", 0), elements = Integer(*a, "count", -1);
        const long long viewStride = Integer(*view, "byteStride", 0);
        const long long element = static_cast<long long>(components) * size;
        if (viewOffset < 0 || viewLength < 0 || offset < 0 || elements < 0 || viewStride < 0) {
            why = name + " or its view has a negative or missing offset, length or count";
            return;
        }
        // A stride of zero or none means tightly packed: three floats give 3 * 4 = 12 bytes from
        // one element to the next. A larger stride steps over interleaved attributes.
        stride = static_cast<size_t>(viewStride ? viewStride : element);
        // Every size below is under 2^53, so the sums cannot overflow.
        const long long viewEnd = viewOffset + viewLength;
        const long long last = elements ? offset + (elements - 1) * static_cast<long long>(stride) + element : offset;
        if (viewEnd > static_cast<long long>(bin.size()) || last > viewLength ||
            (elements > 1 && static_cast<long long>(stride) < element)) {
            why = name + " reaches past the end of its buffer";
            return;
        }
        base = reinterpret_cast<const unsigned char*>(bin.data()) + viewOffset + offset;
        count = static_cast<size_t>(elements);
        const Json* normalisedField = Field(*a, "normalized");
        normalised = normalisedField && normalisedField->is_boolean() && normalisedField->get<bool>();
        ok = true;
    }

    // Does no range check: `ok` must be true, `element` below `count` and `component` below
    // `components`.
    float Get(size_t element, int component) const {
        const unsigned char* p = base + element * stride;
        // The argument only carries the type to read. memcpy is used because the address may not
        // be aligned for that type; the bytes are taken in the machine's order, which must be
        // little-endian as glTF's is.
        auto read = [&](auto zero) {
            decltype(zero) v;
            std::memcpy(&v, p + static_cast<size_t>(component) * sizeof v, sizeof v);
            return v;
        };
        switch (type) {
        case Float: return read(float{});
        // Normalised, the byte 255 reads as 1.0 and 51 as 0.2; otherwise they stay 255 and 51.
        case UnsignedByte: return normalised ? read(std::uint8_t{}) / 255.0f : read(std::uint8_t{});
        case UnsignedShort: return normalised ? read(std::uint16_t{}) / 65535.0f : read(std::uint16_t{});
        // Signed normalised values: -1 has two codes, both read as -1.
        case Byte: return normalised ? glm::max(read(std::int8_t{}) / 127.0f, -1.0f) : read(std::int8_t{});
        case Short: return normalised ? glm::max(read(std::int16_t{}) / 32767.0f, -1.0f) : read(std::int16_t{});
        case UnsignedInt: return static_cast<float>(read(std::uint32_t{}));
        default: return 0;
        }
    }
    // Indices are unsigned integers of 1, 2 or 4 bytes.
    bool IndexType() const { return components == 1 && (type == UnsignedByte || type == UnsignedShort || type == UnsignedInt); }
    // Reads the integer itself instead of going through Get, since a float holds whole numbers
    // exactly only up to 2^24. The caller must have checked IndexType: any type not named here is
    // read as four bytes.
    std::uint32_t Index(size_t element) const {
        const unsigned char* p = base + element * stride;
        switch (type) {
        case UnsignedByte: return *p;
        case UnsignedShort: {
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

    // Test this before the other members: after a failure `components` may already be set while
    // `base` is still null.
    bool ok = false;
    int components = 0;
    size_t count = 0;

private:
    const unsigned char* base = nullptr;
    // Bytes from the start of one element to the start of the next, not the gap between them.
    size_t stride = 0;
    int type = 0;
    bool normalised = false;
};

// A node's transform relative to its parent. A full matrix wins over the separate parts, and its
// 16 numbers are column by column in both glTF and glm. Parts that are missing or malformed count
// as identity.
Mat4 NodeMatrix(const Json& n) {
    float v[16];
    if (Numbers(n, "matrix", 16, v)) return glm::make_mat4(v);
    Mat4 m(1);
    // Each step multiplies on the right, so a point is scaled first, then rotated, then moved:
    // with scale 2 and translation 5 along x, x = 1 becomes 2 and then 7.
    if (Numbers(n, "translation", 3, v)) m = glm::translate(m, Vec3(v[0], v[1], v[2]));
    // glTF stores a quaternion as x, y, z, w while the constructor takes w first, so the identity
    // 0, 0, 0, 1 becomes Quat(1, 0, 0, 0).
    if (Numbers(n, "rotation", 4, v)) m *= glm::mat4_cast(Quat(v[3], v[0], v[1], v[2]));
    if (Numbers(n, "scale", 3, v)) m = glm::scale(m, Vec3(v[0], v[1], v[2]));
    return m;
}

// Walks the node tree and appends each mesh, already transformed, to `Out`. Methods return false
// with the reason in `Why`. Geometry appended before a failure stays in `Out`, so the caller must
// drop the model then. It holds references and a view, and must not outlive what they refer to.
struct Baker {
    const Json& Doc;
    std::string_view Bin;
    Model& Out;
    std::string Why;

    long long Attribute(const Json& attributes, const char* name) { return Integer(attributes, name, -1); }

    // Bakes one primitive with the node's full transform `at`. Vertices and indices are gathered
    // in local lists first and reach `Out` only when all indices have been checked. A true result
    // can also mean that the primitive was skipped.
    bool Primitive(const Json& p, const Mat4& at) {
        if (!p.is_object()) return Fail("a primitive is not an object");
        if (Integer(p, "mode", Triangles) != Triangles) return true; // lines and points are not drawn
        const Json* attributes = Field(p, "attributes");
        if (!attributes || !attributes->is_object()) return Fail("a primitive has no attributes");
        const long long position = Attribute(*attributes, "POSITION");
        if (position < 0) return true;
        AccessorReader pos(Doc, Bin, position, Why);
        if (!pos.ok) return false;
        if (pos.components != 3) return Fail("positions are not three numbers");
        // Normals and colours are optional: a missing or unreadable one makes its reader fail, and
        // the primitive goes on without it.
        AccessorReader normal(Doc, Bin, Attribute(*attributes, "NORMAL"), Why);
        AccessorReader colour(Doc, Bin, Attribute(*attributes, "COLOR_0"), Why);
        // Drops the messages those two optional readers may have left, as they are not errors.
        Why.clear();
        // The counts must match because the loop below reads all attributes with the position's
        // index, and Get does not check it.
        const bool hasNormals = normal.ok && normal.components == 3 && normal.count == pos.count;
        const bool hasColours = colour.ok && (colour.components == 3 || colour.components == 4) && colour.count == pos.count;
        // White leaves vertex colours unchanged when there is no material or no base colour.
        Vec4 factor(1);
        if (const Json* material = Item(Doc, "materials", Integer(p, "material", -1))) {
            if (const Json* pbr = Field(*material, "pbrMetallicRoughness")) {
                float f[4];
                if (Numbers(*pbr, "baseColorFactor", 4, f)) factor = Vec4(f[0], f[1], f[2], f[3]);
            }
        }
        // The inverse transpose keeps normals perpendicular under uneven scaling. With x doubled,
        // a surface direction (1, 1, 0) becomes (2, 1, 0) and its normal (1, -1, 0) becomes (0.5,
        // -1, 0): their dot product is still 1 - 1 = 0. The 3x3 part leaves out translation, which
        // must not affect directions.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(at)));
        std::vector<ModelVertex> vertices;
        vertices.reserve(pos.count);
        for (size_t i = 0; i < pos.count; ++i) {
            ModelVertex v;
            Vec3 local(pos.Get(i, 0), pos.Get(i, 1), pos.Get(i, 2));
            v.Position = Vec3(at * Vec4(local, 1));
            // The upward normal is a placeholder: without file normals, FacetNormals replaces it.
            v.Normal = hasNormals ? glm::normalize(normalMatrix * Vec3(normal.Get(i, 0), normal.Get(i, 1), normal.Get(i, 2)))
                                  : Vec3(0, 1, 0);
            v.Colour = factor;
            if (hasColours) {
                // A three-number colour has no alpha, so 1 keeps the material's own.
                v.Colour *= Vec4(colour.Get(i, 0), colour.Get(i, 1), colour.Get(i, 2), colour.components == 4 ? colour.Get(i, 3) : 1);
            }
            // glTF's frame is right-handed, ours left-handed: both face +z, so x is mirrored.
            v.Position.x = -v.Position.x;
            v.Normal.x = -v.Normal.x;
            vertices.push_back(v);
        }
        std::vector<std::uint32_t> triangle;
        const long long indices = Integer(p, "indices", -1);
        if (indices >= 0) {
            AccessorReader index(Doc, Bin, indices, Why);
            if (!index.ok) return false;
            if (!index.IndexType()) return Fail("indices are not unsigned integers");
            triangle.reserve(index.count);
            for (size_t i = 0; i < index.count; ++i) {
                std::uint32_t k = index.Index(i);
                // Checked here once, since the code below uses these numbers to index `vertices`
                // without looking again.
                if (k >= pos.count) return Fail("an index points past the vertices");
                triangle.push_back(k);
            }
        } else {
            // Integer gives -1 both for an absent field and for a bad one. Only an absent one
            // means that the vertices are to be taken in order, three to a triangle.
            if (Field(p, "indices")) return Fail("a primitive's indices are not an accessor number");
            for (size_t i = 0; i < pos.count; ++i) triangle.push_back(static_cast<std::uint32_t>(i));
        }
        // The mirror turns the winding round; ours winds the other way.
        for (size_t i = 0; i + 2 < triangle.size(); i += 3) std::swap(triangle[i + 1], triangle[i + 2]);
        if (hasNormals) {
            // Indices count from the primitive's own first vertex, so they are shifted by what
            // `Out` holds already: after 8 earlier vertices, index 2 becomes 10. The size must be
            // taken before the insert.
            const auto first = static_cast<std::uint32_t>(Out.Vertices.size());
            Out.Vertices.insert(Out.Vertices.end(), vertices.begin(), vertices.end());
            // A remainder of one or two indices makes no triangle and is dropped: 7 indices give
            // two triangles.
            for (size_t i = 0; i + 2 < triangle.size(); i += 3) {
                for (int k = 0; k < 3; ++k) Out.Indices.push_back(first + triangle[i + static_cast<size_t>(k)]);
            }
        } else {
            FacetNormals(vertices, triangle);
        }
        return true;
    }

    // A primitive without normals is drawn flat: each triangle gets its facet's normal, and its
    // corners are shared only with triangles of the same facing and colour.
    void FacetNormals(const std::vector<ModelVertex>& vertices, const std::vector<std::uint32_t>& triangle) {
        // Maps position, normal and colour to a vertex's index in `Out`. Floats must compare equal
        // to be shared, and the map lasts for one primitive. A flat square of two triangles in one
        // colour has 6 corners but keeps 4 vertices; where two facets meet at an angle, each has
        // its own.
        std::map<std::array<float, 10>, std::uint32_t> shared;
        for (size_t i = 0; i + 2 < triangle.size(); i += 3) {
            const Vec3 a = vertices[triangle[i]].Position, b = vertices[triangle[i + 1]].Position,
                       c = vertices[triangle[i + 2]].Position;
            // Works on corners already mirrored and reordered, and the two changes cancel out. For
            // (0,0,0), (1,0,0), (0,1,0) the file's facing is +z; after both steps the corners are
            // (0,0,0), (0,1,0), (-1,0,0) and the cross product is still +z.
            Vec3 n = glm::cross(b - a, c - a);
            // A triangle with no area has a zero cross product, and normalising that would divide
            // by zero. It is kept, facing up.
            n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
            for (int k = 0; k < 3; ++k) {
                ModelVertex v = vertices[triangle[i + static_cast<size_t>(k)]];
                v.Normal = n;
                const std::array<float, 10> key{v.Position.x, v.Position.y, v.Position.z, n.x,        n.y,
                                                n.z,          v.Colour.x,   v.Colour.y,   v.Colour.z, v.Colour.w};
                // The size is read before the push, so it is the index the new vertex is about to
                // get. When the key exists, nothing is added and the earlier index is used.
                auto [it, added] = shared.try_emplace(key, static_cast<std::uint32_t>(Out.Vertices.size()));
                if (added) Out.Vertices.push_back(v);
                Out.Indices.push_back(it->second);
            }
        }
    }

    // Visits a node, its mesh and then its children, depth first. Roots have depth 0, so 64 is the
    // deepest allowed; a node that is its own descendant runs into that limit instead of recursing
    // without end. A node listed under two parents is baked once for each.
    bool Node(long long index, const Mat4& parent, int depth) {
        const Json* n = Item(Doc, "nodes", index);
        if (!n || !n->is_object()) return Fail("a node index does not exist");
        if (depth > 64) return Fail("the node tree is deeper than 64 (a cycle?)");
        // The parent goes on the left, so the node's own transform applies first. `at` is then the
        // parent of its children.
        Mat4 at = parent * NodeMatrix(*n);
        if (Field(*n, "mesh")) {
            const long long mesh = Integer(*n, "mesh", -1);
            const Json* m = Item(Doc, "meshes", mesh);
            if (!m) return Fail("a node names a mesh that does not exist");
            const Json* primitives = Field(*m, "primitives");
            if (!primitives || !primitives->is_array()) return Fail("mesh " + std::to_string(mesh) + " has no primitives");
            for (const Json& p : *primitives) {
                if (!Primitive(p, at)) return false;
            }
        }
        if (const Json* children = Field(*n, "children")) {
            if (!children->is_array()) return Fail("a node's children are not a list");
            for (const Json& child : *children) {
                // A child that is not an integer becomes -1, which the call reports as a node that
                // does not exist.
                if (!Node(child.is_number_integer() ? child.get<long long>() : -1, at, depth + 1)) return false;
            }
        }
        return true;
    }

    // Returns false so that a caller can record the reason and leave in one statement.
    bool Fail(const std::string& why) {
        Why = why;
        return false;
    }
};

// Reads four bytes as a little-endian machine does, from any alignment. The caller makes sure that
// `at + 4` is within the view.
std::uint32_t Word(std::string_view bytes, size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

// The JSON and binary chunks of a glTF binary file, or why it is not one.
bool Chunks(std::string_view bytes, std::string_view& text, std::string_view& bin, std::string& why) {
    auto refuse = [&](std::string what) {
        why = std::move(what);
        return false;
    };
    // 20 bytes are the 12-byte file header and the first chunk's length and type, so the Word
    // calls up to byte 16 are in range once this has passed.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF") return refuse("no glTF binary header");
    if (Word(bytes, 4) != 2) return refuse("glTF binary version " + std::to_string(Word(bytes, 4)) + ", not 2");
    // The sizes must be equal, so a file with extra bytes at the end is refused as well as one cut
    // short.
    if (Word(bytes, 8) != bytes.size()) {
        return refuse("the header says " + std::to_string(Word(bytes, 8)) + " bytes, the file has " + std::to_string(bytes.size()));
    }
    const size_t textLength = Word(bytes, 12);
    if (Word(bytes, 16) != 0x4E4F534A || textLength > bytes.size() - 20) return refuse("the first chunk is not JSON in the file");
    text = bytes.substr(20, textLength);
    bin = {};
    // Chunks start on multiples of four: 13 bytes of JSON are rounded up to 16, which puts the
    // next chunk at byte 36.
    const size_t next = 20 + ((textLength + 3) & ~size_t{3});
    // With no room for another chunk header `bin` stays empty, and the result is still true;
    // accessors that need data from it fail later.
    if (next + 8 <= bytes.size()) {
        const size_t binLength = Word(bytes, next);
        if (Word(bytes, next + 4) != 0x004E4942 || binLength > bytes.size() - next - 8) {
            return refuse("the second chunk is not binary data in the file");
        }
        bin = bytes.substr(next + 8, binLength);
    }
    return true;
}

} // namespace

// Runs the stages in order: split the chunks, parse the JSON, check extensions and buffer 0, bake
// the scene, measure it. `text` and `bin` are views into `bytes`, which must stay valid during the
// call; the model holds its own copies.
std::shared_ptr<Model> LoadModelGlb(std::string_view bytes, std::string_view file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Model> {
        Log::Error(std::string(file) + ": not a usable glTF binary model: " + why);
        return nullptr;
    };
    std::string why;
    std::string_view text, bin;
    if (!Chunks(bytes, text, bin, why)) return fail(why);
    std::optional<Json> doc = json::Parse(text, why);
    if (!doc) return fail("its JSON chunk: " + why);
    if (!doc->is_object()) return fail("its JSON chunk is not an object");
    // A required extension not in `Understood` could change what the data means, so the model is
    // refused rather than misread.
    if (const Json* required = Field(*doc, "extensionsRequired")) {
        if (!required->is_array()) return fail("extensionsRequired is not a list");
        for (const Json& name : *required) {
            bool known = false;
            for (const char* u : Understood) known = known || (name.is_string() && name.get<std::string>() == u);
            if (!known) return fail("it needs the extension " + (name.is_string() ? name.get<std::string>() : name.dump()));
        }
    }
    // The chunk may be longer than the buffer, as padding makes it, but not shorter. A buffer with
    // a `uri` passes here and is refused only if an accessor uses it.
    if (const Json* buffer = Item(*doc, "buffers", 0)) {
        if (!Field(*buffer, "uri") && Integer(*buffer, "byteLength", -1) > static_cast<long long>(bin.size())) {
            return fail("buffer 0 is longer than the file's binary chunk");
        }
    }
    auto out = std::make_shared<Model>();
    // The baker writes through a reference to `*out`, so a failure below returns null and the
    // half-filled model is released.
    Baker baker{*doc, bin, *out, {}};
    // The default scene, else the first.
    const Json* scene = Item(*doc, "scenes", Integer(*doc, "scene", 0));
    // Reached when the file names a scene that does not exist. With no scenes at all there are no
    // roots, and the load ends with no triangles.
    if (!scene) scene = Item(*doc, "scenes", 0);
    const Json* roots = scene ? Field(*scene, "nodes") : nullptr;
    if (roots && roots->is_array()) {
        for (const Json& root : *roots) {
            if (!baker.Node(root.is_number_integer() ? root.get<long long>() : -1, Mat4(1), 0)) return fail(baker.Why);
        }
    }
    // Also ensures that there is at least one vertex for the bounds below.
    if (out->Indices.empty()) return fail("it has no triangles");
    // The box starts inside out so that the first vertex sets both corners: x values of -1 and 2
    // end as low -1 and high 2.
    out->BoundsLow = Vec3(1e30f);
    out->BoundsHigh = Vec3(-1e30f);
    for (const ModelVertex& v : out->Vertices) {
        out->BoundsLow = glm::min(out->BoundsLow, v.Position);
        out->BoundsHigh = glm::max(out->BoundsHigh, v.Position);
    }
    return out;
}

} // namespace engine
