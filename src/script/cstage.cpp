#include "script/cstage.h"

bool CSTAGE::Create(gfx::Device*) { return true; }
void CSTAGE::ResetForNewStory() {}
void CSTAGE::DrawBackground(const StageClock&) {}
void CSTAGE::DrawCharacters(const StageClock&) {}
void CSTAGE::DrawOverlays(const StageClock&) {}
void CSTAGE::AdvanceAnimation(uint32_t) {}
