// The per-user registry: keys of typed values in a readable text file
// ($ZARVI_REGISTRY, else ${XDG_CONFIG_HOME:-~/.config}/zarvi/registry).
//
// Every read opens the file afresh and every write replaces it atomically
// under a lock, so two programs see each other's writes. A malformed file is
// read as far as it is valid; unknown lines are kept, so the next write
// repairs the damage without losing what people wrote.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

enum RegType : DWORD { REG_NONE = 0, REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

struct RegValue {
    RegType type = REG_NONE;
    std::vector<uint8_t> data;  // REG_SZ: the text without a terminator
};

// The registry file in use (the environment is read at every call).
std::string registry_path();

// Returns true and fills out when key\name exists.
bool reg_query(const char* key, const char* name, RegValue* out);
// Writes one value (creating the key); returns false when the file cannot be
// written.
bool reg_set(const char* key, const char* name, const RegValue& value);
// Writes several values of one key in one replacement of the file, in
// their order: readers see all of them or none.
struct RegNamedValue {
    std::string name;
    RegValue value;
};
bool reg_set_values(const char* key, const std::vector<RegNamedValue>& values);
bool reg_delete_value(const char* key, const char* name);
// Names of a key's values, in file order.
std::vector<std::string> reg_value_names(const char* key);

// Typed helpers.
bool reg_get_dword(const char* key, const char* name, DWORD* out);
bool reg_get_string(const char* key, const char* name, std::string* out);
bool reg_get_binary(const char* key, const char* name, std::vector<uint8_t>* out);
bool reg_set_dword(const char* key, const char* name, DWORD value);
bool reg_set_string(const char* key, const char* name, const std::string& value);
bool reg_set_binary(const char* key, const char* name, const void* data, size_t size);
