// The C library's math that the shared code calls by name.
extern "C" double fabs(double value) { return __builtin_fabs(value); }
