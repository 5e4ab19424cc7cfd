// Result codes of the graphics and media layer. Zero and positive values are success.
#pragma once

#include <cstdint>

namespace gfx {

using Result = int32_t;

inline constexpr Result kOk = 0;
inline constexpr Result kErrInvalidCall = -1;        // logged as "D3DERR_INVALIDCALL"
inline constexpr Result kErrOutOfVideoMemory = -2;   // "D3DERR_OUTOFVIDEOMEMORY"
inline constexpr Result kErrNotAvailable = -3;       // "D3DERR_NOTAVAILABLE"
inline constexpr Result kErrInvalidData = -4;        // "D3DXERR_INVALIDDATA"
inline constexpr Result kErrInvalidArg = -5;         // "E_INVALIDARG"
inline constexpr Result kErrUnexpected = -6;         // "E_UNEXPECTED"
inline constexpr Result kErrPointer = -7;            // "E_POINTER"
inline constexpr Result kErrFail = -8;               // "E_FAIL"
inline constexpr Result kErrOutOfMemory = -9;        // "E_OUTOFMEMORY"
inline constexpr Result kErrDeviceLost = -10;        // no log name
inline constexpr Result kErrDeviceNotReset = -11;    // no log name

inline constexpr bool Failed(Result r) { return r < 0; }

// The log name of a failure code, or nullptr when it has none.
inline const char* ResultName(Result r) {
  switch (r) {
    case kErrInvalidCall: return "D3DERR_INVALIDCALL";
    case kErrOutOfVideoMemory: return "D3DERR_OUTOFVIDEOMEMORY";
    case kErrNotAvailable: return "D3DERR_NOTAVAILABLE";
    case kErrInvalidData: return "D3DXERR_INVALIDDATA";
    case kErrInvalidArg: return "E_INVALIDARG";
    case kErrUnexpected: return "E_UNEXPECTED";
    case kErrPointer: return "E_POINTER";
    case kErrFail: return "E_FAIL";
    case kErrOutOfMemory: return "E_OUTOFMEMORY";
    default: return nullptr;
  }
}

}  // namespace gfx
