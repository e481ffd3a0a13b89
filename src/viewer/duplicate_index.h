#pragma once
// The quotes already there, known by hash: eight bytes and a quarter for
// each, ten million a second. A matching hash is confirmed against the text
// itself before a quote counts as a duplicate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace viewer {

uint64_t QuoteHash(std::string_view quote);

class DuplicateIndex {
 public:
  // Room for `quotes` without growing: growing holds the old table and the
  // new one at once.
  void Reserve(size_t quotes);
  void Add(uint64_t hash, uint32_t offset);

  // True when `same(offset)` holds for an offset added with this hash.
  template <class SameFn>
  bool Find(uint64_t hash, SameFn same) const {
    if (slots_.empty()) return false;
    for (size_t at = Home(Check(hash));; at = at + 1 == slots_.size() ? 0 : at + 1) {
      const Slot& slot = slots_[at];
      if (slot.offsetPlusOne == 0) return false;
      if (slot.check == Check(hash) && same(slot.offsetPlusOne - 1)) return true;
    }
  }

  size_t Size() const { return used_; }
  // Brings the hash's slot towards the processor ahead of its use. A
  // prefetch never faults, so an empty table needs no test (and GCC drops
  // a prefetch that is the only thing a branch does).
  void Prefetch(uint64_t hash) const { __builtin_prefetch(slots_.data() + Home(Check(hash))); }

 private:
  struct Slot {
    uint32_t check;
    uint32_t offsetPlusOne;  // 0: empty
  };
  // The slot is found by the part of the hash that is kept, so the table
  // can grow without the texts.
  static uint32_t Check(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
  size_t Home(uint32_t check) const { return (uint64_t{check} * slots_.size()) >> 32; }
  void Rehash(size_t slots);

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

}  // namespace viewer

namespace viewer {

class DataWriter;

// The quotes of the old QUOTE.DAT (read from `oldFd`, in front of `keep`)
// and those this import has written since (through `writer`, from `keep` on).
class KnownQuotes {
 public:
  KnownQuotes(int oldFd, int64_t oldSize, int64_t keep, const DataWriter& writer)
      : oldFd_(oldFd), oldSize_(oldSize), keep_(keep), writer_(writer) {}

  // Every line of the old QUOTE.DAT, with room for about `newQuotes` more;
  // false when it could not be read.
  bool LoadOld(int64_t newQuotes);
  bool Has(std::string_view quote, uint64_t hash) const;
  void Prefetch(uint64_t hash) const { index_.Prefetch(hash); }
  void Remember(uint64_t hash, int64_t offset) { index_.Add(hash, static_cast<uint32_t>(offset)); }

 private:
  bool SameOld(std::string_view quote, uint32_t offset) const;
  bool SameNew(std::string_view quote, uint32_t offset) const;

  DuplicateIndex index_;
  int oldFd_;
  int64_t oldSize_;
  int64_t keep_;
  const DataWriter& writer_;
  mutable std::string scratch_;
};

}  // namespace viewer
