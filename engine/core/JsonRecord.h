#pragma once
// Plain records to and from JSON text. A record lists its members once:
//
//     struct Player {
//         int level = 1;
//         std::string name;
//         template <class V> void Visit(V& v) { v("level", level); v("name", name); }
//     };
//
// Writing keeps that order, four spaces a level, one member per line. Reading accepts any
// whitespace, keeps the current value of a missing member and ignores unknown ones; a member
// of the wrong type logs one line naming the source and its JSON pointer and keeps its value.
// Members may be bool, integers, float, double, std::string, enums (written as their
// integer), records, and std::vector of any of these.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine::json {

namespace detail {

struct Writer;
struct Reader;

template <class T>
concept Record = requires(T& record, Writer& writer) { record.Visit(writer); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

inline std::string Escape(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

template <class T>
Value ToValue(const T& value);

struct Writer {
    Value& Out;
    template <class T>
    void operator()(const char* name, const T& value) { Out[name] = ToValue(value); }
};

template <class T>
Value ToValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // Through the shortest decimal form, so 0.1f is written "0.1" and not as its double.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        double wide = 0;
        std::from_chars(text, end, wide);
        return wide;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (IsVector<T>::value) {
        Value array = Value::array();
        // The cast reads std::vector<bool>'s proxies as plain bools.
        for (const auto& item : value) array.push_back(ToValue(static_cast<const typename T::value_type&>(item)));
        return array;
    } else {
        static_assert(Record<T>, "a JSON record member must be a number, bool, text, enum, record or vector");
        Value object = Value::object();
        Writer writer{object};
        // Visit is written once for reading and writing; the writer only reads the members.
        const_cast<T&>(value).Visit(writer);
        return object;
    }
}

struct Context {
    std::string_view Source;
    bool Clean = true;

    void Wrong(const std::string& pointer, const char* expected, const Value& found) {
        Clean = false;
        std::string shown = found.type_name();
        // Short scalars are shown too: "found number 2.5".
        if (found.is_primitive() && !found.is_null()) {
            const std::string text = found.dump(-1, ' ', false, Value::error_handler_t::replace);
            shown += " " + (text.size() <= 40 ? text : text.substr(0, 37) + "...");
        }
        Log::Error(std::string(Source) + ": " + (pointer.empty() ? "/" : pointer) + ": expected " + expected + ", found " + shown);
    }
};

template <class T>
void FromValue(const Value& in, T& value, const std::string& pointer, Context& context);

struct Reader {
    const Value& In;
    const std::string& Pointer;
    Context& Ctx;
    template <class T>
    void operator()(const char* name, T& value) {
        auto it = In.find(name);
        if (it == In.end()) return;
        FromValue(*it, value, Pointer + "/" + Escape(name), Ctx);
    }
};

template <class T>
bool ReadInteger(const Value& in, T& value) {
    using Limits = std::numeric_limits<T>;
    if (in.is_number_unsigned()) {
        const auto v = in.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(Limits::max())) return false;
        value = static_cast<T>(v);
        return true;
    }
    if (in.is_number_integer()) {
        const auto v = in.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(Limits::max())) return false;
        } else {
            if (v < static_cast<std::int64_t>(Limits::min()) || v > static_cast<std::int64_t>(Limits::max())) return false;
        }
        value = static_cast<T>(v);
        return true;
    }
    if (in.is_number_float()) {
        // 3.0 is still the integer 3; 3.5 is not an integer.
        const double v = in.get<double>();
        if (std::trunc(v) != v || v < static_cast<double>(Limits::min()) || v >= static_cast<double>(Limits::max()) + 1.0) return false;
        value = static_cast<T>(v);
        return true;
    }
    return false;
}

template <class T>
void FromValue(const Value& in, T& value, const std::string& pointer, Context& context) {
    if constexpr (std::is_same_v<T, bool>) {
        if (in.is_boolean()) value = in.get<bool>();
        else context.Wrong(pointer, "true or false", in);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (ReadInteger(in, raw)) value = static_cast<T>(raw);
        else context.Wrong(pointer, "an integer", in);
    } else if constexpr (std::is_integral_v<T>) {
        if (!ReadInteger(in, value)) context.Wrong(pointer, "an integer in range", in);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (in.is_number()) value = static_cast<T>(in.get<double>());
        else context.Wrong(pointer, "a number", in);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (in.is_string()) value = in.get<std::string>();
        else context.Wrong(pointer, "a text", in);
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) {
            context.Wrong(pointer, "an array", in);
            return;
        }
        T items;
        items.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            typename T::value_type item{};
            FromValue(in[i], item, pointer + "/" + std::to_string(i), context);
            items.push_back(std::move(item));
        }
        value = std::move(items);
    } else {
        static_assert(Record<T>, "a JSON record member must be a number, bool, text, enum, record or vector");
        if (!in.is_object()) {
            context.Wrong(pointer, "an object", in);
            return;
        }
        Reader reader{in, pointer, context};
        value.Visit(reader);
    }
}

} // namespace detail

// The record as a JSON value, members in declaration order.
template <class T>
Value ToValue(const T& record) {
    return detail::ToValue(record);
}

// Indented text: four spaces a level, one member per line.
template <class T>
std::string ToText(const T& record) {
    // Bytes that are not UTF-8 become U+FFFD rather than failing the write.
    return detail::ToValue(record).dump(4, ' ', false, Value::error_handler_t::replace);
}

// Reads what it can into `record`; false if anything was wrong (each problem logged once).
template <class T>
bool FromValue(const Value& value, T& record, std::string_view sourceName) {
    detail::Context context{sourceName};
    detail::FromValue(value, record, std::string(), context);
    return context.Clean;
}

// A text that does not parse logs one line with the position and leaves `record` unchanged.
template <class T>
bool FromText(std::string_view text, T& record, std::string_view sourceName) {
    const std::optional<Value> value = Read(text, sourceName);
    if (!value) return false;
    return FromValue(*value, record, sourceName);
}

} // namespace engine::json
