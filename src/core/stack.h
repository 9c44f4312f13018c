// core/stack.h
// Stack<T>: push, top and pop. Popping an empty stack ends the process with "Stack<%s>::pop" and the element
// type's name; Top() of an empty stack is a bad index of the underlying Array (the Vector message).
#pragma once

#include <typeinfo>
#include <utility>

#include "core/array.h"

[[noreturn]] void StackPopError(const char* type_name);

template <class T>
class Stack {
 public:
  int Count() const { return items_.Count(); }
  bool IsEmpty() const { return items_.IsEmpty(); }
  void Push(const T& value) { items_.Append(value); }
  void Push(T&& value) { items_.Append(std::move(value)); }
  T& Top() { return items_.Last(); }
  const T& Top() const { return items_.Last(); }
  T Pop() {
    if (items_.IsEmpty()) StackPopError(typeid(T).name());
    T top = std::move(items_.Last());
    items_.RemoveLast();
    return top;
  }
  // From the bottom (0) to the top (Count() - 1).
  T& operator[](int index) { return items_[index]; }
  const T& operator[](int index) const { return items_[index]; }

 private:
  Array<T> items_;
};
