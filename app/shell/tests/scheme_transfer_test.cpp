#include "scheme_transfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace velmora_lib {
namespace {

// A window busy drawing and typing: work of this priority is always ready on the main loop.
constexpr int kBusyPriority = G_PRIORITY_HIGH_IDLE + 30;

struct Busy {
  GSource* source;

  explicit Busy(int priority) : source(g_idle_source_new()) {
    g_source_set_priority(source, priority);
    g_source_set_callback(
        source, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(source, nullptr);
  }
  ~Busy() {
    g_source_destroy(source);
    g_source_unref(source);
  }
};

// Reads `stream` as WebKit does, in 8 KiB blocks, until it ends or `iterations` of the loop pass.
struct Reader {
  GInputStream* stream;
  std::string block = std::string(8192, '\0');
  std::string text;
  bool ended = false;
  void (*on_block)(void*) = nullptr;
  void* on_block_data = nullptr;

  void next() {
    g_input_stream_read_async(
        stream, block.data(), block.size(), G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* self = static_cast<Reader*>(data);
          gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
          if (self->on_block != nullptr) self->on_block(self->on_block_data);
          if (n <= 0) {
            self->ended = true;
            return;
          }
          self->text.append(self->block.data(), static_cast<std::size_t>(n));
          self->next();
        },
        this);
  }
};

bool spin_until(const bool& done, int iterations) {
  for (int i = 0; i < iterations && !done; ++i) g_main_context_iteration(nullptr, FALSE);
  return done;
}

GInputStream* stream_of(const std::string& text, gint64 slice_us) {
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  GInputStream* stream = answer_stream_new(bytes, slice_us);
  g_bytes_unref(bytes);
  return stream;
}

TEST(AnswerStream, IsReadWholeWhileTheLoopIsBusy) {
  struct Case {
    std::size_t size;
    gint64 slice_us;
  };
  // A recalculation's short answer; a long one handed over in slices, and block by block.
  for (const Case& c : {Case{700, 8000}, Case{3 << 20, 8000}, Case{300 << 10, 0}}) {
    SCOPED_TRACE(c.size);
    std::string text(c.size, 'x');
    for (std::size_t i = 0; i < text.size(); i += 97) text[i] = static_cast<char>('a' + i % 26);
    Busy busy(kBusyPriority);
    Reader reader{stream_of(text, c.slice_us)};
    reader.next();
    EXPECT_TRUE(spin_until(reader.ended, 100000));
    EXPECT_EQ(reader.text, text);
    g_object_unref(reader.stream);
  }
}

TEST(AnswerStream, LetsAFrameGoBetweenSlicesOfALongAnswer) {
  // A frame falls due after each block, drawn at GTK's redraw priority; with a slice of nothing,
  // each block waits for it.
  struct Frames {
    int due = 0;
    int drawn = 0;
  } frames;
  Reader reader{stream_of(std::string(64 << 10, 'y'), 0)};
  reader.on_block = [](void* data) {
    auto* f = static_cast<Frames*>(data);
    if (f->due++ > f->drawn) return;
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE + 20, [](gpointer d) -> gboolean { return ++static_cast<Frames*>(d)->drawn, G_SOURCE_REMOVE; },
        data, nullptr);
  };
  reader.on_block_data = &frames;
  reader.next();
  EXPECT_TRUE(spin_until(reader.ended, 100000));
  // Each of the 8 blocks and the end: a frame drawn before the next is handed over.
  EXPECT_GE(frames.drawn, 8);
  g_object_unref(reader.stream);
}

TEST(CallOnMainLoop, RunsAheadOfABusyLoop) {
  Busy busy(kBusyPriority);
  std::atomic<bool> called{false};
  std::thread([&] {
    call_on_main_loop(
        [](gpointer flag) -> gboolean {
          static_cast<std::atomic<bool>*>(flag)->store(true);
          return G_SOURCE_REMOVE;
        },
        &called);
  }).join();
  for (int i = 0; i < 100000 && !called; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace velmora_lib
