// The screenshot reader takes files from disk: any bytes must give false or a consistent image.
#include "tools/drive/png_image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  drive::tagRgbImage image;
  if (drive::DecodeStoredPng(data, size, image)) {
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3)
      std::abort();
    // What was read must write back to the same pixels.
    drive::tagRgbImage again;
    const std::vector<std::uint8_t> png = drive::EncodePng(image);
    if (!drive::DecodeStoredPng(png.data(), png.size(), again) || again.rgb != image.rgb) std::abort();
  }
  return 0;
}
