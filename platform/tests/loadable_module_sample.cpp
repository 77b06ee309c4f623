// The module that loadable_module's test loads: one exported function.
#if defined(_WIN32)
#define SAMPLE_EXPORT __declspec(dllexport)
#else
#define SAMPLE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SAMPLE_EXPORT int loadable_module_sample_answer() { return 42; }
