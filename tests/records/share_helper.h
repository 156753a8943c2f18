// Another process for sharing tests: this test program started again as a
// helper that holds a file open with given modes, or appends records to a
// file, while the test looks on from its own process.
#pragma once

#include <sys/types.h>

#include <string>

struct Helper {
    pid_t pid = -1;
    int to_child = -1;    // a byte (or closing it) makes a holder let go
    int from_child = -1;  // its one-line report
};

// Starts a helper that opens path (access, share, disposition as numbers of
// platform/sharedfile.h) and holds it. Returns once it has tried; *opened
// says whether the open succeeded.
Helper start_holder(const std::string& path, unsigned access, unsigned share, int disposition,
                    bool* opened);
// Starts a helper that appends count records of size bytes, each made of
// its id byte, through the waiting append, once release_holder() says go.
Helper start_appender(const std::string& path, int count, int size, char id);
// Lets a holder go (or waits for an appender) and reaps it; returns its
// report line ("ok" when all went well).
std::string finish_helper(Helper* helper);
// Tells a holder to close, or an appender to start, without waiting for it.
void release_holder(const Helper& helper);
