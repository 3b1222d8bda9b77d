// The undo history of one object: its earlier states, reached step by step and left again
// the same way. A step keeps only what tells two neighbouring states apart: when both have one
// size, the exclusive or of their bytes (in runs where few bytes differ), else the other state
// whole. Applying a step to either state gives the other one, so a step moves from one side
// of the history to the other without being copied.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "base/types.h"

namespace kyvo {

class UndoHistory {
 public:
  // Steps back and ahead together; the oldest step goes first. With objects of at most
  // 64 x 64, a step holds at most 4102 bytes, so one object's steps take at most 1 MiB.
  static constexpr size_t MaxSteps = 256;

  // The object's state now. If it differs from the state last recorded or stepped to, the
  // difference becomes the newest step back and the steps ahead are dropped.
  void Record(const ImageBlock& now);
  // Records now, then turns it into the state one step back (or ahead); false, with now as it
  // was, when there is no such step.
  bool Back(ImageBlock& now);
  bool Forward(ImageBlock& now);

  size_t StepsBack() const { return back.size(); }
  size_t StepsAhead() const { return ahead.size(); }
  // The bytes the history holds: the steps' data and the state last recorded.
  size_t Bytes() const;

 private:
  struct Step {
    enum Kind : uint8_t { Runs, Xor, Whole } kind = Xor;
    std::vector<uint8_t> data;
  };
  static Step Between(const ImageBlock& a, const ImageBlock& b);
  static void Apply(Step& s, ImageBlock& state);
  bool Move(std::deque<Step>& from, std::deque<Step>& to, ImageBlock& now);

  ImageBlock head;  // empty until the first Record
  std::deque<Step> back, ahead;
};

}  // namespace kyvo
