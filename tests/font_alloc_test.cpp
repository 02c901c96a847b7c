// font_alloc_test.cpp -- drawing text allocates nothing: counted through the global allocator
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "hgefont.h"
#include "recording_engine.h"

#if defined(__SANITIZE_ADDRESS__)
#define DELVORA_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DELVORA_SANITIZED_ALLOCATOR 1
#endif
#endif

namespace {

// Gates the counter, so that building the engine, the font text and the glyphs stays out of the
// tally. Both variables are atomic because allocations on other threads may reach them, and
// touching them allocates nothing.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

#ifdef DELVORA_SANITIZED_ALLOCATOR
// The sanitizer's allocator reports every allocation, operator new and the C library's malloc
// (vsnprintf's included) alike.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
namespace {
// Runs inside the allocator, so it must not allocate itself: that would call the hook again
// without end.
void OnMalloc(const volatile void*, std::size_t) {
  if (counting) ++allocations;
}
void OnFree(const volatile void*) {}
void StartCounting() { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); }
}  // namespace
#else
// Without the sanitizers, operator new is replaced to count.
namespace {
// malloc(0) may return null, which operator new may not, so a size of 0 asks for 1 byte. A null
// then means real failure and becomes bad_alloc.
void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void StartCounting() {}
}  // namespace
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
// Memory from the replaced operator new comes from malloc, so the matching deletes must hand it to
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

TEST(FontAllocationTest, TwoStatusLinesAFrameAllocateNothing) {
  delvora::RecordingEngineRef engine;
  ASSERT_TRUE(engine->System_Initiate());
  std::string text = "[HGEFONT]\n";
  for (int c = 32; c < 127; ++c) text += "Char=\"" + std::string(1, static_cast<char>(c)) + "\",0,0,7,14,1,1\n";
  engine->SetFile("data\\font1.fnt", text);
  engine->SetRecordQuads(false);  // the recording itself would allocate
  hgeFont font("data\\font1.fnt");

  StartCounting();
  counting = true;
  // The numbers change with each frame, from "FPS:60" down to "FPS:1", so a cached string could
  // not pass for formatting without allocation.
  for (int frame = 0; frame < 60; ++frame) {
    font.printf(10, 10, HGETEXT_LEFT, "Center: %f, %f", 12.345678f + frame, -4.5f * frame);
    font.printf(10, 30, HGETEXT_LEFT, "FPS:%d", 60 - frame);
    font.Render(400, 50, HGETEXT_CENTER, "centred\nand right");
  }
  // Counting stops before the check, since the test framework may allocate on its own.
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
