// gassert.h -- assertions of the game's invariants, active in every build
#pragma once

// Reports the failed expression and the source named by the including file, then aborts.
[[noreturn]] void GAssertFail(const char* expression, const char* file, int line);

// Each source defines G_ASSERT_FILE as its own name (for example "gamev1/src/gmap") before use.
#define G_ASSERT(expr) ((expr) ? static_cast<void>(0) : GAssertFail(#expr, G_ASSERT_FILE, __LINE__))
