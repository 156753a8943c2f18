/*
 * Starts the screen saver from the viewer, optionally asking it to replay one record orbit.
 * run_screen_saver first refuses an instant replay whose pixel file is missing. It then writes the
 * replay request into the saver's settings key, builds the command from screen_saver_command plus
 * the run or configure switch, and starts it without waiting. Failures to write or to start are
 * logged, but only a failed start changes the outcome.
 */
#include "hof/run_saver.h"

#include "hof/hof_settings.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "records/formats.h"
#include "records/log.h"

#include <cctype>

std::string ReplayId::text() const { return std::string(1, kind) + std::to_string(category); }

namespace {

constexpr size_t kScreenSaverPathCapacity = 260;

std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with_extension(const std::string& name, const char* ext) {
    const std::string e = ext;
    // The name must be longer than the extension, and case is ignored, so "X.SCR" counts but
    // ".scr" alone does not.
    return name.size() > e.size() && lower_case(name.substr(name.size() - e.size())) == e;
}

// "C:\x\Zarvi32.scr" or "/usr/bin/zarvi32": our program names carry no extension.
std::string without_program_extension(const std::string& path) {
    if (ends_with_extension(path, ".scr") || ends_with_extension(path, ".exe"))
        return path.substr(0, path.size() - 4);
    return path;
}

std::string base_name(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string quoted_if_needed(const std::string& path) {
    // Only paths with a space or tab are quoted, which keeps the switch appended later as a
    // separate argument.
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

void write_replay_request(const RunRequest& r) {
    const bool world = r.replay.kind == 'W';
    const std::string file = world ? r.world_record_path : r.personal_best_path;
    // The saver takes the request as a whole: file, number and scale first.
    bool written = reg_set_string(kZarviSettingsKey, "Replay File", file) &&
                   reg_set_string(kZarviSettingsKey, "Replay Num", r.replay.text()) &&
                   reg_set_dword(kZarviSettingsKey, "Replay Scale", r.scale);
    // The chain above skips the remaining writes after its first failure. Instant Replay is
    // written first on this line, so it is stored even then, and a personal-best replay always
    // gets 0.
    written = reg_set_dword(kZarviSettingsKey, "Instant Replay", world ? r.instant_replay : 0) && written;
    if (!written) zarvi_log("Could not write the replay request to the registry.\n");
}

}  // namespace

std::string screen_saver_command(bool replaying, const std::string& windows_directory) {
    // Only plain runs and configure runs look for the private copy. A replay always uses the
    // configured saver or the default name.
    if (!replaying && !windows_directory.empty()) {
        const std::string copy = path_join(windows_directory, "lzarvi");
        if (file_exists(copy)) return copy;
    }
    std::string configured;
    if (reg_get_string(kDesktopKey, "SCRNSAVE.EXE", &configured)) {
        // The configured path is cut to 259 characters before it is checked.
        if (configured.size() >= kScreenSaverPathCapacity) configured.resize(kScreenSaverPathCapacity - 1);
        const std::string program = without_program_extension(configured);
        // Example: "D:\Savers\Zarvi32.SCR" becomes "D:\Savers\Zarvi32", whose base name lowers to
        // "zarvi32", so that path is used. Any other saver falls through to the bare name.
        if (lower_case(base_name(program)) == "zarvi32") return program;
    }
    return "zarvi32";
}

RunOutcome run_screen_saver(const RunRequest& r) {
    const bool replaying = r.replay.kind == 'W' || r.replay.kind == 'P';
    if (replaying) {
        // This check comes before the request is written, so a refused instant replay leaves the
        // settings key untouched.
        if (r.replay.kind == 'W' && r.instant_replay != 0 &&
            !file_exists(pixel_file_name(r.world_record_path, r.replay.category)))
            return RunOutcome::NoInstantReplayData;
        write_replay_request(r);
    }
    const std::string command =
        quoted_if_needed(screen_saver_command(replaying, r.windows_directory)) + r.run_switch;
    std::string error;
    if (start_program(command, &error)) return RunOutcome::Started;
    zarvi_log("Could not start the screen saver (%s): %s\n", command.c_str(), error.c_str());
    return RunOutcome::StartFailed;
}
