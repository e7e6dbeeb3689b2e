// Under the sanitizers: leaks are judged on whole stacks, so that what GLib's own library
// constructor allocates for the life of the process is told from anything of ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:_dl_init\n";
}
#endif
