#if defined(__SANITIZE_THREAD__)
// The HTTP server library is a prebuilt, uninstrumented library: its own accesses between its
// worker threads are left unchecked, while every access of the demo site's code still is.
// Options given in TSAN_OPTIONS come on top of these.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif
