/*
 * Holds the global records settings and the checks that decide whether the configured name and
 * initials may go into shared files and file names.
 */
#include "records/records_config.h"

#include "records/formats.h"

RecordsConfig g_records_config;

void reset_records_config() { g_records_config = RecordsConfig{}; }

namespace {

// Bytes below space and DEL fail; bytes 0x80 and up pass.
bool printable_byte(unsigned char c) { return c >= 0x20 && c != 0x7F; }

}  // namespace

bool user_name_usable(const std::string& name) {
    std::string clipped = clip_name(name);
    // The name is refused when it is empty after clipping, or when clip_name's result differs in
    // length from a plain cut to kMaxNameLength.
    if (clipped.empty() || clipped.size() != name.substr(0, kMaxNameLength).size()) return false;
    for (unsigned char c : clipped) {
        if (!printable_byte(c)) return false;
    }
    return true;
}

bool initials_usable(const std::string& initials) {
    // Longer ones are cut to two wherever they are used.
    for (unsigned char c : initials.substr(0, 2)) {
        if (!printable_byte(c) || c == '/' || c == '\\') return false;
    }
    return true;
}

bool user_identity_usable() {
    return user_name_usable(g_records_config.user_name) && initials_usable(g_records_config.initials);
}
