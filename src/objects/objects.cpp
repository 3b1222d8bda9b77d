/*
 * Makes, walks and removes nodes of the object list, moving iterator and index together.
 */
#include "objects/objects.h"

#include <iterator>

namespace kyvo {

Pekerliste NewNode(uint16_t w, uint16_t h) {
  const auto size = static_cast<uint16_t>(ImageBytes(w, h));
  return Pekerliste{size, ImageBlock(size, 0)};
}

void Step(ListeNode& at, int16_t& index, int n, int last) {
  for (; n < 0 && index > 0; n++) --at, index--;
  for (; n > 0 && index < last; n--) ++at, index++;
}

ListeNode Erase(ObjectList& list, ListeNode at, int16_t& index) {
  // The next node takes index 0; erasing a sole node returns end().
  if (index == 0) return list.erase(at);
  index--;
  return std::prev(list.erase(at));
}

}  // namespace kyvo
