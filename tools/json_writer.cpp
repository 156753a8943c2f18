/*
 * Builds JSON text into one string through explicit begin and end calls, escaping every string
 * with json_escape. Each begin pushes a flag onto first_ and each end pops it, so calls must nest
 * and balance. separate reads the top flag to put a comma before every item but the first in the
 * open container, then writes the key if one is given.
 */
#include "tools/json_writer.h"

#include <cmath>
#include <cstdio>

std::string json_escape(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::separate(const char* key) {
    // At top level no container is open, so no comma is written.
    if (!first_.empty()) {
        if (!first_.back()) out_ += ",";
        first_.back() = false;
    }
    if (key) out_ += json_escape(key) + ":";
}

void JsonWriter::begin_object(const char* key) {
    separate(key);
    out_ += "{";
    first_.push_back(true);
}

void JsonWriter::end_object() {
    out_ += "}";
    first_.pop_back();
}

void JsonWriter::begin_array(const char* key) {
    separate(key);
    out_ += "[";
    first_.push_back(true);
}

void JsonWriter::end_array() {
    out_ += "]";
    first_.pop_back();
}

void JsonWriter::field(const char* key, const std::string& value) {
    separate(key);
    out_ += json_escape(value);
}

void JsonWriter::field(const char* key, const char* value) { field(key, std::string(value)); }

void JsonWriter::field(const char* key, int64_t value) {
    separate(key);
    out_ += std::to_string(value);
}

void JsonWriter::field(const char* key, double value) {
    separate(key);
    // NaN and infinities have no JSON form and are written as null; finite values keep one
    // decimal, so 5400 / 3600.0 prints 1.5 and 2 prints 2.0.
    if (!std::isfinite(value)) {
        out_ += "null";
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    out_ += text;
}

void JsonWriter::field(const char* key, bool value) {
    separate(key);
    out_ += value ? "true" : "false";
}

void JsonWriter::null_field(const char* key) {
    separate(key);
    out_ += "null";
}
