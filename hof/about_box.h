// The About box: the viewer's version, its makers and a link to the
// project's web page.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>

constexpr const char* kHofVersion = "3.17";
constexpr const char* kZarviWebAddress = "https://zarvi.example.org/";

enum : UINT { kAboutVersionId = 1206, kAboutLinkId = 1217 };

struct AboutRequest {
    // Opens the web address; false when no browser could be started.
    std::function<bool(const std::string&)> open_link;
};

// Runs the modal About box over owner.
void show_about_box(HWND owner, const AboutRequest& request);

// The link opener of a real run: the desktop's browser.
AboutRequest desktop_about_request();
