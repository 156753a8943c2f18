// The waiting open: retries while others hold the file, keeps the window's
// messages flowing (timers dropped), gives up on a close request; and many
// processes appending at once.
#include "platform/waiting_open.h"
#include "platform/window.h"
#include "records/shared_access.h"
#include "share_helper.h"
#include "support/test_env.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// What the test window saw, and what it does on WM_USER.
struct WindowLog {
    // Every message the procedure dispatched, in order.
    std::vector<UINT> seen;
    // When set, WM_USER makes this helper process release its hold on the file.
    Helper* release_on_user = nullptr;
    // When set, WM_USER closes this file, which the test holds itself.
    SharedFile* close_on_user = nullptr;
};
// The window procedure is a plain function, so it reaches the fixture's log through this pointer.
WindowLog* g_log = nullptr;

// Logs each dispatched message and, on WM_USER, frees whatever file the test arranged to release,
// letting a waiting open inside the test succeed.
LRESULT CALLBACK_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (g_log) {
        g_log->seen.push_back(msg);
        if (msg == WM_USER && g_log->release_on_user) release_holder(*g_log->release_on_user);
        if (msg == WM_USER && g_log->close_on_user) g_log->close_on_user->close();
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

class WaitingOpenTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Shared-file and waiting-open state persist between tests, so both are cleared before
        // each test gets its fresh 10-byte file and window.
        reset_shared_file_state();
        reset_waiting_open_state();
        g_log = &log;
        path = env->datadir() + "/ZAWR2612.DAT";
        ASSERT_TRUE(write_file(path, "0123456789"));
        WindowDesc desc;
        desc.title = "wait";
        desc.proc = CALLBACK_proc;
        hwnd = CreateWindowFromDesc(desc);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        // The pointer is cleared first, so no later message writes into a log that is about to be
        // destroyed.
        g_log = nullptr;
        PlatformTest::TearDown();
    }
    bool saw(UINT msg) const { return std::count(log.seen.begin(), log.seen.end(), msg) > 0; }

    WindowLog log;
    HWND hwnd = nullptr;
    std::string path;
};

TEST_F(WaitingOpenTest, WriterCompletesOnceTheOtherProcessCloses) {
    bool opened = false;
    Helper holder = start_holder(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE,
                                 static_cast<int>(Disposition::OpenExisting), &opened);
    ASSERT_TRUE(opened);
    log.release_on_user = &holder;
    // The timer and WM_USER are queued before the write; the waiting open pumps them while the
    // helper holds the file, drops the timer and dispatches WM_USER, which releases the helper so
    // a later attempt opens.
    PostMessage(hwnd, WM_TIMER, 1, 0);
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_TRUE(update_in_place(path, 2, "XY", 2));
    EXPECT_EQ(g_waiting_open.last_end, WaitEnd::Opened);
    EXPECT_GE(g_waiting_open.last_attempts, 2u);
    EXPECT_TRUE(saw(WM_USER));
    EXPECT_FALSE(saw(WM_TIMER));  // dropped while the file was busy
    // update_in_place wrote 2 bytes at offset 2 and left the rest as it was.
    EXPECT_EQ(read_file(path), "01XY456789");
    finish_helper(&holder);
}

TEST_F(WaitingOpenTest, CloseRequestEndsTheWaitWithNothingWritten) {
    SharedFile holder =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    ASSERT_TRUE(holder);
    // The read-only holder in this process blocks the write, and the close request ends the wait.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(update_in_place(path, 0, "XY", 2));
    EXPECT_EQ(g_waiting_open.last_end, WaitEnd::CloseRequested);
    // The close waits for the main loop: destroying the window inside the
    // handler that waits would free what that handler still uses.
    EXPECT_FALSE(saw(WM_CLOSE));
    EXPECT_TRUE(IsWindow(hwnd));
    MSG pending;
    EXPECT_TRUE(PeekMessage(&pending, hwnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
    // The program is closing: later writers give up at once rather than wait
    // for messages that will not come.
    EXPECT_FALSE(append_to_shared_file(path, "Z", 1));
    // After a close request, a later writer stops after its first failed attempt.
    EXPECT_EQ(g_waiting_open.last_attempts, 1u);
    EXPECT_EQ(read_file(path), "0123456789");
}

TEST_F(WaitingOpenTest, QuitIsLeftForTheProgramsOwnLoop) {
    SharedFile holder =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, Disposition::OpenExisting);
    // The quit message, with its code 7, must stay queued for the program's own loop to find.
    PostQuitMessage(7);
    EXPECT_FALSE(shared_open_waiting(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE));
    EXPECT_EQ(g_waiting_open.last_end, WaitEnd::CloseRequested);
    MSG msg;
    bool quit_found = false;
    // Drains the queue, dispatching all but WM_QUIT, until the quit is found.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && !quit_found) {
        if (msg.message == WM_QUIT) quit_found = msg.wParam == 7;
        if (msg.message != WM_QUIT) DispatchMessage(&msg);
    }
    EXPECT_TRUE(quit_found);
}

TEST_F(WaitingOpenTest, SameProcessHolderClosedFromAMessage) {
    SharedFile holder =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, Disposition::OpenExisting);
    // The holder is closed from the WM_USER handler run during the wait, after which the append
    // succeeds.
    log.close_on_user = &holder;
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_TRUE(append_to_shared_file(path, "AB", 2));
    EXPECT_EQ(read_file(path), "0123456789AB");
}

TEST_F(WaitingOpenTest, FailuresThatWaitingCannotCureEndAtOnce) {
    SharedError error = SharedError::None;
    // A missing file fails after a single attempt with NotFound, since waiting cannot make it
    // appear.
    EXPECT_FALSE(shared_open_waiting(env->datadir() + "/MISSING.DAT", FILE_ACCESS_READ_WRITE,
                                     FILE_SHARE_READ_WRITE, &error));
    EXPECT_EQ(error, SharedError::NotFound);
    EXPECT_EQ(g_waiting_open.last_end, WaitEnd::Failed);
    EXPECT_EQ(g_waiting_open.last_attempts, 1u);
}

TEST(ConcurrentAppends, ManyProcessesNeverInterleaveTheirRecords) {
    TestEnv env;
    const std::string path = env.datadir() + "/ZAEL2612.DAT";
    ASSERT_TRUE(write_file(path, ""));
    // Four helper processes each append 100 records of 150 bytes filled with their own letter,
    // 60000 bytes in all.
    const int kWriters = 4, kRecords = 100, kSize = 150;
    std::vector<Helper> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(start_appender(path, kRecords, kSize, static_cast<char>('a' + i)));
    // All four are started before any is released, so their appends run at the same time.
    for (const Helper& writer : writers) release_holder(writer);
    for (Helper& writer : writers) EXPECT_EQ(finish_helper(&writer), "ok");
    std::string bytes = read_file(path);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(kWriters * kRecords * kSize));
    std::map<char, int> records;
    // Each 150-byte block must hold a single letter, and each letter must own exactly 100 blocks,
    // so no append was split or lost.
    for (size_t at = 0; at < bytes.size(); at += kSize) {
        std::string record = bytes.substr(at, kSize);
        EXPECT_EQ(record.find_first_not_of(record[0]), std::string::npos) << "torn at " << at;
        records[record[0]]++;
    }
    for (int i = 0; i < kWriters; ++i) EXPECT_EQ(records[static_cast<char>('a' + i)], kRecords);
}

}  // namespace
