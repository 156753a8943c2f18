// The suite's help file and the contexts the programs open in it. Every
// context listed here must exist as an anchor in docs/help (a test checks).
#pragma once

constexpr const char* kHelpFile = "zarvi.hlp";
constexpr unsigned kHelpSettingsContext = 10;  // the saver's settings dialog
constexpr unsigned kHelpViewerContext = 20;    // the Hall Of Fame

constexpr unsigned kHelpContexts[] = {kHelpSettingsContext, kHelpViewerContext};
