// Fontconfig keeps parts of the configuration it loads where LeakSanitizer cannot see them; those
// blocks are allocated once per process and are not the platform's to free. (Without frame pointers
// in the library, only its name is there to match.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
