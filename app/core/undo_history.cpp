// Undo and redo history; see undo_history.h.
#include "app/core/undo_history.h"

#include <algorithm>

namespace orvane {

std::string CutStatusText(const std::string& text) {
  if (text.size() <= kUndoStatusTextLimit) return text;
  std::size_t end = kUndoStatusTextLimit;
  // Back off over continuation bytes so that no character is cut in half.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

UndoHistory::UndoHistory() : slots_(static_cast<std::size_t>(kUndoSlots)) {}

void UndoHistory::Reset(const UndoSnapshot& s) {
  index_ = 0;
  top_ = 0;
  slots_[0] = s;
  slots_[0].StatusText = CutStatusText(s.StatusText);
}

void UndoHistory::Push(const UndoSnapshot& s) {
  ++index_;
  if (index_ == kUndoSlots) {
    index_ = kUndoSlots - 1;
    std::rotate(slots_.begin(), slots_.begin() + 1, slots_.end());
  }
  UndoSnapshot& slot = slots_[static_cast<std::size_t>(index_)];
  slot = s;
  slot.StatusText = CutStatusText(s.StatusText);
  top_ = index_;
}

const UndoSnapshot* UndoHistory::Step(int32_t Step) {
  const int64_t target = static_cast<int64_t>(index_) + Step;
  if (target < 0 || target > top_) return nullptr;
  index_ = static_cast<int32_t>(target);
  return &slots_[static_cast<std::size_t>(index_)];
}

}  // namespace orvane
