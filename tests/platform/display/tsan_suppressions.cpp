// Races ThreadSanitizer sees inside the uninstrumented font stack: pango loads fonts on a worker
// thread of its own and hands fontconfig's strings across without annotations tsan understands.
// Only reports with a frame in these libraries are suppressed; races in our code still stop the run.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\n"
           "race:libglib-2.0.so\n"
           "race:libpango-1.0.so\n"
           "race:libpangoft2-1.0.so\n"
           "race:libharfbuzz.so\n";
}
