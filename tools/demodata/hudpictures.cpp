#include "hudpictures.h"

#include "output.h"

namespace demo {

std::vector<NamedPicture> HudPictures() { return {}; }

bool WriteHudPictures(const std::string& stage) {
  for (const NamedPicture& p : HudPictures()) {
    if (!WriteGenerated(stage + "/system/STAGEDATA/" + p.path, p.png)) return false;
  }
  return true;
}

}  // namespace demo
