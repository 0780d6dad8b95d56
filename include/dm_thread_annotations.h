// Clang's thread-safety attributes, so that the compiler checks who holds the
// global mutex (-Wthread-safety); on other compilers they expand to nothing.
#pragma once

#if defined(__clang__)
#define YARVO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define YARVO_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) YARVO_THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY YARVO_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) YARVO_THREAD_ANNOTATION(guarded_by(x))
#define PT_GUARDED_BY(x) YARVO_THREAD_ANNOTATION(pt_guarded_by(x))
#define REQUIRES(...) YARVO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) YARVO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) YARVO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) YARVO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define NO_THREAD_SAFETY_ANALYSIS YARVO_THREAD_ANNOTATION(no_thread_safety_analysis)
