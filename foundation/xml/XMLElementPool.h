// Blocks that the reader carves the elements it makes from, so that reading a document takes one
// allocation per block rather than one per element, and freeing it one per block. Every element,
// carved or not, is freed with delete; a block goes back to the heap when the pool is done with it and
// the last element carved from it is freed.
#pragma once

#include <atomic>
#include <cstddef>

class TXMLElementPool {
public:
  TXMLElementPool() = default;
  ~TXMLElementPool();
  TXMLElementPool(const TXMLElementPool&) = delete;
  TXMLElementPool& operator=(const TXMLElementPool&) = delete;

  // Room for one object of that size, carved from the current block.
  void* Allocate(std::size_t size);

  // Room from the heap, marked as carved from no block.
  static void* AllocateAlone(std::size_t size);
  // Gives back room of that size from either.
  static void Release(void* p, std::size_t size);

  struct TBlock;

private:
  void release();

  TBlock* fBlock = nullptr;
  std::size_t fUsed = 0;
  // The pieces carved from the current block.
  int fCarved = 0;
};
