/*
 * Builds, for each TestEnv, a temporary tree with a Windows directory, a data directory and a
 * registry path, and removes it on destruction. The registry path and Windows directory are
 * exported through ZARVI_REGISTRY and ZARVI_WINDIR. PlatformTest::SetUp creates that environment,
 * resets window, GDI, resource, menu and accelerator state, fixes the clock and seed, and installs
 * the headless backend. TearDown resets the same state before deleting the environment.
 */
#include "support/test_env.h"

#include "platform/accelerators.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "platform/window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TestEnv::TestEnv() {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable array; if it fails,
    // every test shares the fallback path.
    char tmpl[] = "/tmp/zarvi-test-XXXXXX";
    char* made = mkdtemp(tmpl);
    root_ = made ? made : "/tmp/zarvi-test-fallback";
    windir_ = root_ + "/windows";
    datadir_ = root_ + "/data";
    registry_ = root_ + "/config/registry";
    std::filesystem::create_directories(windir_);
    std::filesystem::create_directories(datadir_);
    std::filesystem::create_directories(root_ + "/config");
    // The overwrite flag replaces any paths left by an earlier TestEnv.
    setenv("ZARVI_REGISTRY", registry_.c_str(), 1);
    setenv("ZARVI_WINDIR", windir_.c_str(), 1);
}

TestEnv::~TestEnv() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ec);
}

void PlatformTest::SetUp() {
    env = new TestEnv();
    reset_window_system();
    reset_gdi();
    reset_resources();
    reset_menus();
    reset_accelerators();
    clear_sounds_played();
    clock_restart_virtual();
    clock_set_local(2026, 12, 14, 10, 0, 0);
    random_unfix_seed();
    random_seed(1);
    HeadlessOptions o;
    o.screen_width = 800;
    o.screen_height = 600;
    o.turbo = true;
    set_backend(make_headless_backend(o));
}

void PlatformTest::TearDown() {
    reset_window_system();
    reset_gdi();
    reset_resources();
    reset_menus();
    reset_accelerators();
    delete env;
    env = nullptr;
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    // A file that cannot be opened yields an empty string.
    ss << in.rdbuf();
    return ss.str();
}
