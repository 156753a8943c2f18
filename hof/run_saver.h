// Starting the screen saver from the viewer: plainly, in its settings
// dialog, or with a request to replay one record orbit. The request travels
// through the saver's settings key, which the saver reads and deletes when
// it starts.
#pragma once

#include <string>

constexpr const char* kNoInstantReplayMessage =
    "There is no instant replay data for this orbit!\n\nDo a real-time replay, then try again.";
constexpr const char* kCouldNotRunMessage = "Couldn't run the Zarvi screensaver!";

constexpr const char* kRunSwitch = " /s";
constexpr const char* kConfigureSwitch = " /c";

// "W5": the world record of category 5; "P12": the personal best of 12.
struct ReplayId {
    char kind = 0;  // 'W' or 'P'; 0: no replay
    int category = 0;
    std::string text() const;
};

struct RunRequest {
    ReplayId replay;                 // kind 0: run or configure
    const char* run_switch = kRunSwitch;
    std::string world_record_path;   // the displayed world-record file, full path
    std::string personal_best_path;  // the displayed personal-best file
    unsigned scale = 1;              // the viewer's "Scale"
    unsigned instant_replay = 1;     // the viewer's replay-kind option
    std::string windows_directory;
};

enum class RunOutcome { Started, NoInstantReplayData, StartFailed };

// Checks, writes the request, then starts the saver without waiting.
RunOutcome run_screen_saver(const RunRequest& request);

// The command that starts the saver (without the switch): a private copy
// "lzarvi" in the Windows directory for plain runs, else the desktop's
// configured screen saver when it is ours, else "zarvi32" from the path.
std::string screen_saver_command(bool replaying, const std::string& windows_directory);
