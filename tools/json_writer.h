// A small JSON writer for zarvictl's --json output: objects and arrays
// nested by hand, strings escaped (bytes above 127 are taken as Latin-1,
// since names come from machines with any code page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class JsonWriter {
public:
    void begin_object(const char* key = nullptr);
    void end_object();
    void begin_array(const char* key = nullptr);
    void end_array();
    void field(const char* key, const std::string& value);
    void field(const char* key, const char* value);
    void field(const char* key, int64_t value);
    void field(const char* key, int value) { field(key, static_cast<int64_t>(value)); }
    void field(const char* key, uint32_t value) { field(key, static_cast<int64_t>(value)); }
    void field(const char* key, double value);
    void field(const char* key, bool value);
    void null_field(const char* key);
    const std::string& text() const { return out_; }

private:
    void separate(const char* key);
    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
};

std::string json_escape(const std::string& text);
