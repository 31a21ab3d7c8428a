#if defined(__SANITIZE_THREAD__)
// The HTTP server library of the loopback test server is a prebuilt, uninstrumented library:
// its own accesses (its lazily built statics among them) are left unchecked; every access of
// the project's code is still checked. Options given in TSAN_OPTIONS come on top of these.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif
