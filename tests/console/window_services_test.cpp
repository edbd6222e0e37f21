// What the console hands a backend with a window: the text of a fatal stop, for a player
// without a terminal, and the program's icon.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/headless/headless_backend.h"
#include "console/icon.h"
#include "console/files/png_file.h"

using namespace console;

namespace {

// A headless backend that keeps what a window would show.
class WindowLikeBackend : public HeadlessBackend {
 public:
  // Construction puts this backend in use and destruction clears the one in use, so FatalStop and
  // SetWindowIcon reach it without being handed it. Two of these must not overlap, since the end
  // of either leaves none in use.
  WindowLikeBackend() : HeadlessBackend(HeadlessSettings{}) { UseBackend(this); }
  ~WindowLikeBackend() override { UseBackend(nullptr); }
  void ShowFatalStop(std::string_view text) override { stops.emplace_back(text); }
  void ShowIcon(const Icon& icon) override { icons.push_back(icon); }

  std::vector<std::string> stops;
  std::vector<Icon> icons;
};

}  // namespace

TEST(FatalStopOnAWindow, ShowsTheSameTextAsStandardErrorInUtf8) {
  WindowLikeBackend backend;
  testing::internal::CaptureStderr();
  int status = 0;
  try {
    // FatalStop leaves by throwing ProgramEnd, caught below for its status. The path goes in as
    // code page 437 and must come out as UTF-8, which the ë puts to the test.
    FatalStop("File not found", Cp437("PLAATJES.ZV in /home/zoë"));
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(printed, "File not found: PLAATJES.ZV in /home/zoë\n");
  ASSERT_EQ(backend.stops.size(), 1u);
  // Standard error gets a closing newline that the window's text lacks.
  EXPECT_EQ(backend.stops[0] + "\n", printed);
}

TEST(Icon, EnlargesPixelForPixelAndSeesThroughOnlyTheBackgroundAroundTheFigure) {
  // A ring of colour 4 round an enclosed 0, on a 0 background that reaches the edge.
  const std::vector<std::uint8_t> colours = {
      0, 0, 0, 0, 0,  //
      0, 4, 4, 4, 0,  //
      0, 4, 0, 4, 0,  //
      0, 4, 4, 4, 0,  //
      0, 0, 0, 0, 0,  //
  };
  constexpr int Scale = 3;
  const Icon icon = MakeIcon(5, 5, colours, Scale);
  ASSERT_EQ(icon.width, 15);
  ASSERT_EQ(icon.height, 15);
  ASSERT_EQ(icon.rgba.size(), 15u * 15u * 4u);
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * icon.width + x) * 4];
      // Maps an enlarged pixel back to its source: (7, 4) gives column 7 / 3 = 2 and row 4 / 3 =
      // 1, so colours[7], which is 4.
      const int colour = colours[static_cast<std::size_t>(y / Scale) * 5 + x / Scale];
      // Rows and columns 1 to 3 hold the ring and the 0 it encloses. That 0 must be opaque
      // although it has the background's colour number, because the ring cuts it off from the
      // edge.
      const bool inside = x / Scale >= 1 && x / Scale <= 3 && y / Scale >= 1 && y / Scale <= 3;
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      ASSERT_EQ(pixel[3], inside ? 255 : 0);
      if (inside) {
        ASSERT_EQ(pixel[0], Palette[colour].red);
        ASSERT_EQ(pixel[1], Palette[colour].green);
        ASSERT_EQ(pixel[2], Palette[colour].blue);
      }
    }
  }
}

TEST(Icon, ReachesTheWindowAndANoWindowBackendIgnoresIt) {
  const Icon icon = MakeIcon(1, 1, {12}, 2);
  {
    WindowLikeBackend backend;
    SetWindowIcon(icon);
    ASSERT_EQ(backend.icons.size(), 1u);
    EXPECT_EQ(backend.icons[0].rgba, icon.rgba);
  }
  HeadlessBackend headless(HeadlessSettings{});
  UseBackend(&headless);
  EXPECT_NO_THROW(SetWindowIcon(icon));
  // Put in use by hand, so taken out by hand before the backend goes out of scope.
  UseBackend(nullptr);
}
