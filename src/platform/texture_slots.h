// The graphics devices' textures by id: slot index + 1 in the id's low bits, a generation
// above, so that a released id is not mistaken for the texture that later takes its slot.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gfx.h"

namespace gfx {

// T carries its own `TextureId id`, set when it is adopted. Slots may hold nothing.
template <class T>
class TextureSlots {
 public:
  T* Find(TextureId id) const {
    const uint32_t index = id & kIndexMask;
    if (index == 0 || index > slots_.size()) return nullptr;
    T* t = slots_[index - 1].get();
    return (t && t->id == id) ? t : nullptr;
  }

  // Every id is in use: Adopt must not be called.
  bool Full() const { return freeSlots_.empty() && slots_.size() >= kIndexMask; }

  // Keeps `t` under a new id, which it returns.
  TextureId Adopt(std::unique_ptr<T> t) {
    uint32_t index;
    if (!freeSlots_.empty()) {
      index = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      slots_.emplace_back();
      generations_.push_back(0);
      index = static_cast<uint32_t>(slots_.size() - 1);
    }
    generations_[index] = (generations_[index] + 1) & kGenerationMask;
    t->id = (generations_[index] << kIndexBits) | (index + 1);
    slots_[index] = std::move(t);
    return slots_[index]->id;
  }

  // Drops the texture of an id Find knows.
  void Release(TextureId id) {
    const uint32_t index = (id & kIndexMask) - 1;
    slots_[index].reset();
    freeSlots_.push_back(index);
  }

  // Every slot, empty ones included.
  auto begin() { return slots_.begin(); }
  auto end() { return slots_.end(); }

 private:
  static constexpr uint32_t kIndexBits = 20;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;

  std::vector<std::unique_ptr<T>> slots_;  // index = (id & kIndexMask) - 1
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> freeSlots_;
};

}  // namespace gfx
