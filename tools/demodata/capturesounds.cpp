#include "capturesounds.h"

namespace demo {

bool WriteCaptureSounds(const std::string&, const std::string&) { return true; }

}  // namespace demo
