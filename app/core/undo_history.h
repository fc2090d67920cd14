// The designer's undo and redo history: up to 501 snapshots of the whole
// design state in memory, slots 0 to 500.
//
// UndoIndex is the slot that matches what the window shows; UndoTop the
// newest slot that Redo can reach. A push stores the new snapshot after the
// current one and makes it the newest, dropping whatever Redo could have
// reached; when all 501 slots are in use the oldest snapshot is dropped.
// Steps never leave 0..UndoTop. The history is never saved.
//
// A snapshot is plain data, its status text held in place: it copies
// without allocating, so that a step is recorded whole even when memory has
// run out, and no push leaves a half-copied step behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/core/slider_table.h"

namespace orvane {

inline constexpr int32_t kUndoSlots = 501;
inline constexpr std::size_t kUndoStatusTextLimit = 255;  // bytes of the status text kept

// The flags of a snapshot, in the order the window lists them.
enum class UndoFlag : int {
  HidePanelBars,
  WireFrame,
  Axes,
  Mode3D,
  Cut,
  Mirror,
  CutSec,
  Wing,
  Bars,
  Tunnel,
  Elliptical,  // ActLinear not checked
  Wing3D,      // RB2D not checked
};
inline constexpr int kUndoFlagCount = 12;

// A status text cut to kUndoStatusTextLimit bytes without splitting a UTF-8
// sequence, held in place.
class SnapshotText {
 public:
  SnapshotText() = default;
  explicit SnapshotText(std::string_view text);

  std::string_view View() const { return {bytes_.data(), size_}; }
  bool operator==(const SnapshotText& other) const { return View() == other.View(); }

 private:
  std::array<char, kUndoStatusTextLimit> bytes_{};
  std::size_t size_ = 0;
};

struct UndoSnapshot {
  ParamArray ParamByTag{};
  std::array<int32_t, kSliderCount> Positions{};  // by SliderId
  std::array<bool, kUndoFlagCount> Flags{};
  double LengthXOverride = -1.0;
  double WidthYOverride = -1.0;
  double HeightZOverride = -1.0;
  double ChordLength = 1.0;
  bool KeepProportions = true;
  bool XZPlane = false;
  bool SplitSurface = false;
  SnapshotText StatusText;  // first status bar panel

  bool Flag(UndoFlag f) const { return Flags[static_cast<std::size_t>(f)]; }
  void SetFlag(UndoFlag f, bool on) { Flags[static_cast<std::size_t>(f)] = on; }
  bool operator==(const UndoSnapshot&) const = default;
};
static_assert(std::is_trivially_copyable_v<UndoSnapshot>);

class UndoHistory {
 public:
  UndoHistory();

  // Index and top := 0; slot 0 := s.
  void Reset(const UndoSnapshot& s);

  // Records s after the current slot and makes it the newest.
  void Push(const UndoSnapshot& s);

  // The snapshot Step away (-1 undo, +1 redo) when it lies in 0..UndoTop;
  // otherwise nullptr.
  const UndoSnapshot* Peek(int32_t Step) const;
  // Moves by Step when the target lies in 0..UndoTop and returns the
  // snapshot there; otherwise returns nullptr and stays.
  const UndoSnapshot* Step(int32_t Step);

  int32_t UndoIndex() const { return index_; }
  int32_t UndoTop() const { return top_; }
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < top_; }
  const UndoSnapshot& Current() const { return slots_[static_cast<std::size_t>(index_)]; }

 private:
  std::vector<UndoSnapshot> slots_;
  int32_t index_ = 0;
  int32_t top_ = 0;
};

}  // namespace orvane
