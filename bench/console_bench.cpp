// The console's hot paths: an idle key poll, a full text row, a picture, and the frame
// conversion every presented frame needs.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/console.h"
#include "console/frame_conversion.h"
#include "bench/bench_console.h"

namespace {

// The console opens before the timed loop, so only polls of an empty buffer are measured.
void IdlePollKey(benchmark::State& state) {
  BenchConsole console;
  for (auto _ : state) benchmark::DoNotOptimize(console::PollKey());
}
BENCHMARK(IdlePollKey);

void PrintTextRow(benchmark::State& state) {
  BenchConsole console;
  const std::string row(80, 'W');
  for (auto _ : state) {
    // Returning to row 5 on each pass keeps the full row from ever scrolling the screen.
    console::Locate(5, 1);
    console::PrintText(row);
  }
}
BENCHMARK(PrintTextRow);

void PutPicture69x58(benchmark::State& state) {
  BenchConsole console;
  std::vector<std::uint8_t> colours(69 * 58);
  // 69 is 5 more than a multiple of 16, so each row starts 5 colours further on.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i % 16);
  // Four planes of 9 bytes a row: 4 + 58 * 36 = 2092 bytes.
  const std::vector<std::uint8_t> picture = console::EncodePicture(69, 58, colours.data());
  for (auto _ : state) console::PutPicture(200, 144, picture.data(), picture.size(), console::PutAction::Copy);
}
BENCHMARK(PutPicture69x58);

void ConvertFrame(benchmark::State& state) {
  BenchConsole console;
  // One value per pixel, 307,200 in all, allocated outside the timing.
  std::vector<std::uint32_t> argb(console::ScreenWidth * console::ScreenHeight);
  for (auto _ : state) {
    console::ConvertFrameToArgb(console::Framebuffer(), argb.data());
    benchmark::DoNotOptimize(argb.data());
  }
}
BENCHMARK(ConvertFrame);

}  // namespace
