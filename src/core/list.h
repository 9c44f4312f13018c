// core/list.h
// List<T>: a keyed collection of Buckets, each holding a String key and a value. Keys are exact (byte for
// byte); each key appears at most once; iteration goes through the buckets in the order they were added.
// Lookup is by hash (FNV-1a over the key's bytes) into an open-addressing index of bucket numbers.
//
//   List<int> counts;
//   counts.Set("a.dll", 1);
//   if (int* n = counts.Find("a.dll")) ++*n;
//   for (Bucket<int>& b : counts) ... b.key, b.value
#pragma once

#include <cstdint>
#include <utility>

#include "core/array.h"
#include "core/string.h"

uint32_t HashBytes(const char* bytes, int n);

template <class T>
struct Bucket {
  String key;
  T value{};
};

template <class T>
class List {
 public:
  int Count() const { return buckets_.Count(); }
  bool IsEmpty() const { return buckets_.IsEmpty(); }

  T* Find(const String& key) {
    const int at = IndexOf(key);
    return at < 0 ? nullptr : &buckets_[at].value;
  }
  const T* Find(const String& key) const {
    const int at = IndexOf(key);
    return at < 0 ? nullptr : &buckets_[at].value;
  }
  bool Contains(const String& key) const { return IndexOf(key) >= 0; }

  // Adds a bucket when the key is new; returns false, and keeps the stored value, when it is present.
  bool Insert(const String& key, T value) {
    if (IndexOf(key) >= 0) return false;
    Add(key, std::move(value));
    return true;
  }
  // Stores the value under the key, replacing a present one; returns the stored value.
  T& Set(const String& key, T value) {
    const int at = IndexOf(key);
    if (at >= 0) return buckets_[at].value = std::move(value);
    return Add(key, std::move(value));
  }
  bool Remove(const String& key) {
    const int at = IndexOf(key);
    if (at < 0) return false;
    buckets_.RemoveAt(at);
    Rebuild(index_.Count());
    return true;
  }
  void Clear() {
    buckets_.Clear();
    index_.Clear();
  }

  // Buckets by number (0 to Count() - 1, in the order they were added), checked like any Array.
  Bucket<T>& operator[](int n) { return buckets_[n]; }
  const Bucket<T>& operator[](int n) const { return buckets_[n]; }
  Bucket<T>* begin() { return buckets_.begin(); }
  Bucket<T>* end() { return buckets_.end(); }
  const Bucket<T>* begin() const { return buckets_.begin(); }
  const Bucket<T>* end() const { return buckets_.end(); }

 private:
  static constexpr int kEmpty = -1;

  int Slot(const String& key) const {  // where the key is, or the empty slot where it would go
    const int mask = index_.Count() - 1;
    for (int slot = static_cast<int>(HashBytes(key.c_str(), key.Length()) & static_cast<uint32_t>(mask));;
         slot = (slot + 1) & mask) {
      const int n = index_[slot];
      if (n == kEmpty || buckets_[n].key.Equals(key)) return slot;
    }
  }
  int IndexOf(const String& key) const { return index_.IsEmpty() ? -1 : index_[Slot(key)]; }
  T& Add(const String& key, T&& value) {
    Bucket<T>& bucket = buckets_.Append(Bucket<T>{key, std::move(value)});
    if (buckets_.Count() * 2 > index_.Count()) {
      Rebuild(index_.Count() < 16 ? 16 : index_.Count() * 2);
    } else {
      index_[Slot(key)] = buckets_.Count() - 1;
    }
    return bucket.value;
  }
  void Rebuild(int size) {  // size: a power of two above twice the count
    index_.Clear();
    index_.Resize(size);
    for (int& n : index_) n = kEmpty;
    for (int n = 0; n < buckets_.Count(); ++n) index_[Slot(buckets_[n].key)] = n;
  }

  Array<Bucket<T>> buckets_;
  Array<int> index_;
};
