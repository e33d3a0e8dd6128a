// A shared object that is no plug-in: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int NotAPlugIn()
{
    return 1;
}
