// Under the sanitizers: leaks are judged on whole stacks, so that what GLib's own library
// constructor allocates for the life of the process is told from anything of ours: it came
// through the dynamic loader, named by its file (which every machine has), not by its functions
// (which only debug symbols name).
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:ld-linux-x86-64.so.2\n";
}
#endif
