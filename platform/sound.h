// Sound: WAVE resources played by name, asynchronously. Silence when no audio
// device can be opened; the headless backend records what was played.
#pragma once

#include <string>
#include <vector>

// Plays a registered sound resource; returns false when the name is unknown.
bool PlaySoundResource(const char* name);

// Names played so far in this run (every backend keeps them; tests read them).
const std::vector<std::string>& sounds_played();
void clear_sounds_played();
