#include <cstdio>
#include <cstring>

// The info panel: "mevrapanel <program path>" for the splash, "mevrapanel <program path> 1" for the about window.
// Its windows and the version check are still to come; it accepts the command line and ends.
int main(int argc, char** argv)
{
    const bool splash = argc == 2;
    const bool about = argc == 3 && std::strcmp(argv[2], "1") == 0;
    if ((!splash && !about) || argv[1][0] == '\0')
    {
        std::fprintf(stderr, "usage: mevrapanel <program path> [1]\n");
        return 2;
    }
    return 0;
}
