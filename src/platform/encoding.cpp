#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace enc {
namespace {

// One converter per direction; iconv descriptors are not thread-safe, so each use is guarded.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; on an unconvertible sequence calls `onBad` with the remaining input and the
  // output so far, which returns how many input bytes to skip (0 to give up).
  template <typename OnBad>
  bool Run(std::string_view in, std::string& out, OnBad onBad) {
    std::lock_guard lock(mutex_);
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
      char* dst = buf;
      std::size_t dstLeft = sizeof buf;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, dst - buf);
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
        std::size_t skip = onBad(std::string_view(src, srcLeft), out);
        if (skip == 0 || skip > srcLeft) return false;
        src += skip;
        srcLeft -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* dst = buf;
    std::size_t dstLeft = sizeof buf;
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, dst - buf);
    return true;
  }

 private:
  iconv_t cd_;
  std::mutex mutex_;
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  ToUtf8().Run(cp932, out, [](std::string_view rest, std::string& o) -> std::size_t {
    o += "\xEF\xBF\xBD";
    // A broken double-byte pair loses its lead byte only, so a following ASCII byte survives.
    return rest.empty() ? 0 : 1;
  });
  return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  if (!ToCp932().Run(utf8, out, [](std::string_view, std::string&) -> std::size_t { return 0; })) return std::nullopt;
  return out;
}

std::string Msg(std::string_view utf8) {
  auto s = Utf8ToCp932(utf8);
  return s ? *s : std::string(utf8);
}

std::size_t Cp932CutLength(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s.size();
  std::size_t i = 0;
  while (i < limit) {
    std::size_t step = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace enc
