// The object sequence: one node an object, each owning its image block and its history, and
// the operations of the list.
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

// The list's own operations; the editor's commands fill the blocks from the image box and draw.
// A node for an object of w x h, its block all 0 (GetImage fills it).
Pekerliste NewNode(uint16_t w, uint16_t h);
// Moves at, the object numbered index (0 the first, last the last), n objects towards the end
// (n > 0) or the start (n < 0), stopping at either end; index follows.
void Step(ListeNode& at, int16_t& index, int n, int last);
// Removes at. The object before it is current next, or the one after it when at was the first;
// index follows.
ListeNode Erase(ObjectList& list, ListeNode at, int16_t& index);

}  // namespace kyvo
