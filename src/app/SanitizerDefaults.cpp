// Sanitizer settings built into a sanitized veldrun, so that they hold however it is
// started: a report ends the program with SIGABRT, never with an exit status that the
// program itself could give.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1:abort_on_error=1"; }
