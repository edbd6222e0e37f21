// Any bytes as a network message, as a host or a guest receives them. What must hold:
//   - decoding never reads past the bytes and either takes them or names a reason;
//   - a message taken is exactly the bytes it came from: encoding it again gives them back;
//   - a frame taken either unpacks into a screen or leaves the screen as it was.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "console/net/frame_mirror.h"
#include "console/net/net_message.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace console::net;
  Decoded decoded;
  std::string error;
  if (!Decode(data, size, MaxHostMessageBytes, decoded, error)) {
    FUZZ_CHECK(!error.empty(), "a refusal names its reason");
    return 0;
  }
  const std::vector<std::uint8_t> again = Encode(decoded.message, decoded.sequence);
  FUZZ_CHECK(again == std::vector<std::uint8_t>(data, data + size), "a message encodes back to its bytes");
  if (const Frame* frame = std::get_if<Frame>(&decoded.message)) {
    Screen screen(MirrorWidth * MirrorHeight, 7);
    const Screen before = screen;
    if (!ApplyFrame(*frame, screen)) FUZZ_CHECK(screen == before, "a frame refused changes nothing");
    for (const std::uint8_t pixel : screen) FUZZ_CHECK(pixel < 16, "pixels stay colour numbers");
  }
  return 0;
}
