// Running a piece of records code in a child process, with an injected
// write fault, so a test can look at what a killed or starved writer left.
#pragma once

#include "platform/sharedfile.h"

#include <functional>

// Forks; the child sets the fault, runs work and exits 0 (or dies by the
// fault). Returns the child's wait status. Guarded by an alarm: a child
// that hangs is killed and counts as a failure.
int run_child_with_fault(const WriteFault& fault, const std::function<void()>& work);
// Whether that status says the fault killed it.
bool killed_by_fault(int status);
