// Linked into the programs of a sanitizer build (VANTOR_SANITIZE): a finding
// ends the program with exit code 86, which no program of the project uses.
// The sanitizers' own default, 1, is also vantorctl's "connection failed", so
// a test that expects 1 would not tell a finding from the failure it expects.
// ASAN_OPTIONS and UBSAN_OPTIONS given at run time still come first.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }
extern "C" const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1"; }
