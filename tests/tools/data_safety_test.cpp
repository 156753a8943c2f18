// A data folder as an office uses it: several savers at once (some with the
// same user), a saver killed or starved of disk at every write of an orbit,
// and files damaged in every way, with the checker judging what is left.
#include "program_run.h"
#include "records/formats.h"
#include "records/le_bytes.h"
#include "support/test_env.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test gets its own TestEnv; each machine made from it gets its own registry file and Windows
// directory, while the data folder passed in may be shared.
class DataSafetyTest : public ::testing::Test {
protected:
    // One machine of the office: its own registry and Windows directory.
    std::vector<std::string> machine(const std::string& name, const std::string& initials,
                                     const std::string& data) {
        // Homes are numbered from machine1 on; AnOrbitCutShortAtAnyWriteLosesNothing relies on its
        // first machine being machine1.
        std::string home = env.root() + "/machine" + std::to_string(++machines_);
        fs::create_directories(home + "/windows");
        // The registry holds only the data directory, name and initials, so every other setting
        // takes its default.
        write_file(home + "/registry", "[Software\\Zarvi\\Settings]\n\"Data Directory\"=\"" + data +
                                           "\"\n\"Name\"=\"" + name + "\"\n\"Initials\"=\"" +
                                           initials + "\"\n");
        // Returned as NAME=value strings, the environment a started program receives, pointing it
        // at this machine.
        return {"ZARVI_REGISTRY=" + home + "/registry", "ZARVI_WINDIR=" + home + "/windows"};
    }
    std::vector<std::string> saver_args(int orbits, int seed) {
        return {"--headless", "--turbo", "--orbits", std::to_string(orbits), "--seed",
                std::to_string(seed)};
    }
    ProgramRun check(const std::string& data) {
        return run_program("tools/zarvictl", {"check", data, "--json"}, {}, env.root());
    }
    static int orbits_flown(const ProgramRun& run) {
        std::smatch m;
        // Returns -1 when no "flew N orbits" line was printed, which the callers'
        // greater-than-zero check then rejects.
        return std::regex_search(run.out, m, std::regex("flew (\\d+) orbits")) ? std::stoi(m[1]) : -1;
    }
    // "name" -> (quota counter, orbits counted) from check --json.
    static std::map<std::string, std::pair<int, int>> users_of(const std::string& json) {
        std::map<std::string, std::pair<int, int>> users;
        // The pattern follows the exact key order and spacing of check --json. A null
        // orbits_counted becomes -1, and a name listed twice keeps its last entry.
        std::regex user("\"name\":\"([^\"]*)\",\"initials\":\"[^\"]*\",\"quota_counter\":(\\d+),"
                        "\"extended\":(?:true|false),\"orbits_counted\":(\\d+|null)");
        for (std::sregex_iterator it(json.begin(), json.end(), user), end; it != end; ++it) {
            std::string counted = (*it)[3];
            users[(*it)[1]] = {std::stoi((*it)[2]), counted == "null" ? -1 : std::stoi(counted)};
        }
        return users;
    }
    TestEnv env;
    int machines_ = 0;
};

TEST_F(DataSafetyTest, SeveralSaversAtOnceLeaveAFolderThatPassesTheCheck) {
    const std::string data = env.datadir();
    const struct {
        const char* name;
        const char* initials;
    } users[] = {{"Pat", "PT"}, {"Pat", "PT"}, {"Sam", "SM"}, {"Sam", "SM"}, {"Kim", "KM"}, {"Lee", "LE"}};
    std::vector<StartedProgram> savers;
    std::vector<std::string> names;
    int seed = 11;
    for (const auto& u : users) {
        // Every saver is started before any is finished, so all six run at the same time, each
        // with its own seed.
        savers.push_back(start_program("saver/zarvi32", saver_args(6, seed++),
                                       machine(u.name, u.initials, data), env.root(),
                                       "saver" + std::to_string(savers.size())));
        names.push_back(u.name);
    }
    std::map<std::string, int> flown, runs;
    for (size_t i = 0; i < savers.size(); ++i) {
        ProgramRun run = finish_program(savers[i]);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_GT(orbits_flown(run), 0) << run.out;
        flown[names[i]] += orbits_flown(run);
        ++runs[names[i]];
    }
    ProgramRun checked = check(data);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    auto counted = users_of(checked.out);
    for (const auto& [name, orbits] : flown) {
        // Every launch counts, also the one a run that reached its orbits
        // had just made when it stopped.
        EXPECT_GE(counted[name].first, orbits) << name << ": quota counter";
        // At most one extra launch per run: if both of Pat's runs flew 6 orbits, Pat's counter
        // must lie between 12 and 14.
        EXPECT_LE(counted[name].first, orbits + runs[name]) << name << ": quota counter";
        EXPECT_EQ(counted[name].second, counted[name].first) << name << ": orbits in the statistics";
    }
}

// ---- A saver killed or starved of disk at every write of an orbit ----

// Value of every slot in use of a record file, by category.
std::map<int, uint32_t> records_in(const std::string& path) {
    // The file is read as kCategoryCount slots of kSlotSize bytes. A slot whose first byte is 0,
    // or that the file is too short to hold, is skipped, so a missing file gives an empty map.
    std::map<int, uint32_t> records;
    std::string bytes = read_file(path);
    for (int c = 0; c < kCategoryCount; ++c) {
        size_t at = kSlotSize * static_cast<size_t>(c);
        if (bytes.size() < at + kSlotSize || bytes[at] == 0) continue;
        records[c] = get_u32(reinterpret_cast<const uint8_t*>(bytes.data()) + at + kSlotValue);
    }
    return records;
}

// Every record file of a machine and its data folder, by name.
std::map<std::string, std::map<int, uint32_t>> all_records(const std::string& data,
                                                           const std::string& windows) {
    std::map<std::string, std::map<int, uint32_t>> files;
    // Only the top level of the data folder is scanned.
    std::regex record_file("(ZAWR\\d{4}|[A-Z]{0,2}PB\\d{4}|ZARVIWR)\\.DAT");
    for (const auto& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        if (std::regex_match(name, record_file)) files[name] = records_in(entry.path().string());
    }
    // The machine's own ZARVIPB.DAT lives in its Windows directory, not in the data folder.
    files["ZARVIPB.DAT"] = records_in(windows + "/ZARVIPB.DAT");
    return files;
}

TEST_F(DataSafetyTest, AnOrbitCutShortAtAnyWriteLosesNothing) {
    const std::string base = env.root() + "/base";
    fs::create_directories(base);
    std::vector<std::string> first = machine("Pat", "PT", base);
    const std::string base_windows = env.root() + "/machine1/windows";
    // One full orbit first, so the base has records that the cut-short runs must not damage.
    ASSERT_EQ(run_program("saver/zarvi32", saver_args(1, 5), first, env.root()).status, 0);
    const auto before = all_records(base, base_windows);
    const auto quota_before = users_of(check(base).out);
    ASSERT_EQ(quota_before.count("Pat"), 1u);
    // Twelve savers per batch, one for each write number, up to write 399.
    constexpr int kBatch = 12, kMostWrites = 400;
    for (const char* kind : {"kill", "full"}) {
        bool beyond_the_last_write = false;
        // Batches continue until a run in a batch is not struck, meaning its fault point lay past
        // the orbit's last write; that whole batch is still checked.
        for (int first_n = 1; !beyond_the_last_write && first_n < kMostWrites; first_n += kBatch) {
            struct Run {
                int n;
                std::string data, windows;
                StartedProgram saver;
            };
            std::vector<Run> runs;
            for (int n = first_n; n < first_n + kBatch; ++n) {
                std::string home = env.root() + "/" + kind + std::to_string(n);
                Run run{n, home + "/data", home + "/windows", {}};
                fs::create_directories(home);
                fs::copy(base, run.data, fs::copy_options::recursive);
                fs::copy(base_windows, run.windows, fs::copy_options::recursive);
                // Written here rather than through machine() so the Windows directory is this
                // run's copy of machine1's, holding its ZARVIPB.DAT.
                write_file(home + "/registry", "[Software\\Zarvi\\Settings]\n\"Data Directory\"=\"" +
                                                   run.data + "\"\n\"Name\"=\"Pat\"\n\"Initials\"=\"PT\"\n");
                // ZARVI_FAULT_WRITE carries the kind and write number, and the saver uses a
                // different seed from the base run.
                run.saver = start_program(
                    "saver/zarvi32", saver_args(1, 3),
                    {"ZARVI_REGISTRY=" + home + "/registry", "ZARVI_WINDIR=" + run.windows,
                     std::string("ZARVI_FAULT_WRITE=") + kind + ":" + std::to_string(n)},
                    home, "saver");
                runs.push_back(run);
            }
            for (Run& run : runs) {
                SCOPED_TRACE(std::string(kind) + " at write " + std::to_string(run.n));
                ProgramRun flown = finish_program(run.saver, 20);
                ASSERT_FALSE(flown.timed_out);
                // A run counts as struck if it died by SIGKILL or reported the injected fault on
                // stderr; a run that did neither ran past its fault point.
                bool struck = flown.signal == SIGKILL || flown.err.find("injected fault") != std::string::npos;
                if (!struck) beyond_the_last_write = true;
                ProgramRun checked = check(run.data);
                EXPECT_EQ(checked.status, 0) << checked.out;
                auto after = all_records(run.data, run.windows);
                // Every slot the base had must still exist and be no worse; for lower-is-better
                // categories, a larger value is worse.
                for (const auto& [file, records] : before) {
                    for (const auto& [category, value] : records) {
                        ASSERT_EQ(after[file].count(category), 1u) << file << " lost slot " << category;
                        uint32_t now = after[file][category];
                        bool worse = category_lower_is_better(category) ? now > value : now < value;
                        EXPECT_FALSE(worse) << file << " slot " << category << ": " << value << " became " << now;
                    }
                }
                // The quota counter may grow with the cut-short orbit but must never fall below
                // the base's.
                EXPECT_GE(users_of(checked.out)["Pat"].first, quota_before.at("Pat").first);
            }
        }
        // If every write up to 399 was struck, the orbit needed more writes than were tried.
        EXPECT_TRUE(beyond_the_last_write) << kind << ": the orbit never finished";
    }
}

// ---- Damaged files ----

enum class Mutation { Truncated, FlippedBytes, ZeroLength, Huge, Directory, Symlink, Fifo };

const char* mutation_name(Mutation m) {
    switch (m) {
        case Mutation::Truncated: return "truncated";
        case Mutation::FlippedBytes: return "flipped bytes";
        case Mutation::ZeroLength: return "zero length";
        case Mutation::Huge: return "huge";
        case Mutation::Directory: return "directory";
        case Mutation::Symlink: return "symlink";
        case Mutation::Fifo: return "FIFO";
    }
    return "?";
}

// Returns true only if the damage was made; callers assert on it, so a mutation that was not made
// cannot pass as one that was handled.
bool mutate(const std::string& path, Mutation m, const std::string& scratch) {
    std::string bytes = read_file(path);
    switch (m) {
        // Two bytes short: every format of ours notices that.
        case Mutation::Truncated: return bytes.size() >= 2 && truncate(path.c_str(), static_cast<off_t>(bytes.size() - 2)) == 0;
        case Mutation::FlippedBytes:
            // XOR with 0x5A changes the first byte, the byte a third of the way in and the last
            // byte, while keeping the length.
            for (size_t at : {size_t(0), bytes.size() / 3, bytes.size() - 1}) bytes[at] ^= 0x5A;
            return write_file(path, bytes);
        case Mutation::ZeroLength: return truncate(path.c_str(), 0) == 0;
        // truncate extends the file to 3 GiB (3 << 30 = 3221225472 bytes) without writing data.
        case Mutation::Huge: return truncate(path.c_str(), off_t(3) << 30) == 0;
        // Replaces the file with an empty directory of the same name.
        case Mutation::Directory: return unlink(path.c_str()) == 0 && mkdir(path.c_str(), 0777) == 0;
        case Mutation::Symlink: {
            // A good copy elsewhere: the link itself is what must be refused.
            std::string target = scratch + "-link-target";
            return write_file(target, bytes) && unlink(path.c_str()) == 0 &&
                   symlink(target.c_str(), path.c_str()) == 0;
        }
        // Opening a FIFO for reading waits for a writer, so a tool that opens it blocking would
        // hang; died_or_hung then reports the timeout.
        case Mutation::Fifo: return unlink(path.c_str()) == 0 && mkfifo(path.c_str(), 0666) == 0;
    }
    return false;
}

// The files of a folder one saver made; fixed-size ones must fail the check
// when empty.
struct FileKind {
    std::string pattern;  // regex over the name
    bool fixed_size;      // an empty one is damage
    bool record_file;     // zarvictl show reads it
};

const std::vector<FileKind>& file_kinds() {
    // Patterns are matched against the path relative to the data folder, so the Stats kinds
    // include their subdirectory.
    static const std::vector<FileKind> kinds = {
        {"ZAWR\\d{4}\\.DAT", true, true},   {"[A-Z]{0,2}PB\\d{4}\\.DAT", true, true},
        {"ZARVIWR\\.DAT", true, true},        {"ZAEL\\d{4}\\.DAT", false, false},
        {"ZASH\\d{4}\\.DAT", true, false},   {"ZABP\\d{4}\\.DAT", true, false},
        {"ZANM\\d{4}\\.DAT", false, false},  {"ZAWRHIST\\.DAT", false, false},
        {"ZACH\\.DAT", false, false},         {"ZARVIWR\\.A00", false, false},
        {"Stats/ZASTAT2\\.DAT", true, false}, {"Stats/STATPT\\.DAT", true, false},
        {"Stats/CATSTAT2\\.DAT", true, false},
    };
    return kinds;
}

std::string find_file(const std::string& dir, const std::string& pattern) {
    std::regex re(pattern);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // dir.size() + 1 skips the separator and gives names like Stats/ZASTAT2.DAT; the first
        // match in the iterator's unspecified order is returned.
        std::string relative = entry.path().string().substr(dir.size() + 1);
        if (std::regex_match(relative, re)) return relative;
    }
    return std::string();
}

// Exit status 0 or 1 is accepted; a higher status, any signal or a timeout counts as dying or
// hanging.
bool died_or_hung(const ProgramRun& run) { return run.timed_out || run.signal != 0 || run.status > 1; }

// Runs once for each FileKind, each time with DataSafetyTest's fresh environment.
class DamagedFileTest : public DataSafetyTest, public ::testing::WithParamInterface<FileKind> {};

TEST_P(DamagedFileTest, NeverCrashesHangsOrPassesAsGood) {
    const FileKind& kind = GetParam();
    const std::string base = env.root() + "/base";
    fs::create_directories(base);
    std::vector<std::string> pat = machine("Pat", "PT", base);
    // Three orbits first, so the base holds a file of the kind under test, and the base itself
    // must pass the check.
    ASSERT_EQ(run_program("saver/zarvi32", saver_args(3, 5), pat, env.root()).status, 0);
    // The second call to check runs only if the assertion fails, to show its output.
    ASSERT_EQ(check(base).status, 0) << check(base).out;
    std::string name = find_file(base, kind.pattern);
    ASSERT_FALSE(name.empty()) << kind.pattern;
    // Every damage at once, each in two copies: the tools read one while a
    // saver flies on the other.
    struct Case {
        Mutation mutation;
        std::string path;
        StartedProgram flying, checking, standings, showing;
    };
    std::vector<Case> cases;
    for (Mutation m : {Mutation::Truncated, Mutation::FlippedBytes, Mutation::ZeroLength,
                       Mutation::Huge, Mutation::Directory, Mutation::Symlink, Mutation::Fifo}) {
        std::string tag = "m" + std::to_string(cases.size());
        std::string data = env.root() + "/" + tag, flown_data = data + "-flown";
        for (const std::string& copy : {data, flown_data}) {
            fs::copy(base, copy, fs::copy_options::recursive);
            // The scratch prefix keeps each symlink target outside both copies.
            ASSERT_TRUE(mutate(copy + "/" + name, m, env.root() + "/" + tag));
        }
        Case c{m, data + "/" + name, {}, {}, {}, {}};
        // The programs for all seven mutations start before any finishes, so they all run side by
        // side.
        c.flying = start_program("saver/zarvi32", saver_args(1, 9), machine("Pat", "PT", flown_data),
                                 env.root(), tag + "saver");
        c.checking = start_program("tools/zarvictl", {"check", data}, {}, env.root(), tag + "check");
        // standings gets Pat's machine environment, while check and show get none.
        c.standings = start_program("tools/zarvictl", {"standings", data}, pat, env.root(), tag + "st");
        if (kind.record_file)
            c.showing = start_program("tools/zarvictl", {"show", c.path, "--json"}, {}, env.root(),
                                      tag + "show");
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(name + ", " + mutation_name(c.mutation));
        // Flipped bytes need not be caught, and an empty file counts as damage only for fixed-size
        // kinds; every other mutation must make check and show exit with 1.
        bool damage = c.mutation != Mutation::FlippedBytes &&
                      (c.mutation != Mutation::ZeroLength || kind.fixed_size);
        ProgramRun checked = finish_program(c.checking, 10);
        EXPECT_FALSE(died_or_hung(checked)) << checked.err;
        if (damage) {
            EXPECT_EQ(checked.status, 1) << "wrong success: " << checked.out;
        }
        ProgramRun stood = finish_program(c.standings, 10);
        EXPECT_FALSE(died_or_hung(stood)) << stood.err;
        if (kind.record_file) {
            ProgramRun shown = finish_program(c.showing, 10);
            EXPECT_FALSE(died_or_hung(shown)) << shown.err;
            if (damage) {
                EXPECT_EQ(shown.status, 1) << "wrong success: " << shown.out;
            }
        }
        // The saver on the damaged copy need only avoid crashing or hanging; exit status 0 and 1
        // are both accepted.
        ProgramRun flown = finish_program(c.flying, 10);
        EXPECT_FALSE(died_or_hung(flown)) << flown.err;
    }
}

// Test names keep only the pattern's letters and digits, since parameter names may not hold other
// characters: ZAWR\d{4}\.DAT becomes ZAWRd4DAT.
INSTANTIATE_TEST_SUITE_P(EveryKindOfFile, DamagedFileTest, ::testing::ValuesIn(file_kinds()),
                         [](const ::testing::TestParamInfo<FileKind>& info) {
                             std::string name;
                             for (char c : info.param.pattern)
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

}  // namespace
