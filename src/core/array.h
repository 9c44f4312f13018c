// core/array.h
// Array<T>: ordered elements numbered 0 to Count() - 1, grown on demand. Element access is checked: an index
// below 0 or not below the count ends the process with "Vector<%s>[%d]\r\nmax_index = %d" (the element
// type's name, the index and Count() - 1). Vector<T> is the same container under the name of its index
// check. Other out-of-range positions (Insert, RemoveAt) do nothing.
//
//   Array<String> names;
//   names.Append("a.txt");
//   names.Insert(0, "first");     // at 0: in front
//   for (String& name : names) ...
//   names.Resize(5);              // new elements are empty
#pragma once

#include <cstddef>
#include <new>
#include <typeinfo>
#include <utility>

#include "core/memory.h"

[[noreturn]] void VectorIndexError(const char* type_name, int index, int count);

template <class T>
class Array {
 public:
  Array() = default;
  explicit Array(int count) { Resize(count); }
  Array(const Array& other) { CopyFrom(other); }
  Array(Array&& other) noexcept : items_(other.items_), count_(other.count_), capacity_(other.capacity_) {
    other.items_ = nullptr;
    other.count_ = other.capacity_ = 0;
  }
  ~Array() { Release(); }
  Array& operator=(const Array& other) {
    if (this != &other) {
      Release();
      CopyFrom(other);
    }
    return *this;
  }
  Array& operator=(Array&& other) noexcept {
    if (this == &other) return *this;
    Release();
    items_ = other.items_;
    count_ = other.count_;
    capacity_ = other.capacity_;
    other.items_ = nullptr;
    other.count_ = other.capacity_ = 0;
    return *this;
  }

  int Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  T& operator[](int index) {
    CheckIndex(index);
    return items_[index];
  }
  const T& operator[](int index) const {
    CheckIndex(index);
    return items_[index];
  }
  T& Last() { return (*this)[count_ - 1]; }
  const T& Last() const { return (*this)[count_ - 1]; }

  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

  T& Append(const T& value) { return Place(count_, T(value)); }
  T& Append(T&& value) { return Place(count_, std::move(value)); }
  // Inserts before the element at pos (0: in front, Count(): at the end); a pos outside 0..Count() does
  // nothing.
  void Insert(int pos, const T& value) {
    if (pos >= 0 && pos <= count_) Place(pos, T(value));
  }
  void Insert(int pos, T&& value) {
    if (pos >= 0 && pos <= count_) Place(pos, std::move(value));
  }
  void RemoveLast() {
    if (count_ > 0) items_[--count_].~T();
  }
  void RemoveAt(int pos) {
    if (pos < 0 || pos >= count_) return;
    for (int i = pos; i + 1 < count_; ++i) items_[i] = std::move(items_[i + 1]);
    RemoveLast();
  }
  // New elements are value-initialised (empty); a count of 0 or less removes all.
  void Resize(int count) {
    if (count < 0) count = 0;
    while (count_ > count) RemoveLast();
    Grow(count);
    for (; count_ < count; ++count_) new (items_ + count_) T();
  }
  // As Resize, for counts that come from a file: false, and nothing changed, when the memory cannot be had.
  bool TryResize(long long count) {
    if (count < 0 || count > kMaxCount) return false;
    if (count > capacity_ && !MoveTo(static_cast<int>(count), true)) return false;
    Resize(static_cast<int>(count));
    return true;
  }
  void Clear() { Resize(0); }

 private:
  static constexpr int kMaxCount = static_cast<int>(0x3FFFFFFF / sizeof(T));

  T& Place(int pos, T&& value) {
    if (&value >= items_ && &value < items_ + count_) {  // an element of this array: growing would move it
      T copy(std::move(value));
      return Place(pos, std::move(copy));
    }
    Grow(count_ + 1);
    new (items_ + count_) T();
    for (int i = count_; i > pos; --i) items_[i] = std::move(items_[i - 1]);
    items_[pos] = std::move(value);
    ++count_;
    return items_[pos];
  }
  void CheckIndex(int index) const {
    if (index < 0 || index >= count_) VectorIndexError(typeid(T).name(), index, count_);
  }
  void Grow(int needed) {
    if (needed <= capacity_) return;
    long long capacity = capacity_ < 8 ? 8 : capacity_ * 2LL;
    if (capacity < needed) capacity = needed;
    if (capacity > kMaxCount) capacity = needed;
    if (capacity > kMaxCount) ReportOutOfMemory(static_cast<size_t>(-1));
    MoveTo(static_cast<int>(capacity), false);
  }
  bool MoveTo(int capacity, bool tentative) {
    const size_t bytes = static_cast<size_t>(capacity) * sizeof(T);
    T* items = static_cast<T*>(tentative ? TryReserve(bytes) : MemoryAllocate(bytes));
    if (!items) return false;
    for (int i = 0; i < count_; ++i) {
      new (items + i) T(std::move(items_[i]));
      items_[i].~T();
    }
    MemoryFree(items_);
    items_ = items;
    capacity_ = capacity;
    return true;
  }
  void CopyFrom(const Array& other) {
    Grow(other.count_);
    for (; count_ < other.count_; ++count_) new (items_ + count_) T(other.items_[count_]);
  }
  void Release() {
    while (count_ > 0) RemoveLast();
    MemoryFree(items_);
    items_ = nullptr;
    capacity_ = 0;
  }

  T* items_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

template <class T>
using Vector = Array<T>;
