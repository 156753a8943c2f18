// Holds a shared file open, as another program would, for script tests:
//   share_holder FILE ACCESS SHARE
// ACCESS and SHARE are "r", "w", "rw" (SHARE also "none"). Prints "ok" (or
// "failed: reason") once the open is done, then keeps the file open until
// its standard input ends.
#include "platform/sharedfile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool parse_mode(const std::string& text, unsigned* mode) {
    if (text == "none") *mode = 0;
    else if (text == "r") *mode = 1;
    else if (text == "w") *mode = 2;
    else if (text == "rw") *mode = 3;
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned access = 0, share = 0;
    if (argc != 4 || !parse_mode(argv[2], &access) || access == 0 || !parse_mode(argv[3], &share)) {
        std::fprintf(stderr, "usage: share_holder FILE r|w|rw none|r|w|rw\n");
        return 2;
    }
    SharedError error = SharedError::None;
    SharedFile file = shared_open(argv[1], access, share, Disposition::OpenExisting, &error);
    if (!file) {
        std::printf("failed: %s\n", shared_error_text(error));
        return 1;
    }
    std::printf("ok\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
