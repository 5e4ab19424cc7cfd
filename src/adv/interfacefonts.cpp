/*
 * Creates the interface fonts and the line drawer on one device, and releases them again.
 */
#include "adv/interfacefonts.h"

#include <string>

#include "platform/encoding.h"

bool InterfaceFonts::Create(gfx::Device* device) {
  const std::string gothic = enc::Msg("ＭＳ Ｐゴシック");
  // Because each result is folded in with `&=`, every Create is still attempted after a failure.
  // The result is false if any one of them failed.
  bool ok = true;
  ok &= gothic12.Create(device, 12, false, false, gothic);
  ok &= gothic14.Create(device, 14, false, false, gothic);
  ok &= gothic16.Create(device, 16, false, false, gothic);
  ok &= arial12.Create(device, 12, false, false, "Arial");
  ok &= gothic18.Create(device, 18, false, false, gothic);
  ok &= gothic18Italic.Create(device, 18, true, false, gothic);
  ok &= gothic20Bold.Create(device, 20, false, true, gothic);
  ok &= line.Create(3.0f, 0.5f, device);
  return ok;
}

void InterfaceFonts::Release() {
  gothic12.Release();
  gothic14.Release();
  gothic16.Release();
  arial12.Release();
  gothic18.Release();
  gothic18Italic.Release();
  gothic20Bold.Release();
  line.Release();
}
