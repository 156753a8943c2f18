/*
 * Records SIGTERM, SIGINT and SIGHUP in a flag that the program polls. The handler does nothing
 * else.
 */
#include "platform/termination.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t g_termination_requested = 0;

void on_termination_signal(int) { g_termination_requested = 1; }

}  // namespace

void watch_termination_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_termination_signal;
    sigemptyset(&sa.sa_mask);
    // sa_flags stays zero, so slow system calls interrupted by these signals may fail with EINTR.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool termination_requested() { return g_termination_requested != 0; }
