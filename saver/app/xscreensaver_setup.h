// "--install-xscreensaver" and "--uninstall-xscreensaver": the saver in the
// user's xscreensaver programs list.
#pragma once

// Adds (install) or removes the saver's entry in ~/.xscreensaver, says what
// it did on stdout, and returns the exit status (1 with a message on stderr
// when the file cannot be changed).
int run_xscreensaver_setup(bool install);
