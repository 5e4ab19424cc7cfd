#include "core/systemdata.h"

#include <algorithm>
#include <cstring>

#include "platform/encoding.h"
#include "platform/file.h"
#include "core/clog.h"
#include "core/apphost.h"
#include "core/paths.h"

SYSTEMDATA g_systemData{};

namespace {
std::string SystemDataPath() { return fs::Join(GetWorkDir(), "system.dat"); }
}  // namespace

bool ReadSystemData() {
  fs::File file;
  if (!file.Open(SystemDataPath())) return false;
  // One block: a short file fills the record as far as it goes, the rest keeps its contents.
  uint8_t block[sizeof(SYSTEMDATA)];
  int64_t got = file.ReadAt(0, block, sizeof block);
  if (got < 0) return false;
  std::memcpy(&g_systemData, block, static_cast<std::size_t>(got));
  Host().windowed = g_systemData.windowed;
  return true;
}

bool WriteSystemData() {
  g_systemData.windowed = Host().windowed;
  const std::string path = SystemDataPath();
  std::string why;
  if (fs::WriteFileAtomic(path, &g_systemData, sizeof g_systemData, &why)) return true;
  // The previous file stays; the player's changes are lost for this run, so say why.
  g_log.Log(2, "WriteSystemData", 0, enc::Utf8ToCp932(path).value_or(path) + ": " + why);
  return false;
}

void ResetSystemData() {
  SYSTEMDATA& d = g_systemData;
  d.windowed = 1;
  d.textSpeed = 5;
  d.autoSpeed = 3;
  d.textStyle = 1;
  d.skipUnread = 0;
  d.effectSpeed = 0;
  d.autoAtChoice = 0;
  d.bgmOn = 1;
  d.bgmVolume = 8;
  d.seOn = 1;
  d.seVolume = 8;
  d.voiceOn = 1;
  d.voiceVolume = 8;
  std::fill(std::begin(d.charVoiceOn), std::end(d.charVoiceOn), 1);
  std::fill(std::begin(d.charVoiceVolume), std::end(d.charVoiceVolume), 8);
  d.movieVolume = 8;
  d.movieHighQuality = 1;
  d.confirmOverwrite = 1;
  d.configFlag = 1;
  d.configValue = 0;
  d.padType = 0;
  std::fill(d.sys, d.sys + 8, 0);
  Host().windowed = 1;
}
