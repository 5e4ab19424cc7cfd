#include "sounds.h"

namespace demo {

bool WriteSounds(const std::string&) { return true; }

}  // namespace demo
