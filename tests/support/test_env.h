// Shared fixture: every test runs in a fresh temporary registry, Windows
// directory and data directory, on the headless backend with the virtual
// clock and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TestEnv {
public:
    // Makes the temporary directories and points the environment at them.
    TestEnv();
    ~TestEnv();
    const std::string& root() const { return root_; }
    const std::string& windir() const { return windir_; }
    const std::string& datadir() const { return datadir_; }
    const std::string& registry() const { return registry_; }

private:
    std::string root_, windir_, datadir_, registry_;
};

// A gtest fixture with a TestEnv and a reset platform (windows, GDI,
// resources, headless backend at 800 x 600, virtual clock at 2026-12-14 10:00,
// seed 1).
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TestEnv* env = nullptr;
};

// Writes a whole file; returns false on failure.
bool write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
