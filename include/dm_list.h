// Unlinking a record from one of the manager's singly linked handle lists
// (a connection's statements or descriptors, an environment's connections).
#pragma once

namespace yarvo {

// Takes rec out of the list that starts at head and runs through the member
// `next`; false (and nothing changed) when it is not in the list.
template <class T>
bool unlink(T*& head, T* rec, T* T::*next) noexcept {
  for (T** link = &head; *link != nullptr; link = &((*link)->*next)) {
    if (*link == rec) {
      *link = rec->*next;
      rec->*next = nullptr;
      return true;
    }
  }
  return false;
}

}  // namespace yarvo
