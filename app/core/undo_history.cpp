// Undo and redo history; see undo_history.h.
#include "app/core/undo_history.h"

#include <algorithm>

namespace orvane {

SnapshotText::SnapshotText(std::string_view text) : size_(text.size()) {
  if (size_ > kUndoStatusTextLimit) {
    size_ = kUndoStatusTextLimit;
    // Back off over continuation bytes so that no character is cut in half.
    while (size_ > 0 && (static_cast<unsigned char>(text[size_]) & 0xC0) == 0x80) --size_;
  }
  std::copy_n(text.data(), size_, bytes_.data());
}

UndoHistory::UndoHistory() : slots_(static_cast<std::size_t>(kUndoSlots)) {}

void UndoHistory::Reset(const UndoSnapshot& s) {
  slots_[0] = s;
  index_ = 0;
  top_ = 0;
}

void UndoHistory::Push(const UndoSnapshot& s) {
  // The slots were made with the history; a snapshot copies without
  // allocating, so nothing here fails halfway.
  int32_t index = index_ + 1;
  if (index == kUndoSlots) {
    index = kUndoSlots - 1;
    std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
  }
  slots_[static_cast<std::size_t>(index)] = s;
  index_ = index;
  top_ = index;
}

const UndoSnapshot* UndoHistory::Peek(int32_t Step) const {
  const int64_t target = static_cast<int64_t>(index_) + Step;
  if (target < 0 || target > top_) return nullptr;
  return &slots_[static_cast<std::size_t>(target)];
}

const UndoSnapshot* UndoHistory::Step(int32_t Step) {
  const UndoSnapshot* target = Peek(Step);
  if (target != nullptr) index_ += Step;
  return target;
}

}  // namespace orvane
