#pragma once

// Included by every file of the core that must run on any processor of its architecture: the
// dispatch, the public routines, the scalar path and the SSE2 path (part of every x86-64
// processor). They run before anyone has asked the processor what it offers, and a compiler
// allowed more instructions (CXXFLAGS with -march=native or -mavx2, say) may put them anywhere,
// not only where the source asks for them. Such a build stops here instead of giving a binary
// that dies of an illegal instruction on an older processor. Only a vector path's own file is
// compiled for more (conversion/CMakeLists.txt), and only the dispatch calls into it.

#if defined(__x86_64__) || defined(_M_X64)
#if defined(__SSE3__) || defined(__SSSE3__) || defined(__SSE4_1__) || defined(__SSE4_2__) ||       \
    defined(__POPCNT__) || defined(__AVX__) || defined(__AVX2__) || defined(__BMI__) ||            \
    defined(__BMI2__) || defined(__FMA__) || defined(__AVX512F__)
#error "compiled for more than the x86-64 baseline (SSE2): drop -march or -m flags from the build"
#endif
#elif defined(__aarch64__)
#if defined(__ARM_FEATURE_SVE) || defined(__ARM_FEATURE_SVE2)
#error "compiled for more than the AArch64 baseline (NEON): drop -march or -m flags from the build"
#endif
#endif
