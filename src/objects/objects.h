// The object sequence: one node an object, each owning its image block and its history.
#pragma once
#include <cstdint>
#include <list>

#include "base/types.h"
#include "objects/history.h"

namespace kyvo {

// A number for each object made in a run, never given twice, also after a delete.
inline uint64_t NewObjectSerial() {
  static uint64_t last = 0;
  return ++last;
}

// One object of the sequence: the byte size of its block and the block itself.
struct Pekerliste {
  uint16_t Size = 0;
  ImageBlock Iconpeker;
  uint64_t Serial = NewObjectSerial();  // tells the undo snapshot's object from the others
  UndoHistory History{};                // its earlier states, for Ctrl+Z and Ctrl+Y
};
// The list's nodes are std::list elements; Forrige and Next are the iterator's neighbours.
using ObjectList = std::list<Pekerliste>;
using ListeNode = ObjectList::iterator;

constexpr int MaxObjects = 256;

}  // namespace kyvo
