// Under AddressSanitizer, libraries opened at run time stay loaded until the process ends.
//
// The GL driver (Mesa's llvmpipe) keeps a few allocations for the life of the process and is
// unloaded when the display closes; LeakSanitizer then reports them from an "<unknown module>"
// that no suppression can name. With the driver still mapped at the leak check, the reports
// name it and tests/lsan.supp suppresses the driver's leaks, and only those.
#if defined(__SANITIZE_ADDRESS__)
#define LUVORA_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUVORA_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef LUVORA_KEEP_LIBRARIES_LOADED
/// Replaces the C library's dlclose for every caller in the process (SDL, EGL, GLX): a no-op.
extern "C" int dlclose(void*) {
    return 0;
}
#endif
