// Blocks that the reader carves the elements it makes and their attribute texts from, so that reading a
// document takes one allocation per block rather than one or two per element, and freeing it one per
// block. Every element, carved or not, is freed with delete; a block goes back to the heap when the pool
// is done with it and the last piece carved from it is let go.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

class TXMLElementPool {
public:
  // Room from the pool, carved or not, is aligned to this; nothing kept there needs more.
  static constexpr std::size_t kAlignment = 8;

  TXMLElementPool() = default;
  ~TXMLElementPool();
  TXMLElementPool(const TXMLElementPool&) = delete;
  TXMLElementPool& operator=(const TXMLElementPool&) = delete;

  // Room for one object of that size, carved from the current block.
  void* Allocate(std::size_t size);
  // Gives back the end of the piece carved last, which keeps `size` of the `carved` bytes asked for;
  // any other piece stays as it is.
  void Shrink(void* p, std::size_t carved, std::size_t size);

  // Room from the heap, marked as carved from no block.
  static void* AllocateAlone(std::size_t size);
  // Gives back room of that size from either.
  static void Release(void* p, std::size_t size);

  // Room carved from the pool of the thread's carving, or from the heap when there is none.
  static void* AllocateHere(std::size_t size);

  // While one is alive on a thread, AllocateHere carves from its pool there.
  class TCarving {
  public:
    explicit TCarving(TXMLElementPool& pool);
    ~TCarving();
    TCarving(const TCarving&) = delete;
    TCarving& operator=(const TCarving&) = delete;

  private:
    TXMLElementPool* fOuter;
  };

  // Pieces with more than one holder (texts that copies share): another holder of the piece p, whose
  // first `size` bytes are in use: p itself when it was carved from a block, which is held once more,
  // else a copy of it from the heap.
  static void* Share(void* p, std::size_t size);
  // A holder of a piece from Allocate or Share lets go of it. Unlike Release it leaves the room readable,
  // since other holders may still read it.
  static void Drop(void* p);

  struct TBlock;

  // While one is alive on a thread, the pieces let go there are counted per block and each block's count
  // is settled once, when the batch ends or the next piece is from another block: freeing a tree read in
  // one go then takes a few atomic steps instead of one or two per element. Batches on one thread nest;
  // the outermost does the work.
  class TReleaseBatch {
  public:
    TReleaseBatch();
    ~TReleaseBatch();
    TReleaseBatch(const TReleaseBatch&) = delete;
    TReleaseBatch& operator=(const TReleaseBatch&) = delete;

    void Add(TBlock* block);

  private:
    void settle();

    TBlock* fBlock = nullptr;
    int fCount = 0;
    bool fOuter;
  };

private:
  void release();

  TBlock* fBlock = nullptr;
  std::size_t fUsed = 0;
  // Where the piece carved last starts.
  std::size_t fLast = 0;
  // The pieces carved from the current block.
  int fCarved = 0;
};

// Lists of children: carved from the reader's pool while it reads, from the heap otherwise, and freed
// from either.
template <typename T> struct TXMLChildAllocator {
  static_assert(alignof(T) <= TXMLElementPool::kAlignment);
  using value_type = T;
  TXMLChildAllocator() = default;
  template <typename U> TXMLChildAllocator(const TXMLChildAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(TXMLElementPool::AllocateHere(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { TXMLElementPool::Release(p, n * sizeof(T)); }
  friend bool operator==(const TXMLChildAllocator&, const TXMLChildAllocator&) { return true; }
};

class TXMLElement;
using TXMLChildList = std::vector<TXMLElement*, TXMLChildAllocator<TXMLElement*>>;
