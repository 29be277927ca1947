// Only in sanitizer builds. Fontconfig keeps parts of the configuration it loads where LeakSanitizer
// cannot see them; those blocks are allocated once per process and are not the program's to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
