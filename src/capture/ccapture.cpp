#include "capture/ccapture.h"

bool CCAPTURE::InitAssets() { return true; }

void CCAPTURE::StartStage(const char* stageName) { stageName_ = stageName ? stageName : ""; }

int CCAPTURE::Frame(int32_t) { return 0; }

void CCAPTURE::Rebuild() {}

void CCAPTURE::DeviceLost() {}

void CCAPTURE::DeviceRestore() {}
