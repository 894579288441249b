// Run-time options of the sanitizer build, compiled into every executable of it. ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS given by hand still override them.

extern "C" {

const char* __asan_default_options() {
  return "detect_leaks=1:detect_stack_use_after_return=1";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// Leaks that are not ours: only memory the libraries below keep for the whole run.
const char* __lsan_default_suppressions() {
  return "";
}
}
