#include "platform/gfx.h"

namespace gfx {

int BytesPerPixel(Format format) {
  switch (format) {
    case Format::ARGB8888:
    case Format::XRGB8888:
      return 4;
    case Format::ARGB4444:
    case Format::ARGB1555:
    case Format::RGB565:
    case Format::A8P8:
      return 2;
    case Format::P8:
      return 1;
  }
  return 0;
}

}  // namespace gfx
