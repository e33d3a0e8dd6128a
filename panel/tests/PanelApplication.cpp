// Fontconfig keeps parts of its configuration until the process ends, without a way to free them that Qt calls;
// the leak checker of the sanitizer builds is told so, and nothing else.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
