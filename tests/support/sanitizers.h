// Whether the tests run under a sanitizer that owns malloc and its family
// (AddressSanitizer or ThreadSanitizer): it keeps a heap of its own, and
// ends the process where glibc's allocator would answer null.
#pragma once

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZORV_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZORV_SANITIZER_OWNS_MALLOC 1
#endif
#endif
#ifndef ZORV_SANITIZER_OWNS_MALLOC
#define ZORV_SANITIZER_OWNS_MALLOC 0
#endif
