#include "objects/history.h"

#include <utility>

namespace kyvo {
namespace {

// A run is u16 bytes to skip, u16 bytes that follow, then those bytes of the exclusive or.
// A gap of up to RunHeader unchanged bytes costs no more inside a run than a new run would.
constexpr size_t RunHeader = 4;

void Put(std::vector<uint8_t>& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

UndoHistory::Step UndoHistory::Between(const ImageBlock& a, const ImageBlock& b) {
  if (a.size() != b.size()) return {Step::Whole, a};
  const size_t n = a.size();  // a block holds at most 64 x 64 + 6 bytes: u16 counts suffice
  Step s{Step::Runs, {}};
  for (size_t done = 0;;) {
    size_t start = done;
    while (start < n && a[start] == b[start]) start++;
    if (start == n) break;
    size_t end = start + 1;
    for (size_t j = end; j < n && j - end <= RunHeader; j++)
      if (a[j] != b[j]) end = j + 1;
    Put(s.data, start - done);
    Put(s.data, end - start);
    for (size_t j = start; j < end; j++) s.data.push_back(a[j] ^ b[j]);
    done = end;
    // Runs that would take more room than the plain exclusive or are not worth their headers.
    if (s.data.size() >= n) {
      s = {Step::Xor, std::vector<uint8_t>(n)};
      for (size_t i = 0; i < n; i++) s.data[i] = a[i] ^ b[i];
      return s;
    }
  }
  s.data.shrink_to_fit();  // kept for long: no room to spare
  return s;
}

void UndoHistory::Apply(Step& s, ImageBlock& state) {
  switch (s.kind) {
    case Step::Whole:
      std::swap(s.data, state);  // the step now holds the state it leads back to
      break;
    case Step::Xor:
      for (size_t i = 0; i < state.size(); i++) state[i] ^= s.data[i];
      break;
    case Step::Runs:
      for (size_t p = 0, at = 0; p < s.data.size();) {
        at += Get16(&s.data[p]);
        const size_t len = Get16(&s.data[p + 2]);
        p += RunHeader;
        for (size_t j = 0; j < len; j++) state[at + j] ^= s.data[p + j];
        at += len;
        p += len;
      }
      break;
  }
}

void UndoHistory::Record(const ImageBlock& now) {
  if (head.empty()) {
    head = now;
    return;
  }
  if (now == head) return;
  ahead.clear();
  back.push_back(Between(head, now));
  head = now;
  while (back.size() > MaxSteps) back.pop_front();
}

bool UndoHistory::Move(std::deque<Step>& from, std::deque<Step>& to, ImageBlock& now) {
  Record(now);
  if (from.empty()) return false;
  Apply(from.back(), head);
  to.push_back(std::move(from.back()));
  from.pop_back();
  now = head;
  return true;
}

bool UndoHistory::Back(ImageBlock& now) { return Move(back, ahead, now); }
bool UndoHistory::Forward(ImageBlock& now) { return Move(ahead, back, now); }

size_t UndoHistory::Bytes() const {
  size_t n = head.size();
  for (const auto* side : {&back, &ahead})
    for (const Step& s : *side) n += s.data.size();
  return n;
}

}  // namespace kyvo
